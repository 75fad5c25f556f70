// Whole runs at the seams where a data unit, the console and the end of the run meet.
#include <gtest/gtest.h>

#include <string>

#include "support/child_run.h"

namespace linefit {
namespace {

using test::run_program;
using test::RunResult;
using test::RunSetup;

constexpr const char* INVALID_REPORT =
    "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n";

// A data unit on a device that cannot be read (here the printer names, which stand for
// standard output, a pipe's write end): the first read fails, the retry finds the input ended,
// and the run goes on with no points instead of retrying for ever.
TEST(DeviceDataUnit, AReadThatFailsEndsTheLoading) {
    for (const char* name : {"PRN", "lpt1.dat", "ERR"}) {
        RunSetup run_setup;
        run_setup.input = std::string("y\n") + name + "\n";
        run_setup.time_limit = std::chrono::milliseconds(5000);
        const RunResult run = run_program(run_setup);
        ASSERT_FALSE(run.timed_out) << name;
        EXPECT_EQ(run.exit_status, 129) << name;
        EXPECT_NE(run.output.find("format:   Number of points read =           0\r\n"),
                  std::string::npos)
            << name;
        EXPECT_EQ(run.error, INVALID_REPORT) << name;
    }
}

}  // namespace
}  // namespace linefit
