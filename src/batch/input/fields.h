// The fields of a line, in the line dialect (line_dialect.h): with semicolons, commas or tabs
// each separator ends one field, so an empty cell stays a field of its own; with blanks, any run
// of blanks separates. A quoted field's text is what stands between its quotes. A line of no
// fields is blank.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/input/line_dialect.h"

namespace linefit::batch {

struct Field {
    std::string_view text;        // without its quotes and the blanks around it
    bool quoted = false;          // it stood in quotes
    bool doubled_quotes = false;  // its text holds "" pairs that stand for one quote each
};

// The field's text as it reads: doubled quotes taken as one.
std::string field_text(const Field& field);

namespace fields_detail {

// Where a quoted field's text ends (at its closing quote, or the line's end when it has none),
// and whether it holds doubled quotes.
inline const char* quoted_end(const char* at, const char* end, bool& doubled) {
    for (; at != end; ++at) {
        if (*at != LineDialect::QUOTE) continue;
        if (at + 1 != end && at[1] == LineDialect::QUOTE) {
            doubled = true;
            ++at;
            continue;
        }
        return at;
    }
    return end;
}

}  // namespace fields_detail

// Calls visit(index, field) for each field of the line in order, index from 0, until visit
// returns false or the fields end. A quoted field followed by anything but blanks before its
// separator keeps its raw text, quotes and all, and is not marked quoted.
template <typename Visit>
void for_each_field(std::string_view line, Separator separator, Visit&& visit) {
    const LineDialect dialect(separator);
    const char* at = line.data();
    const char* const end = at + line.size();
    const bool runs = dialect.runs();
    std::uint64_t index = 0;
    for (;;) {
        while (at != end && dialect.is_trimmed(*at))
            ++at;
        if (at == end || *at == LineDialect::COMMENT) {
            // After a separator that is not a run of blanks, an empty field ends the line.
            if (index != 0 && !runs) visit(index, Field{});
            return;
        }
        Field field;
        const char* start = at;
        if (*at == LineDialect::QUOTE) {
            bool doubled = false;
            const char* close = fields_detail::quoted_end(at + 1, end, doubled);
            // After the closing quote: the separator, a comment or the line's end, past
            // blanks that are no separator here.
            const char* after = close == end ? end : close + 1;
            while (!runs && after != end && dialect.is_trimmed(*after))
                ++after;
            if (close != end && (after == end || dialect.ends_field(*after))) {
                field = {std::string_view(at + 1, static_cast<std::size_t>(close - at - 1)), true,
                         doubled};
                at = after;
            } else {
                at = close == end ? end : close;
                while (at != end && !dialect.ends_field(*at))
                    ++at;
            }
        } else {
            while (at != end && !dialect.ends_field(*at))
                ++at;
        }
        if (!field.quoted) {
            const char* stop = at;
            while (stop != start && dialect.is_trimmed(stop[-1]))
                --stop;
            field.text = std::string_view(start, static_cast<std::size_t>(stop - start));
        }
        if (!visit(index, static_cast<const Field&>(field))) return;
        ++index;
        if (at == end || *at == LineDialect::COMMENT) return;
        if (!runs) ++at;  // past the one separator
    }
}

// Every field's text (doubled quotes taken as one): for a header.
std::vector<std::string> all_fields(std::string_view line, Separator separator);

}  // namespace linefit::batch
