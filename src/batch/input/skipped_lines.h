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

#include "batch/input/verdict.h"
#include "batch/output/diagnostics.h"

namespace linefit::batch {

enum class FieldRole : std::uint8_t { x, y, group };

// One skipped line and why.
struct SkippedLine {
    std::uint64_t line = 0;
    Verdict reason = Verdict::absent;  // never a number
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
    SkipReport(std::string_view input_name, bool quiet, Diagnostics& messages);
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
    void warn(std::uint64_t line, const std::string& reason);

    struct HeldWarning {
        std::uint64_t line = 0;
        std::string reason;
    };

    std::string input_name_;  // as the user gave it
    bool quiet_;
    Diagnostics* messages_;  // null in a later part's report
    std::vector<HeldWarning> held_;
    std::array<std::uint64_t, VERDICT_COUNT> counts_{};  // by the line's verdict
    std::uint64_t total_ = 0;
};

}  // namespace linefit::batch
