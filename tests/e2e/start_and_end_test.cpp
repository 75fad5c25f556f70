// Whole runs of the built program: the banner and the first question byte for byte, and the
// runs that end before any point is read, with their reports and exit statuses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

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

TEST(StartOfRun, NoInputShowsTheQuestionThenReportsTheEnd) {
    RunSetup setup;
    setup.input_kind = InputKind::dev_null;
    const RunResult run = run_program(setup);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.output, BANNER + MODE_QUESTION + "\r\n");
    EXPECT_EQ(run.error, END_OF_INPUT_REPORT);
    EXPECT_EQ(run.exit_status, 1);
}

TEST(StartOfRun, EndOfInputTypedAtTheFirstQuestion) {
    RunSetup setup;
    setup.input_kind = InputKind::terminal;
    setup.output_kind = OutputKind::terminal;
    setup.input = "\x04";
    const RunResult run = run_program(setup);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.output, BANNER + MODE_QUESTION + "\r\n");
    EXPECT_EQ(run.error, END_OF_INPUT_REPORT);
    EXPECT_EQ(run.exit_status, 1);
}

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
        int ends[2];
        if (::pipe(ends) != 0) ::_exit(90);
        ::close(ends[0]);
        ::dup2(ends[1], 1);
        ::close(ends[1]);
        test::exec_linefit({});
    });
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.error, "");
}

}  // namespace
}  // namespace linefit
