// Whole runs as golden transcripts. Each folder under data/e2e holds one run:
//   run     lines "input: pipe|file|null|terminal", "output: pipe|file|terminal",
//           "arguments: ..." (blank-separated) and "program: linefit|linefit-batch", each
//           optional (pipe, pipe, none, linefit), and "systems: ...", the systems the run is
//           made on (posix, windows): a run on a terminal is POSIX's alone, and so is one whose
//           data file has a name that Windows keeps for a device;
//   stdin   the bytes typed or piped in (on a terminal, \x04 at a line start ends input);
//   stdout, stderr, status   the exact bytes and the exit status expected (stdout.windows,
//           where it is there, holds what the Windows program writes instead: the help
//           speaks of that system's tools and manual);
//   files/  files the run finds in its working folder (the data files it opens).
// The transcripts change only on purpose: with LINEFIT_WRITE_TRANSCRIPTS=1 set, the test
// writes what the program did into stdout, stderr and status instead of comparing (the
// section "Transcripts" of docs/architecture.md tells how to make a new one).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_run.h"

namespace linefit {
namespace {

namespace fs = std::filesystem;
using test::InputKind;
using test::OutputKind;
using test::read_file;

const fs::path TRANSCRIPTS = fs::path(LINEFIT_TEST_DATA) / "e2e";

std::vector<std::string> transcript_names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(TRANSCRIPTS)) {
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

#ifdef _WIN32
constexpr std::string_view THIS_SYSTEM = "windows";
#else
constexpr std::string_view THIS_SYSTEM = "posix";
#endif

struct TranscriptRun {
    test::RunSetup setup;
    std::vector<std::string> systems;
};

TranscriptRun read_run(const fs::path& folder) {
    TranscriptRun transcript;
    test::RunSetup& setup = transcript.setup;
    std::istringstream lines(read_file((folder / "run").string()));
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon);
        std::istringstream words(line.substr(colon + 1));
        std::string word;
        if (key == "arguments") {
            while (words >> word)
                setup.arguments.push_back(word);
        } else if (key == "program" && words >> word) {
            setup.program = word == "linefit-batch" ? LINEFIT_BATCH_BINARY : LINEFIT_BINARY;
        } else if (key == "systems") {
            while (words >> word)
                transcript.systems.push_back(word);
        } else if (key == "input" && words >> word) {
            setup.input_kind = word == "terminal" ? InputKind::terminal
                               : word == "file"   ? InputKind::file
                               : word == "null"   ? InputKind::dev_null
                                                  : InputKind::pipe;
        } else if (key == "output" && words >> word) {
            setup.output_kind = word == "terminal" ? OutputKind::terminal
                                : word == "file"   ? OutputKind::file
                                                   : OutputKind::pipe;
        }
    }
    setup.input = read_file((folder / "stdin").string());
    return transcript;
}

// Where the standard output this system's program writes is kept.
fs::path expected_output(const fs::path& folder) {
#ifdef _WIN32
    if (fs::exists(folder / "stdout.windows")) return folder / "stdout.windows";
#endif
    return folder / "stdout";
}

class Transcript : public ::testing::TestWithParam<std::string> {};

TEST_P(Transcript, ReproducesItsBytesAndStatus) {
    const fs::path folder = TRANSCRIPTS / GetParam();
    TranscriptRun transcript = read_run(folder);
    test::RunSetup& setup = transcript.setup;
    ASSERT_FALSE(transcript.systems.empty()) << "the run file names no systems";
    if (std::find(transcript.systems.begin(), transcript.systems.end(), THIS_SYSTEM) ==
        transcript.systems.end()) {
        GTEST_SKIP() << "a run made on other systems only";
    }
    ASSERT_TRUE(test::can_run(setup)) << "this system's harness has no such streams";
    test::TempDir work;
    if (fs::exists(folder / "files")) {
        fs::copy(folder / "files", work.path(), fs::copy_options::recursive);
    }
    setup.working_directory = work.path();
    const test::RunResult run = test::run_program(setup);
    ASSERT_FALSE(run.timed_out) << "the run did not end; output so far:\n" << run.output;

    if (std::getenv("LINEFIT_WRITE_TRANSCRIPTS") != nullptr) {
        std::ofstream(expected_output(folder), std::ios::binary) << run.output;
        std::ofstream(folder / "stderr", std::ios::binary) << run.error;
        std::ofstream(folder / "status") << run.exit_status << "\n";
        return;
    }
    EXPECT_EQ(run.output, read_file(expected_output(folder).string()));
    EXPECT_EQ(run.error, read_file((folder / "stderr").string()));
    EXPECT_EQ(run.exit_status, std::stoi(read_file((folder / "status").string())));
}

INSTANTIATE_TEST_SUITE_P(Runs, Transcript, ::testing::ValuesIn(transcript_names()),
                         [](const auto& param_info) { return param_info.param; });

}  // namespace
}  // namespace linefit
