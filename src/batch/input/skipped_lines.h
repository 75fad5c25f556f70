// The lines an input skips, and what the user is told of them: each skipped line's reason in
// words, a warning "FILE:LINE: skipped: REASON" for the first few lines of an input, and, when
// more were skipped than shown, a count for each kind of reason at the input's end. Missing
// values (an empty cell, NA, NaN, -) are counted apart from values that are not numbers.
// A file read in parts has a report for each later part that holds its first warnings instead
// of saying them; the input's report takes them over in the order of the parts, numbered from
// the input's start, so that what is said does not depend on how the file was parted.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/output/streams.h"

namespace linefit::batch {

enum class SkipReason : std::uint8_t {
    empty,            // the field is an empty cell
    missing,          // the field is NA, N/A, NaN or -
    not_a_number,     // the field is words, or a number of another form
    out_of_range,     // the field is a number beyond the range of a double
    too_many_digits,  // the field is a number of more than MOST_SIGNIFICANT_DIGITS digits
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
    // A later part's report: it says nothing, and holds its first warnings for absorb.
    explicit SkipReport(bool quiet);

    // Counts the line, and warns of it while fewer than WARNINGS_PER_INPUT were shown.
    void skipped(const SkippedLine& skipped);

    // At the input's end: when more lines were skipped than shown, how many of each kind.
    void summarize();

    // Takes over the counts and held warnings of a later part whose first line is line
    // lines_before + 1 of the input; the warnings among the input's first few are said.
    void absorb(const SkipReport& part, std::uint64_t lines_before);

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
    void warn(std::uint64_t line, const std::string& reason);

    struct HeldWarning {
        std::uint64_t line = 0;
        std::string reason;
    };

    std::string input_name_;  // as shown in messages
    bool quiet_;
    MessageStream* messages_;  // null in a later part's report
    std::vector<HeldWarning> held_;
    std::array<std::uint64_t, KIND_COUNT> counts_{};
    std::uint64_t total_ = 0;
};

}  // namespace linefit::batch
