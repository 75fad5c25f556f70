// Whole runs of the built program whose standard output is no ordinary stream: a full device,
// and a pipe whose reader has gone away.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "support/child_run.h"

namespace linefit {
namespace {

using test::InputKind;
using test::OutputKind;
using test::run_program;
using test::RunResult;
using test::RunSetup;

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
