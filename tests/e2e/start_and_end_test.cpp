// Whole runs of the built program: the banner and the first question byte for byte, and the
// runs that end before any point is read, with their reports and exit statuses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "support/case_names.h"
#include "support/child_run.h"
#include "support/screen_texts.h"

namespace linefit {
namespace {

using test::BANNER;
using test::END_OF_INPUT_REPORT;
using test::InputKind;
using test::MODE_QUESTION;
using test::OutputKind;
using test::run_program;
using test::RunResult;
using test::RunSetup;

// Input that ends at the first question, redirected or typed: the question, then the report.
struct EndedInputCase {
    const char* name;
    InputKind input_kind;
    OutputKind output_kind;
    std::string input;
};

void PrintTo(const EndedInputCase& c, std::ostream* os) {
    *os << c.name;
}

class InputEndedAtTheFirstQuestion : public ::testing::TestWithParam<EndedInputCase> {};

TEST_P(InputEndedAtTheFirstQuestion, ShowsTheQuestionThenReportsTheEnd) {
    const EndedInputCase& k = GetParam();
    RunSetup setup;
    setup.input_kind = k.input_kind;
    setup.output_kind = k.output_kind;
    setup.input = k.input;
    const RunResult run = run_program(setup);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.output, BANNER + MODE_QUESTION + "\r\n");
    EXPECT_EQ(run.error, END_OF_INPUT_REPORT);
    EXPECT_EQ(run.exit_status, 1);
}

INSTANTIATE_TEST_SUITE_P(Inputs, InputEndedAtTheFirstQuestion,
                         ::testing::Values(EndedInputCase{"NoInputAtAll", InputKind::dev_null,
                                                          OutputKind::pipe, ""},
                                           EndedInputCase{"EndOfInputTyped", InputKind::terminal,
                                                          OutputKind::terminal, "\x04"}),
                         test::case_name);

TEST(StartOfRun, FullStandardOutputIsReportedAtTheFirstRecord) {
    RunSetup setup;
    setup.input_kind = InputKind::dev_null;
    setup.output_kind = OutputKind::dev_full;
    const RunResult run = run_program(setup);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.error,
              "\r\nrun-time error F6422: WRITE(CON)\r\n- no space is left for the output\r\n");
    EXPECT_EQ(run.exit_status, 1);
}

TEST(StartOfRun, AReaderThatLeavesDoesNotKillTheRun) {
    RunSetup setup;
    setup.input = "n\n1\n2\ny\n2\n3\nn\n";
    // A pipe whose reader is gone: the child inherits only the writing end.
    const RunResult run = test::run_in_child(setup, [] {
        const int nobody = test::pipe_without_reader();
        ::dup2(nobody, 1);
        ::close(nobody);
        test::exec_linefit({});
    });
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.error, "");
}

}  // namespace
}  // namespace linefit
