// Whole runs of the built programs whose standard streams are no ordinary files: a full
// device, a pipe whose reader has gone away, a closed stream, a folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "support/child_run.h"

// The address sanitizer reserves more address space than a limit on it would leave.
#if defined(__SANITIZE_ADDRESS__)
#define LINEFIT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LINEFIT_ADDRESS_SANITIZER 1
#endif
#endif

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

// An allocation that fails, on the first thread or on any other, ends the run with a message
// and status 1, never an abort: here a file of many groups read on four threads in less memory
// than its groups take.
TEST(EndOfRun, OutOfMemoryOnAnyThreadEndsTheRunWithAMessage) {
#ifdef LINEFIT_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    if (std::string(LINEFIT_LAUNCHER) != "") GTEST_SKIP() << "the emulator needs the space";
    test::TempDir work;
    std::string text;
    for (int i = 0; i < 600000; ++i)
        text +=
            "g" + std::to_string(i) + "," + std::to_string(i) + "," + std::to_string(2 * i) + "\n";
    work.write("groups", text);
    for (const char* threads : {"1", "4", "8"}) {
        RunSetup setup;
        setup.working_directory = work.path();
        const RunResult run = test::run_in_child(setup, [&] {
            const rlimit limit{300u << 20, 300u << 20};
            ::setrlimit(RLIMIT_AS, &limit);
            test::exec_program(LINEFIT_BATCH_BINARY, {"-g", "1", "-x", "2", "-y", "3", "--threads",
                                                      threads, "--format", "csv", "groups"});
        });
        ASSERT_FALSE(run.timed_out) << threads;
        EXPECT_EQ(run.signal, 0) << threads;
        EXPECT_EQ(run.exit_status, 1) << threads;
        const std::string last = "linefit-batch: out of memory\n";
        EXPECT_TRUE(run.error.size() >= last.size() &&
                    run.error.compare(run.error.size() - last.size(), last.size(), last) == 0)
            << threads << ": "
            << run.error.substr(run.error.size() > 300 ? run.error.size() - 300 : 0);
    }
}

}  // namespace
}  // namespace linefit
