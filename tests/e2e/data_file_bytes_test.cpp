// The data file's bytes and name as each system hands them over: every byte read as it is
// (a Ctrl+Z inside the file is data, only a run of Ctrl+Z and NUL at its very end is not),
// every byte written as it is (a CR LF never becomes CR CR LF), and the names a system keeps
// for itself never reaching a device.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "support/case_names.h"
#include "support/child_run.h"

namespace linefit {
namespace {

using test::PrintTo;

using test::run_program;
using test::RunResult;
using test::RunSetup;

RunResult open_in(const test::TempDir& folder, const std::string& name) {
    RunSetup setup;
    setup.input = "y\n" + name + "\n";
    setup.working_directory = folder.path();
    return run_program(setup);
}

TEST(DataFileBytes, AreReadAndWrittenAsTheyAre) {
    test::TempDir folder;
    // Ctrl+Z after the second value of a line is skipped with the rest of that line; the
    // Ctrl+Z and NUL bytes at the end are not data. A reader that stopped at the first Ctrl+Z
    // would count one point.
    constexpr char BYTES[] = "1 2 \x1A\r\n2 4\r\n3 6\r\n\x1A\x1A\0\x1A";
    folder.write("points.dat", std::string(BYTES, sizeof BYTES - 1));
    const RunResult run = open_in(folder, "points.dat");
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0) << run.error;
    EXPECT_NE(run.output.find("Number of points read =           3\r\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("\r\r"), std::string::npos) << "a line end was translated";
    EXPECT_EQ(run.output.substr(run.output.size() - 2), "\r\n");
}

struct NameCase {
    const char* name;
    std::string file_name;
    const char* report;  // the failure number the OPEN reports
};

class ReservedName : public ::testing::TestWithParam<NameCase> {};

// None of these is a file in the fresh folder; wherever a system makes a device of the name,
// the device is not used: the run ends with the OPEN's report and never waits on it.
TEST_P(ReservedName, EndsTheRunWithTheOpensReport) {
    const NameCase& k = GetParam();
    test::TempDir folder;
    std::filesystem::create_directory(folder.file("folder"));
    const RunResult run = open_in(folder, k.file_name);
    ASSERT_FALSE(run.timed_out) << k.file_name;
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.error.find(std::string("run-time error ") + k.report + ": OPEN("),
              std::string::npos)
        << run.error;
}

#ifdef _WIN32
constexpr const char* REFUSED_NAME = "F6412";  // the system will not take a tab in a name
#else
constexpr const char* REFUSED_NAME = "F6416";  // a tab is a character like any other
#endif

INSTANTIATE_TEST_SUITE_P(Names, ReservedName,
                         ::testing::Values(NameCase{"SecondSerialLine", "COM2", "F6416"},
                                           NameCase{"NinthSerialLine", "com9", "F6416"},
                                           NameCase{"FifthPrinterWithExtension", "LPT5.DAT",
                                                    "F6416"},
                                           NameCase{"NullDeviceInAFolder", "folder\\NUL", "F6416"},
                                           NameCase{"TabInside", "a\tb", REFUSED_NAME},
                                           NameCase{"Folder", "folder", "F6414"}),
                         test::case_name);

}  // namespace
}  // namespace linefit
