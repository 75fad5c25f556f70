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
    std::string annotation = "";
};

#define MINUS "\xE2\x88\x92"  // U+2212
#define TIMES_TEN \
    "\xC3\x97"    \
    "10"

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
        {"all negative",
         -7.5,
         -2.5,
         5,
         1,
         0,
         {MINUS "7", MINUS "6", MINUS "5", MINUS "4", MINUS "3"}},
        {"decimals",
         0.013,
         0.087,
         8,
         1,
         -2,
         {"0.02", "0.03", "0.04", "0.05", "0.06", "0.07", "0.08"}},
        {"one value", 1.2, 1.2, 8, 5, -2, {"1.10", "1.15", "1.20", "1.25", "1.30"}},
        {"zero alone", 0, 0, 4, 5, -1, {MINUS "1.0", MINUS "0.5", "0", "0.5", "1.0"}},
        {"symmetric residuals", -2.3, 2.3, 4, 1, 0, {MINUS "2", MINUS "1", "0", "1", "2"}},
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
        EXPECT_EQ(ticks.annotation(), "") << c.what;
    }
}

// Ticks far from zero for their span leave their shared digits to an offset; labels still
// large or small after it are divided by a power of ten. The annotation names both, so that a
// label L stands for L × scale + offset.
TEST(PlotTicks, OffsetsAndScalesKeepLabelsShort) {
    const TickCase cases[] = {
        {"Unix seconds",
         1700000000,
         1700604800,
         8,
         1,
         5,
         {"0", "1", "2", "3", "4", "5", "6"},
         TIMES_TEN "\xE2\x81\xB5 +1.7" TIMES_TEN "\xE2\x81\xB9"},
        {"Unix seconds before 1970",
         -1700604800,
         -1700000000,
         8,
         1,
         5,
         {MINUS "6", MINUS "5", MINUS "4", MINUS "3", MINUS "2", MINUS "1", "0"},
         TIMES_TEN "\xE2\x81\xB5 " MINUS "1.7" TIMES_TEN "\xE2\x81\xB9"},
        {"across a round number",
         1699900000,
         1700500000,
         8,
         1,
         5,
         {"0.9", "1.0", "1.1", "1.2", "1.3", "1.4", "1.5"},
         TIMES_TEN "\xE2\x81\xB6 +1.699" TIMES_TEN "\xE2\x81\xB9"},
        {"a small offset",
         100.01,
         100.05,
         8,
         5,
         -3,
         {"0.010", "0.015", "0.020", "0.025", "0.030", "0.035", "0.040", "0.045", "0.050"},
         "+100"},
        {"beyond five digits",
         3e12,
         7e12,
         4,
         1,
         12,
         {"3", "4", "5", "6", "7"},
         TIMES_TEN "\xC2\xB9\xC2\xB2"},
        {"tiny",
         1e-9,
         4.5e-9,
         5,
         1,
         -9,
         {"1", "2", "3", "4"},
         TIMES_TEN "\xE2\x81\xBB\xE2\x81\xB9"},
        {"small slopes",
         -2.5e-6,
         1.1e-6,
         4,
         1,
         -6,
         {MINUS "2", MINUS "1", "0", "1"},
         TIMES_TEN "\xE2\x81\xBB\xE2\x81\xB6"},
    };
    for (const TickCase& c : cases) {
        const AxisTicks ticks(c.low, c.high, c.intervals);
        EXPECT_EQ(ticks.multiple(), c.multiple) << c.what;
        EXPECT_EQ(ticks.exponent(), c.exponent) << c.what;
        std::vector<std::string> labels;
        for (int i = 0; i < ticks.count(); ++i)
            labels.push_back(ticks.label(i));
        EXPECT_EQ(labels, c.labels) << c.what;
        EXPECT_EQ(ticks.annotation(), c.annotation) << c.what;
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
