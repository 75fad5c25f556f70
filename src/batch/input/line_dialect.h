// LineDialect: how the characters of a line make fields, once for the field-by-field reading
// (fields.h) and the one walk of plain lines (plain_lines.h), so that a change to how a field is
// split is made here for both. An input uses one separator, shown by its first line that has
// more than one field: a semicolon if that line has one, else a comma (not with a decimal
// comma), else a tab, else blanks. With semicolons, commas or tabs each separator ends one
// field, and blanks around a field are not part of it (with tabs as separators only spaces,
// else spaces and tabs); with blanks, any run of spaces and tabs separates. A field may stand in
// double quotes, where separators are plain characters and a doubled quote stands for one; #
// outside quotes starts a comment, which runs to the end of the line.
#pragma once

#include <cstdint>
#include <string_view>

namespace linefit::batch {

enum class Separator : std::uint8_t { undecided, blanks, tab, comma, semicolon };

// The separator a line shows, or undecided for a line of one field (or none).
Separator separator_of(std::string_view line, bool decimal_comma);

class LineDialect {
  public:
    static constexpr char QUOTE = '"';
    static constexpr char COMMENT = '#';

    // A line not yet showing its separator is split as with blanks.
    explicit LineDialect(Separator separator)
        : runs_(separator == Separator::blanks || separator == Separator::undecided),
          mark_(separator == Separator::semicolon ? ';'
                : separator == Separator::comma   ? ','
                : separator == Separator::tab     ? '\t'
                                                  : ' ') {}

    static bool is_blank(char c) { return c == ' ' || c == '\t'; }

    // Whether any run of blanks separates (rather than each one separator character).
    bool runs() const { return runs_; }
    // A blank around a field, not part of it.
    bool is_trimmed(char c) const { return c == ' ' || (c == '\t' && mark_ != '\t'); }
    // A character that separates one field from the next.
    bool separates(char c) const { return runs_ ? is_blank(c) : c == mark_; }
    // A character outside quotes that ends a field: a separator or a comment's start.
    bool ends_field(char c) const { return c == COMMENT || separates(c); }

  private:
    bool runs_;
    char mark_;
};

}  // namespace linefit::batch
