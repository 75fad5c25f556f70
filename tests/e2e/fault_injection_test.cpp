// Whole runs with something going wrong around the program: standard output gone,
// standard error closed, a data file that is no file or changes under the reader, a terminal
// that goes away. Each run must end on its own, with its report
// and exit status, and a run that opens the data file must leave it exactly as it was.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "support/case_names.h"
#include "support/child_run.h"
#include "support/screen_texts.h"

namespace linefit {
namespace {

using test::PrintTo;

using test::BANNER;
using test::END_OF_INPUT_REPORT;
using test::InputKind;
using test::MODE_QUESTION;
using test::OutputKind;
using test::run_program;
using test::RunResult;
using test::RunSetup;
using test::TempDir;

const std::string FILE_QUESTIONS =
    BANNER + MODE_QUESTION + " Filename containing x-y data in 2-column format: ";

const std::string READ_FAILED_REPORT =
    "\r\nrun-time error F6500: READ(CON)\r\n- the input could not be read\r\n";

// Two points whose fit is printed in full: (1, 2) and (3, 5).
const std::string TWO_POINTS = "1 2\r\n3 5\r\n";

// A data file's bytes and its modification time, to show that a run left it alone.
struct FileState {
    std::string bytes;
    timespec modified{};
};

FileState state_of(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return {test::read_file(path), status.st_mtim};
}

void expect_unchanged(const std::string& path, const FileState& before) {
    const FileState after = state_of(path);
    EXPECT_EQ(after.bytes, before.bytes) << path;
    EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec) << path;
    EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec) << path;
}

RunSetup file_run(const TempDir& dir, const std::string& name) {
    RunSetup run_setup;
    run_setup.input = "y\n" + name + "\n";
    run_setup.working_directory = dir.path();
    run_setup.time_limit = std::chrono::seconds(10);
    return run_setup;
}

// What standard output shows for a file run of the given data: the reference the faulty
// runs are held to.
std::string output_for_data(const std::string& data) {
    const TempDir dir;
    dir.write("reference.dat", data);
    const RunResult run = run_program(file_run(dir, "reference.dat"));
    EXPECT_EQ(run.exit_status, 0);
    return run.output;
}

// Runs the built program with its standard streams changed by `rewire` just before it starts.
RunResult run_rewired(const RunSetup& run_setup, const std::function<void()>& rewire) {
    return test::run_in_child(run_setup, [&rewire] {
        rewire();
        test::exec_linefit({});
    });
}

TEST(StandardOutputFault, AReaderThatHasLeftDoesNotStopAFileRun) {
    const TempDir dir;
    const std::string data = dir.write("points.dat", TWO_POINTS);
    const FileState before = state_of(data);
    const RunResult run = run_rewired(file_run(dir, "points.dat"), [] {
        const int nobody = test::pipe_without_reader();
        ::dup2(nobody, 1);
        ::close(nobody);
    });
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.error, "");
    expect_unchanged(data, before);
}

// With standard error closed, the data file is the first free descriptor and lands on 2: the
// report of a failure must still not reach it, and every run keeps its exit status. The runs
// that end before they open a data file are given none.
struct ClosedErrorCase {
    const char* name;
    std::string input;
    std::optional<std::string> data;  // points.dat, for the runs that open it
    std::string expected_output_end;
    int status;
};

class ClosedStandardError : public ::testing::TestWithParam<ClosedErrorCase> {};

TEST_P(ClosedStandardError, TheRunEndsWithItsStatus) {
    const ClosedErrorCase& k = GetParam();
    const TempDir dir;
    std::optional<FileState> before;
    if (k.data) before = state_of(dir.write("points.dat", *k.data));
    RunSetup run_setup;
    run_setup.input = k.input;
    run_setup.working_directory = dir.path();
    const RunResult run = run_rewired(run_setup, [] { ::close(2); });
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, k.status);
    EXPECT_EQ(run.error, "");
    ASSERT_GE(run.output.size(), k.expected_output_end.size());
    EXPECT_EQ(run.output.substr(run.output.size() - k.expected_output_end.size()),
              k.expected_output_end);
    if (before) expect_unchanged(dir.file("points.dat"), *before);
}

INSTANTIATE_TEST_SUITE_P(
    FailuresAndNormalEnds, ClosedStandardError,
    ::testing::Values(ClosedErrorCase{"BadNumberAtTheKeyboard", "n\nabc\n", std::nullopt,
                                      "x( 1)= \r\n", 1},
                      ClosedErrorCase{"MissingFile", "y\nmissing.dat\n", std::nullopt,
                                      " Filename containing x-y data in 2-column format: \r\n", 1},
                      ClosedErrorCase{"NoPointsInTheFile", "y\npoints.dat\n", "",
                                      " Number of points read =           0\r\n", 129},
                      ClosedErrorCase{"NormalFileRun", "y\npoints.dat\n", TWO_POINTS,
                                      " slope =            1.500000\r\n", 0}),
    test::case_name);

// Names that cannot be opened as a data file: the report names the OPEN and the trimmed name.
struct OpenCase {
    const char* name;
    std::string file_name;
    std::string report;
};

class DataFileNotOpened : public ::testing::TestWithParam<OpenCase> {};

TEST_P(DataFileNotOpened, IsReportedRightAfterTheName) {
    const OpenCase& k = GetParam();
    const TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    dir.write("points.dat", TWO_POINTS);
    const RunResult run = run_program(file_run(dir, k.file_name));
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.output, FILE_QUESTIONS + "\r\n");
    EXPECT_EQ(run.error, k.report);
    EXPECT_EQ(run.exit_status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DataFileNotOpened,
    ::testing::Values(
        OpenCase{"AFolder", "folder",
                 "\r\nrun-time error F6414: OPEN(folder)\r\n- access to the file was refused\r\n"},
        OpenCase{"AFolderWithASlash", "folder/",
                 "\r\nrun-time error F6414: OPEN(folder/)\r\n- access to the file was refused\r\n"},
        OpenCase{"AMissingFolderOnThePath", "missing/points.dat",
                 "\r\nrun-time error F6416: OPEN(missing/points.dat)\r\n- the file was not "
                 "found\r\n"},
        OpenCase{"AFileUsedAsAFolder", "points.dat/points.dat",
                 "\r\nrun-time error F6416: OPEN(points.dat/points.dat)\r\n- the file was not "
                 "found\r\n"}),
    test::case_name);

struct CutCase {
    const char* name;
    std::string data;
};

class DataEndsInsideAPair : public ::testing::TestWithParam<CutCase> {};

TEST_P(DataEndsInsideAPair, TheLoneXIsNotCounted) {
    const CutCase& k = GetParam();
    const TempDir dir;
    const std::string data = dir.write("points.dat", k.data);
    const FileState before = state_of(data);
    const RunResult run = run_program(file_run(dir, "points.dat"));
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.output, output_for_data(TWO_POINTS));
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.exit_status, 0);
    expect_unchanged(data, before);
}

INSTANTIATE_TEST_SUITE_P(Endings, DataEndsInsideAPair,
                         ::testing::Values(CutCase{"NoLineEnd", TWO_POINTS + "7"},
                                           CutCase{"LineEnd", TWO_POINTS + "7\r\n"},
                                           CutCase{"TrailingSeparator", TWO_POINTS + "7, \n\n"},
                                           CutCase{"AfterABadY", TWO_POINTS + "7 x"}),
                         test::case_name);

// A terminal hung up while the program waits for a reply: the waiting read ends the run.
struct HangUpCase {
    const char* name;
    std::string typed;
    std::string waiting_at;
};

class TerminalHungUp : public ::testing::TestWithParam<HangUpCase> {};

TEST_P(TerminalHungUp, EndsTheRunWithAReadReport) {
    const HangUpCase& k = GetParam();
    RunSetup run_setup;
    run_setup.input_kind = InputKind::terminal;
    run_setup.output_kind = OutputKind::terminal;
    run_setup.input = k.typed;
    run_setup.hang_up_after = k.waiting_at;
    run_setup.time_limit = std::chrono::seconds(5);
    const RunResult run = run_program(run_setup);
    ASSERT_FALSE(run.timed_out) << "the run went on after its terminal was gone";
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, 1);
    // The system shows a hung-up terminal to a reader as the end of its input or as a failed
    // read; either is reported as such.
    EXPECT_TRUE(run.error == END_OF_INPUT_REPORT || run.error == READ_FAILED_REPORT) << run.error;
}

INSTANTIATE_TEST_SUITE_P(Waits, TerminalHungUp,
                         ::testing::Values(HangUpCase{"AtTheFirstQuestion", "",
                                                      "Read data from a file (Y/n)? "},
                                           HangUpCase{"AtAnXPrompt", "n\n", "x( 1)= "},
                                           HangUpCase{"AtTheFileName", "y\n", "2-column format: "}),
                         test::case_name);

// The data file changed under a run that has it open. The run is started with a large data
// file, stopped as soon as it holds the file open (while it is still reading it), the file is
// changed, and the run goes on.
class DataFileChangedWhileOpen : public ::testing::Test {
  protected:
    // Two good points, then many lines of which no read makes a point, then `tail`.
    std::string make_data(const std::string& tail) const {
        std::string data = TWO_POINTS;
        const std::string bad = "abc xyz qq 12x (1)\r\n";
        while (data.size() < 8'000'000)
            data += bad;
        return data + tail;
    }

    // Runs the program on dir/name in a grandchild, stops it once it holds the file open and
    // has not read to its end, calls `change`, lets it go on, and ends as it ends.
    RunResult run_changing(const TempDir& dir, const std::string& name,
                           const std::function<void()>& change) {
        const std::string path = std::filesystem::canonical(dir.file(name)).string();
        const auto size = static_cast<long long>(std::filesystem::file_size(path));
        RunSetup run_setup = file_run(dir, name);
        run_setup.time_limit = std::chrono::seconds(30);
        return test::run_in_child(run_setup, [&] {
            const pid_t program = ::fork();
            if (program < 0) ::_exit(90);
            if (program == 0) {
                test::exec_linefit({});
            }
            const int descriptor = wait_until_open(program, path);
            if (descriptor < 0) finish(program, 91);
            ::kill(program, SIGSTOP);
            int status = 0;
            ::waitpid(program, &status, WUNTRACED);
            if (!WIFSTOPPED(status)) pass_on(status);
            if (offset_of(program, descriptor) >= size) finish(program, 92);
            change();
            ::kill(program, SIGCONT);
            ::waitpid(program, &status, 0);
            pass_on(status);
        });
    }

  private:
    // The descriptor under which the process holds path open, or -1 if it never does.
    static int wait_until_open(pid_t process, const std::string& path) {
        const std::string folder = "/proc/" + std::to_string(process) + "/fd";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (DIR* entries = ::opendir(folder.c_str())) {
                while (const dirent* entry = ::readdir(entries)) {
                    char target[4096];
                    const std::string link = folder + "/" + entry->d_name;
                    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
                    if (length > 0 &&
                        std::string(target, static_cast<std::size_t>(length)) == path) {
                        const int descriptor = std::atoi(entry->d_name);
                        ::closedir(entries);
                        return descriptor;
                    }
                }
                ::closedir(entries);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return -1;
    }

    static long long offset_of(pid_t process, int descriptor) {
        std::ifstream info("/proc/" + std::to_string(process) + "/fdinfo/" +
                           std::to_string(descriptor));
        std::string key;
        long long value = -1;
        while (info >> key >> value) {
            if (key == "pos:") return value;
        }
        return -1;
    }

    [[noreturn]] static void finish(pid_t program, int status) {
        ::kill(program, SIGKILL);
        ::waitpid(program, nullptr, 0);
        ::_exit(status);
    }

    [[noreturn]] static void pass_on(int status) {
        if (WIFSIGNALED(status)) {
            ::signal(WTERMSIG(status), SIG_DFL);
            ::raise(WTERMSIG(status));
        }
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 93);
    }
};

TEST_F(DataFileChangedWhileOpen, DeletedTheReadGoesOnFromTheOpenFile) {
    const TempDir dir;
    const std::string data = dir.write("points.dat", make_data("7 11\r\n"));
    // A second name keeps the file's bytes in sight after the first is deleted.
    ASSERT_EQ(::link(data.c_str(), dir.file("kept.dat").c_str()), 0);
    const FileState before = state_of(dir.file("kept.dat"));
    const RunResult run = run_changing(dir, "points.dat", [&] { ::unlink(data.c_str()); });
    ASSERT_FALSE(run.timed_out);
    ASSERT_NE(run.exit_status, 91) << "the run never opened the data file";
    ASSERT_NE(run.exit_status, 92) << "the run read the whole file before it could be stopped";
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.output, output_for_data(TWO_POINTS + "7 11\r\n"));
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_FALSE(std::filesystem::exists(data));
    expect_unchanged(dir.file("kept.dat"), before);
}

TEST_F(DataFileChangedWhileOpen, TruncatedTheLoadingEndsWithWhatWasRead) {
    const TempDir dir;
    const std::string data = dir.write("points.dat", make_data("7 11\r\n"));
    // The cut file gets a time of its own, which the run must leave as it is.
    const timespec cut_time[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    const RunResult run = run_changing(dir, "points.dat", [&] {
        // Cut within the lines that give no point, before where the reader stands.
        if (::truncate(data.c_str(), static_cast<off_t>(TWO_POINTS.size() + 10)) != 0 ||
            ::utimensat(AT_FDCWD, data.c_str(), cut_time, 0) != 0) {
            ::_exit(94);
        }
    });
    ASSERT_FALSE(run.timed_out);
    ASSERT_NE(run.exit_status, 91) << "the run never opened the data file";
    ASSERT_NE(run.exit_status, 92) << "the run read the whole file before it could be stopped";
    ASSERT_NE(run.exit_status, 94) << "the file could not be cut";
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.output, output_for_data(TWO_POINTS));
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.exit_status, 0);
    expect_unchanged(data, {TWO_POINTS + "abc xyz qq", cut_time[1]});
}

}  // namespace
}  // namespace linefit
