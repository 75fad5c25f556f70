// Whole runs on a data file that is a named pipe: one that nobody writes to reads as an empty
// file, without waiting, and a writer that hands over the start of the data in pieces still
// has its byte-order mark skipped.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "runtime/vocabulary/runtime.h"
#include "support/child_run.h"
#include "support/screen_texts.h"

namespace linefit {
namespace {

using test::RunResult;
using test::RunSetup;
using test::TempDir;

const std::string POINTS = "1 2\n2 4.1\n3 6\n4 8\n5 10\n";
const std::string FILE_QUESTIONS =
    test::BANNER + test::MODE_QUESTION + " Filename containing x-y data in 2-column format: ";
const std::string NO_POINTS_REPORT =
    "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n";

RunSetup file_run(const test::TempDir& dir, const std::string& name) {
    RunSetup setup;
    setup.input = "y\n" + name + "\n";
    setup.working_directory = dir.path();
    setup.time_limit = std::chrono::seconds(10);
    return setup;
}

// The run of the same bytes from a plain file of that name, which `run` through a named pipe
// must equal byte for byte; returned so that a test can say what it is.
RunResult expect_run_as_from_plain_file(const RunResult& run, const std::string& name,
                                        const std::string& bytes) {
    const TempDir plain;
    plain.write(name, bytes);
    const RunResult reference = test::run_program(file_run(plain, name));
    EXPECT_EQ(run.output, reference.output);
    EXPECT_EQ(run.error, reference.error);
    EXPECT_EQ(run.exit_status, reference.exit_status);
    return reference;
}

TEST(NamedPipe, WithoutAWriterReadsAsNoPoints) {
    const TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    RunSetup run_setup = file_run(dir, "pipe");
    run_setup.time_limit = std::chrono::seconds(5);
    const RunResult run = test::run_program(run_setup);
    ASSERT_FALSE(run.timed_out) << "the run waited for a writer";
    EXPECT_EQ(run.output, FILE_QUESTIONS + "  Number of points read =           0\r\n");
    EXPECT_EQ(run.error, NO_POINTS_REPORT);
    EXPECT_EQ(run.exit_status, 129);
}

// A named pipe may hand over the start of the file a byte at a time: the mark is still
// recognised when it arrives in pieces.
TEST(NamedPipe, AByteOrderMarkArrivingInPiecesIsStillSkipped) {
    test::TempDir dir;
    const std::string fifo = dir.file("data.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Held open for writing before the run starts, so the run's first read waits for data.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    std::thread feed([writer] {
        for (const std::string& piece :
             {std::string("\xEF"), std::string("\xBB"), "\xBF" + POINTS}) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            (void)!::write(writer, piece.data(), piece.size());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ::close(writer);
    });
    const RunResult run = test::run_program(file_run(dir, "data.csv"));
    feed.join();
    ASSERT_FALSE(run.timed_out);
    // The run of the same points from a plain file.
    expect_run_as_from_plain_file(run, "data.csv", POINTS);
}

// A data file of several 32 KiB blocks, bad tokens and then points, ending in filler across
// a block's end: the run from the regular file, which is read ahead, is the run from the same
// bytes through a named pipe, which is read straight.
TEST(NamedPipe, ALongFileRunsAsFromARegularFile) {
    constexpr std::size_t FILLER_FROM = 3 * READ_AHEAD_BLOCK - 30;
    std::string bytes;
    while (bytes.size() + 16 + POINTS.size() < FILLER_FROM)
        bytes += "abc 1.5.5 xyz\r\n";
    bytes.resize(FILLER_FROM - POINTS.size(), ' ');
    bytes += POINTS + std::string(60, '\x1a');

    test::TempDir dir;
    const std::string fifo = dir.file("data.dat");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Never blocking, so that a run that stops reading cannot hold the test.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    std::thread feed([writer, &bytes] {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (std::size_t at = 0; at < bytes.size() && std::chrono::steady_clock::now() < give_up;) {
            const ssize_t put =
                ::write(writer, bytes.data() + at, std::min<std::size_t>(5000, bytes.size() - at));
            if (put > 0) {
                at += static_cast<std::size_t>(put);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        ::close(writer);
    });
    const RunResult run = test::run_program(file_run(dir, "data.dat"));
    feed.join();
    ASSERT_FALSE(run.timed_out);
    const RunResult reference = expect_run_as_from_plain_file(run, "data.dat", bytes);
    EXPECT_EQ(reference.output,
              FILE_QUESTIONS + "  Number of points read =           5\r\n" +
                  " intercept =    5.000067E-02\r\n slope =            1.990000\r\n");
}

}  // namespace
}  // namespace linefit
