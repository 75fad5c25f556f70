// The separator a line shows.
#include "batch/input/line_dialect.h"

namespace linefit::batch {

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
            // A doubled quote closes and reopens at once, so separators after it still count as
            // quoted.
            if (c == LineDialect::QUOTE) quoted = false;
            continue;
        }
        if (c == LineDialect::COMMENT) break;
        if (c == LineDialect::QUOTE) quoted = true;
        semicolon |= c == ';';
        comma |= c == ',';
        tab |= c == '\t';
        if (c == ' ') {
            blank_run = true;
            continue;
        }
        // Blanks count only between texts: "5 6" sets this, while " 5 " and "5 # note" do not.
        if (blank_run && seen_text) inner_blank = true;
        blank_run = false;
        if (c != '\t') seen_text = true;
    }
    if (semicolon) return Separator::semicolon;
    // With a decimal comma, "1,5 2,5" passes over this and gives blanks, while "1,5;2,5" has
    // already given semicolon.
    if (comma && !decimal_comma) return Separator::comma;
    if (tab) return Separator::tab;
    if (inner_blank) return Separator::blanks;
    return Separator::undecided;
}

}  // namespace linefit::batch
