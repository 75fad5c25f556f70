// Whole runs of the built programs whose standard streams are no ordinary files: a full
// device, a pipe whose reader has gone away, a closed stream, a folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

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

TEST(StartOfRun, BatchMessagesSayWhatHappenedToAStandardStream) {
    test::TempDir work;
    work.write("data", "1 2\n2 3\n3 5\n");
    struct Case {
        const char* what;
        std::function<void()> streams;  // in the child, before the program starts
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {"standard output closed",
         [] { ::close(1); },
         {"data"},
         "linefit-batch: standard output: not open (bad file descriptor)\n"},
        {"a reader gone away",
         [] {
             ::signal(SIGPIPE, SIG_IGN);
             const int nobody = test::pipe_without_reader();
             ::dup2(nobody, 1);
             ::close(nobody);
         },
         {"data"},
         "linefit-batch: standard output: the reader has gone away (broken pipe)\n"},
        {"a folder as standard input",
         [] {
             const int folder = ::open(".", O_RDONLY);
             ::dup2(folder, 0);
             ::close(folder);
         },
         {},
         "linefit-batch: -: read failed: is a directory\n"},
    };
    for (const Case& c : cases) {
        RunSetup setup;
        setup.working_directory = work.path();
        const RunResult run = test::run_in_child(setup, [&] {
            c.streams();
            test::exec_program(LINEFIT_BATCH_BINARY, c.arguments);
        });
        ASSERT_FALSE(run.timed_out) << c.what;
        EXPECT_EQ(run.error, c.error) << c.what;
        EXPECT_EQ(run.exit_status, 1) << c.what;
    }
}

}  // namespace
}  // namespace linefit
