// The axes' round ticks: steps of 1, 2 or 5 times a power of ten between the axis's ends, no
// more intervals than asked for, and labels written to the step's place.
#include "batch/plot/plot_ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace linefit::batch {
namespace {

struct TickCase {
    const char* what;
    double low, high;
    int intervals;
    int multiple, exponent;  // the step expected
    std::vector<std::string> labels;
};

TEST(PlotTicks, RoundStepsAroundTheData) {
    const TickCase cases[] = {
        {"from zero", 0, 1000, 8, 2, 2, {"0", "200", "400", "600", "800", "1000"}},
        {"ends between ticks",
         0.2,
         998.9,
         8,
         1,
         2,
         {"100", "200", "300", "400", "500", "600", "700", "800", "900"}},
        {"across zero", -130, 2840, 8, 5, 2, {"0", "500", "1000", "1500", "2000", "2500"}},
        {"all negative", -7.5, -2.5, 5, 1, 0, {"-7", "-6", "-5", "-4", "-3"}},
        {"decimals",
         0.013,
         0.087,
         8,
         1,
         -2,
         {"0.02", "0.03", "0.04", "0.05", "0.06", "0.07", "0.08"}},
        {"one value", 1.2, 1.2, 8, 5, -2, {"1.10", "1.15", "1.20", "1.25", "1.30"}},
        {"zero alone", 0, 0, 4, 5, -1, {"-1.0", "-0.5", "0", "0.5", "1.0"}},
        {"symmetric residuals", -2.3, 2.3, 4, 1, 0, {"-2", "-1", "0", "1", "2"}},
        {"Unix seconds",
         1700000000,
         1700604800,
         8,
         1,
         5,
         {"1700000000", "1700100000", "1700200000", "1700300000", "1700400000", "1700500000",
          "1700600000"}},
        {"beyond ten digits", 3e12, 7e12, 4, 1, 12, {"3e+12", "4e+12", "5e+12", "6e+12", "7e+12"}},
        {"tiny", 1e-9, 4.5e-9, 5, 1, -9, {"1e-09", "2e-09", "3e-09", "4e-09"}},
        {"one interval", 3, 7, 1, 2, 0, {"4", "6"}},
    };
    for (const TickCase& c : cases) {
        const AxisTicks ticks(c.low, c.high, c.intervals);
        EXPECT_EQ(ticks.multiple(), c.multiple) << c.what;
        EXPECT_EQ(ticks.exponent(), c.exponent) << c.what;
        EXPECT_LE(ticks.low(), ticks.first()) << c.what;
        EXPECT_GE(ticks.high(), ticks.last()) << c.what;
        EXPECT_LE(ticks.count() - 1, c.intervals) << c.what;
        std::vector<std::string> labels;
        for (int i = 0; i < ticks.count(); ++i)
            labels.push_back(ticks.label(i));
        EXPECT_EQ(labels, c.labels) << c.what;
    }
}

// Values at the ends of the doubles' range, and values that are not a range at all, still
// give a few finite ticks.
TEST(PlotTicks, ExtremeRangesEnd) {
    const double cases[][2] = {{-1.7e308, 1.7e308}, {1e-320, 2e-320}, {5, 1}, {0, 1e300}};
    for (const auto& c : cases) {
        const AxisTicks ticks(c[0], c[1], 4);
        EXPECT_TRUE(std::isfinite(ticks.first()) && std::isfinite(ticks.last())) << c[0];
        EXPECT_GE(ticks.count(), 1) << c[0];
        EXPECT_LE(ticks.count(), 5) << c[0];
    }
}

}  // namespace
}  // namespace linefit::batch
