// The lines an input skips, and what the user is told of them: each skipped line's reason in
// words, a warning "FILE:LINE: skipped: REASON" for the first few lines of an input, and, when
// more were skipped than shown, a count for each kind of reason at the input's end. Missing
// values (an empty cell, NA, NaN, -) are counted apart from values that are not numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "batch/streams.h"

namespace linefit::batch {

enum class SkipReason : std::uint8_t {
    empty,            // the field is an empty cell
    missing,          // the field is NA, N/A, NaN or -
    not_a_number,     // the field is words, or a number of another form
    out_of_range,     // the field is a number beyond the range of a double
    too_many_digits,  // the field is a number of more than 1000 significant digits
    absent,           // the line has too few fields to reach the column
    overlong,         // the line is longer than the longest line kept
    binary,           // the line holds a NUL byte
};

enum class FieldRole : std::uint8_t { x, y, group };

// One skipped line and why.
struct SkippedLine {
    std::uint64_t line = 0;
    SkipReason reason = SkipReason::absent;
    FieldRole role = FieldRole::x;
    std::uint64_t column = 0;      // from 1
    std::string_view column_name;  // the column's name in the header, if it has one
    std::string_view text;         // the field's text
    std::uint64_t fields = 0;      // the fields the line has (for absent)
    bool decimal_comma = false;    // numbers were read with a decimal comma
};

// The reason in words: "y in column 2 (temp) is not a number: \"abc\"".
std::string skip_reason_text(const SkippedLine& skipped);

// The warnings and counts of one input.
class SkipReport {
  public:
    // The first this many skipped lines of an input get a warning each.
    static constexpr std::uint64_t WARNINGS_PER_INPUT = 5;

    // input_name as the user gave it; messages show it escaped.
    SkipReport(std::string_view input_name, bool quiet, MessageStream& messages);

    // Counts the line, and warns of it while fewer than WARNINGS_PER_INPUT were shown.
    void skipped(const SkippedLine& skipped);

    // At the input's end: when more lines were skipped than shown, how many of each kind.
    void summarize();

    std::uint64_t total() const { return total_; }

  private:
    enum Kind : std::uint8_t {
        missing_value,
        not_a_number,
        out_of_range,
        too_few_fields,
        too_long,
        binary,
        KIND_COUNT
    };
    static Kind kind_of(SkipReason reason);

    std::string input_name_;  // as shown in messages
    bool quiet_;
    MessageStream& messages_;
    std::array<std::uint64_t, KIND_COUNT> counts_{};
    std::uint64_t total_ = 0;
};

}  // namespace linefit::batch
