// Reference fits through the whole program: a sample of the reference cases is written as a
// two-column data file, loaded by the built program, and its count, intercept and slope
// lines (or its math report and exit status) compared byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_run.h"
#include "support/json_lines.h"

namespace linefit {
namespace {

// Every 15th case: a hundred runs, from every category of the reference file.
constexpr std::size_t SAMPLE_STEP = 15;

std::vector<nlohmann::json> sample_cases() {
    const std::vector<nlohmann::json> all =
        test::read_json_lines(std::string(LINEFIT_TEST_DATA) + "/vectors/fit.jsonl");
    std::vector<nlohmann::json> sample;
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
    for (const nlohmann::json& c : sample_cases()) {
        SCOPED_TRACE(c.dump().substr(0, 120));
        std::string points;
        const auto xs = c.at("x_text").get<std::vector<std::string>>();
        const auto ys = c.at("y_text").get<std::vector<std::string>>();
        for (std::size_t i = 0; i < xs.size(); ++i)
            points += xs[i] + " " + ys[i] + "\n";
        test::TempDir dir;
        dir.write("points.dat", points);
        test::RunSetup setup;
        setup.input = "y\npoints.dat\n";
        setup.working_directory = dir.path();
        const test::RunResult run = test::run_program(setup);
        ASSERT_FALSE(run.timed_out);

        if (c.at("result").get<std::string>() == "ok") {
            EXPECT_TRUE(ends_with(run.output, c.at("count_line").get<std::string>() + "\r\n" +
                                                  c.at("intercept_line").get<std::string>() +
                                                  "\r\n" + c.at("slope_line").get<std::string>() +
                                                  "\r\n"))
                << run.output.substr(run.output.size() > 120 ? run.output.size() - 120 : 0);
            EXPECT_EQ(run.error, "");
            EXPECT_EQ(run.exit_status, 0);
        } else {
            EXPECT_TRUE(ends_with(run.output, c.at("count_line").get<std::string>() + "\r\n"));
            EXPECT_EQ(run.error, "\r\nrun-time error " + c.at("report").get<std::string>() +
                                     ": MATH\r\n- floating-point error: " +
                                     fault_text(c.at("fault").get<long long>()) + "\r\n");
            EXPECT_EQ(run.exit_status, c.at("exit_status").get<long long>());
        }
    }
}

}  // namespace
}  // namespace linefit
