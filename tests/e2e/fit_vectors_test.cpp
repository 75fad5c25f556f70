// Reference fits through the whole program: a sample of the reference cases is written as a
// two-column data file, loaded by the built program, and its count, intercept and slope
// lines (or its math report and exit status) compared byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_run.h"
#include "support/jsonl.h"

namespace linefit {
namespace {

// Every 15th case: a hundred runs, from every category of the reference file.
constexpr std::size_t SAMPLE_STEP = 15;

std::vector<test::JsonRecord> sample_cases() {
    const std::vector<test::JsonRecord> all =
        test::read_jsonl(std::string(LINEFIT_TEST_DATA) + "/vectors/fit.jsonl");
    std::vector<test::JsonRecord> sample;
    for (std::size_t i = 0; i < all.size(); i += SAMPLE_STEP)
        sample.push_back(all[i]);
    return sample;
}

std::string fault_text(long long fault) {
    switch (fault) {
        case 1:
            return "invalid";
        case 3:
            return "divide by 0";
        case 4:
            return "overflow";
        default:
            return "?";
    }
}

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(FitVectors, LoadedFromAFileGiveTheReferenceLines) {
    for (const test::JsonRecord& c : sample_cases()) {
        SCOPED_TRACE(c.line().substr(0, 120));
        std::string points;
        const auto& xs = c.list("x_text");
        const auto& ys = c.list("y_text");
        for (std::size_t i = 0; i < xs.size(); ++i)
            points += xs[i] + " " + ys[i] + "\n";
        test::TempDir dir;
        dir.write("points.dat", points);
        test::RunSetup setup;
        setup.input = "y\npoints.dat\n";
        setup.working_directory = dir.path();
        const test::RunResult run = test::run_program(setup);
        ASSERT_FALSE(run.timed_out);

        if (c.str("result") == "ok") {
            EXPECT_TRUE(ends_with(run.output, c.str("count_line") + "\r\n" +
                                                  c.str("intercept_line") + "\r\n" +
                                                  c.str("slope_line") + "\r\n"))
                << run.output.substr(run.output.size() > 120 ? run.output.size() - 120 : 0);
            EXPECT_EQ(run.error, "");
            EXPECT_EQ(run.exit_status, 0);
        } else {
            EXPECT_TRUE(ends_with(run.output, c.str("count_line") + "\r\n"));
            EXPECT_EQ(run.error, "\r\nrun-time error " + c.str("report") +
                                     ": MATH\r\n- floating-point error: " +
                                     fault_text(c.integer("fault")) + "\r\n");
            EXPECT_EQ(run.exit_status, c.integer("exit_status"));
        }
    }
}

}  // namespace
}  // namespace linefit
