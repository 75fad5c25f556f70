// A UTF-8 byte-order mark, as spreadsheets write it at the start of a "CSV UTF-8" file, is
// skipped at the very start of a data file and only there: a file with it gives exactly the
// points, the fit and the bytes that it gives without it. Anywhere else the three bytes are
// ordinary characters, which fail as a number like any word.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/case_names.h"
#include "support/child_run.h"

namespace linefit {
namespace {

using test::PrintTo;

using test::RunResult;
using test::RunSetup;

const std::string MARK = "\xEF\xBB\xBF";

RunResult load(const std::string& bytes) {
    test::TempDir dir;
    dir.write("data.csv", bytes);
    RunSetup setup;
    setup.input = "y\ndata.csv\n";
    setup.working_directory = dir.path();
    return test::run_program(setup);
}

void expect_same_run(const RunResult& run, const RunResult& reference) {
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.output, reference.output);
    EXPECT_EQ(run.error, reference.error);
    EXPECT_EQ(run.exit_status, reference.exit_status);
}

struct MarkCase {
    const char* name;
    std::string file;
    std::string reference;  // a file that must give the same run
};

class ByteOrderMark : public ::testing::TestWithParam<MarkCase> {};

TEST_P(ByteOrderMark, GivesTheRunOfItsReference) {
    const MarkCase& k = GetParam();
    expect_same_run(load(k.file), load(k.reference));
}

const std::string POINTS = "1 2\n2 4.1\n3 6\n4 8\n5 10\n";
const std::string SPREADSHEET = "x,y\r\n1,2\r\n2,4.1\r\n3,6\r\n4,8\r\n5,10\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, ByteOrderMark,
    ::testing::Values(
        // At the start: skipped.
        MarkCase{"BeforeThePoints", MARK + POINTS, POINTS},
        MarkCase{"BeforeASpreadsheetsHeader", MARK + SPREADSHEET, SPREADSHEET},
        MarkCase{"BeforeABlankLine", MARK + "\n" + POINTS, "\n" + POINTS},
        MarkCase{"BeforeTheEndOfALastLine", MARK + "1 2\n2 5", "1 2\n2 5"},
        MarkCase{"AndNothingElse", MARK, ""}, MarkCase{"BeforeFillerOnly", MARK + "\x1a\x1a", ""},
        // Anywhere else, or incomplete: ordinary characters, a value that is not a number.
        MarkCase{"Twice", MARK + MARK + POINTS, "xyz" + POINTS},
        MarkCase{"OnTheSecondLine", "1 2\n" + MARK + "2 4.1\n3 6\n4 8\n",
                 "1 2\nxyz2 4.1\n3 6\n4 8\n"},
        MarkCase{"AfterABlank", " " + MARK + POINTS, " xyz" + POINTS},
        MarkCase{"FirstTwoBytesOnly", "\xEF\xBB", "xy"},
        MarkCase{"FirstTwoBytesBeforeThePoints", "\xEF\xBB" + POINTS, "xy" + POINTS},
        MarkCase{"ThreeOtherBytes", "\xEF\xBB\xBE" + POINTS, "xyz" + POINTS}),
    test::case_name);

}  // namespace
}  // namespace linefit
