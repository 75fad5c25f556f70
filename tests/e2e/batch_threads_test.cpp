// Whole runs of linefit-batch reading a file large enough for eight parts on 1, 2 and 8
// threads: the same bytes on standard output and standard error and the same status, for
// every format, with groups, a header and skipped lines spread through the file. The thread
// sanitizer build runs these (with the file parts' own tests) to find races between the
// parts' readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/input/file_parts.h"
#include "support/child_run.h"

namespace linefit {
namespace {

test::RunResult run_batch(std::vector<std::string> arguments, const std::string& folder) {
    test::RunSetup setup;
    setup.program = LINEFIT_BATCH_BINARY;
    setup.arguments = std::move(arguments);
    setup.working_directory = folder;
    setup.time_limit = std::chrono::minutes(5);
    return test::run_program(setup);
}

// A header, three groups, a long decimal and a value past 64 bits now and then, and a line
// that is not a point every so often; just over eight of the smallest parts a thread takes.
std::string sensor_file() {
    std::string text = "site,time,level\n";
    for (std::uint64_t i = 0; text.size() <= 8 * batch::SMALLEST_PART + 4096; ++i) {
        text += i % 3 == 0 ? "north," : i % 3 == 1 ? "south," : "east,";
        text += std::to_string(1700000000 + i) + ",";
        if (i % 9973 == 0)
            text += "NA";
        else if (i % 7919 == 0)
            text += "123456789012345678901.5";
        else
            text += std::to_string(i % 1000) + "." + std::to_string(i % 7);
        text += "\n";
    }
    return text;
}

TEST(BatchThreads, AnyNumberOfThreadsGivesTheSameBytes) {
    test::TempDir work;
    work.write("sensors.csv", sensor_file());
    const std::vector<std::vector<std::string>> runs = {
        {"-x", "time", "-y", "level", "-g", "site"},
        {"-x", "time", "-y", "level", "--format", "json"},
        {"-x", "2", "-y", "3", "--format", "csv", "--classic"},
        {"-x", "2", "-y", "3", "--sums", "-g", "1"},
        {"-x", "2", "-y", "3", "--strict", "--format", "tsv"},
    };
    for (const std::vector<std::string>& options : runs) {
        std::string how;
        for (const std::string& option : options)
            how += option + " ";
        std::vector<std::string> arguments = options;
        arguments.insert(arguments.end(), {"--threads", "1", "sensors.csv"});
        const test::RunResult one = run_batch(arguments, work.path());
        ASSERT_FALSE(one.timed_out) << how;
        ASSERT_FALSE(one.output.empty()) << how;
        for (const char* threads : {"2", "8"}) {
            arguments[arguments.size() - 2] = threads;
            const test::RunResult many = run_batch(arguments, work.path());
            EXPECT_EQ(many.output, one.output) << how << threads << " threads";
            EXPECT_EQ(many.error, one.error) << how << threads << " threads";
            EXPECT_EQ(many.exit_status, one.exit_status) << how << threads << " threads";
        }
    }
}

}  // namespace
}  // namespace linefit
