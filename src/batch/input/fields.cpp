// The texts of fields.
#include "batch/input/fields.h"

namespace linefit::batch {

// The result owns its characters, so it outlives the line that the field's view points into.
std::string field_text(const Field& field) {
    if (!field.doubled_quotes) return std::string(field.text);
    std::string text;
    text.reserve(field.text.size());
    for (std::size_t i = 0; i < field.text.size(); ++i) {
        text += field.text[i];
        // The length test comes first, so a lone quote at the very end is kept without looking
        // past the text.
        const bool doubled = field.text[i] == LineDialect::QUOTE && i + 1 < field.text.size() &&
                             field.text[i + 1] == LineDialect::QUOTE;
        // Steps over the pair's second quote: a""b reads a"b, and four quotes read as two.
        if (doubled) ++i;
    }
    return text;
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
