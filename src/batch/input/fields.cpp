// Separators, and the texts of a header's fields.
#include "batch/input/fields.h"

namespace linefit::batch {

std::string field_text(const Field& field) {
    if (!field.doubled_quotes) return std::string(field.text);
    std::string text;
    text.reserve(field.text.size());
    for (std::size_t i = 0; i < field.text.size(); ++i) {
        text += field.text[i];
        if (field.text[i] == '"' && i + 1 < field.text.size() && field.text[i + 1] == '"') ++i;
    }
    return text;
}

Separator separator_of(std::string_view line, bool decimal_comma) {
    bool semicolon = false;
    bool comma = false;
    bool tab = false;
    bool inner_blank = false;
    bool quoted = false;
    bool seen_text = false;  // a non-blank character before the current blank run
    bool blank_run = false;
    for (const char c : line) {
        if (quoted) {
            if (c == '"') quoted = false;
            continue;
        }
        if (c == '#') break;
        if (c == '"') quoted = true;
        semicolon |= c == ';';
        comma |= c == ',';
        tab |= c == '\t';
        if (c == ' ') {
            blank_run = true;
            continue;
        }
        if (blank_run && seen_text) inner_blank = true;
        blank_run = false;
        if (c != '\t') seen_text = true;
    }
    if (semicolon) return Separator::semicolon;
    if (comma && !decimal_comma) return Separator::comma;
    if (tab) return Separator::tab;
    if (inner_blank) return Separator::blanks;
    return Separator::undecided;
}

std::vector<std::string> all_fields(std::string_view line, Separator separator) {
    std::vector<std::string> texts;
    for_each_field(line, separator, [&texts](std::uint64_t, const Field& field) {
        texts.push_back(field_text(field));
        return true;
    });
    return texts;
}

}  // namespace linefit::batch
