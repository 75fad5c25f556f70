// An input's summary of skipped lines: each verdict counted under its words, the verdicts that
// share words counted together, in the summary's order, and nothing said of a later part.
#include "batch/input/skipped_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace linefit::batch {
namespace {

SkippedLine line_with(Verdict reason, std::uint64_t line) {
    SkippedLine skipped;
    skipped.line = line;
    skipped.reason = reason;
    skipped.column = 2;
    skipped.fields = 1;
    return skipped;
}

// The summary of an input that skipped these lines after WARNINGS_PER_INPUT lines of words.
std::string summary_of(const std::vector<Verdict>& reasons) {
    std::string captured;
    Diagnostics messages(captured);
    SkipReport report("data.csv", false, messages);
    std::uint64_t line = 0;
    for (std::uint64_t i = 0; i < SkipReport::WARNINGS_PER_INPUT; ++i)
        report.skipped(line_with(Verdict::not_a_number, ++line));
    for (const Verdict reason : reasons)
        report.skipped(line_with(reason, ++line));
    captured.clear();
    report.summarize();
    return captured;
}

TEST(SkippedLines, SummaryCountsEachVerdictUnderItsWords) {
    EXPECT_EQ(
        summary_of({Verdict::binary, Verdict::overlong, Verdict::absent, Verdict::too_many_digits,
                    Verdict::out_of_range, Verdict::missing, Verdict::empty}),
        "linefit-batch: data.csv: 12 lines skipped in all: 2 with a missing value, 5 with a "
        "value that is not a number, 2 with a value beyond the range of a double, 1 with "
        "too few fields, 1 too long, 1 with a NUL byte\n");
    EXPECT_EQ(summary_of({Verdict::empty}),
              "linefit-batch: data.csv: 6 lines skipped in all: 1 with a missing value, 5 with a "
              "value that is not a number\n");
    EXPECT_EQ(summary_of({}), "");  // no more lines than were shown
}

TEST(SkippedLines, LaterPartsCountsAreTakenOver) {
    std::string captured;
    Diagnostics messages(captured);
    SkipReport report("data.csv", false, messages);
    SkipReport part(false);
    for (std::uint64_t line = 1; line <= 7; ++line)
        part.skipped(line_with(Verdict::too_many_digits, line));
    report.absorb(part, 10);
    report.summarize();
    EXPECT_EQ(captured.substr(captured.rfind("linefit-batch: ")),
              "linefit-batch: data.csv: 7 lines skipped in all: 7 with a value beyond the range "
              "of a double\n");
    EXPECT_EQ(captured.find("data.csv:11: skipped: "), 0u);
}

}  // namespace
}  // namespace linefit::batch
