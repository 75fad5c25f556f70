// The sample of points to draw: bounded, holding the extremes, and the same whichever order
// the points come in.
#include "batch/plot/plot_sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace linefit::batch {
namespace {

// A point of line i: a slow climb with a few far outliers.
PlotPoint point_of(std::uint64_t line) {
    const double x = static_cast<double>(line % 997) * 0.5;
    const double y = 3 * x + static_cast<double>(line % 13) - (line == 77777 ? 5000 : 0);
    return {line, x, y};
}

void add_lines(PlotSample& sample, std::uint64_t from, std::uint64_t to) {
    for (std::uint64_t line = from; line < to; ++line) {
        const PlotPoint p = point_of(line);
        sample.add(p.line, p.x, p.y);
    }
}

bool same_points(const std::vector<PlotPoint>& a, const std::vector<PlotPoint>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const PlotPoint& p, const PlotPoint& q) {
                          return p.line == q.line && p.x == q.x && p.y == q.y;
                      });
}

TEST(PlotSample, KeepsAtMostItsCapacityAndTheExtremes) {
    PlotSample sample(100);
    add_lines(sample, 1, 100001);
    const std::vector<PlotPoint> points = sample.points();
    EXPECT_EQ(sample.count(), 100000u);
    EXPECT_GE(points.size(), 100u);
    EXPECT_LE(points.size(), 104u);  // the sample and the four extremes' holders
    EXPECT_TRUE(
        std::is_sorted(points.begin(), points.end(),
                       [](const PlotPoint& a, const PlotPoint& b) { return a.line < b.line; }));
    EXPECT_EQ(sample.min_x(), 0);
    EXPECT_EQ(sample.max_x(), 498);
    EXPECT_EQ(sample.min_y(), 3 * point_of(77777).x + 77777 % 13 - 5000);
    // The outlier is drawn, though the sample may not have picked it.
    EXPECT_TRUE(std::any_of(points.begin(), points.end(),
                            [](const PlotPoint& p) { return p.line == 77777; }));
}

TEST(PlotSample, FewPointsAreAllKept) {
    PlotSample sample;
    add_lines(sample, 1, 37);
    EXPECT_EQ(sample.points().size(), 36u);
    EXPECT_TRUE(PlotSample().points().empty());
}

// The same points added in another order (parts of the input in any order, one part's lines
// backwards) are the same sample.
TEST(PlotSample, TheSameWhicheverOrderPointsArrive) {
    PlotSample whole(500);
    add_lines(whole, 1, 50001);

    const std::uint64_t cuts[] = {1, 7, 12345, 12346, 30000, 50001};
    PlotSample reordered(500);
    for (std::size_t i = std::size(cuts) - 1; i-- > 0;) {
        if (i == 2) {
            for (std::uint64_t line = cuts[i + 1]; line-- > cuts[i];) {
                const PlotPoint p = point_of(line);
                reordered.add(p.line, p.x, p.y);
            }
        } else {
            add_lines(reordered, cuts[i], cuts[i + 1]);
        }
    }
    EXPECT_EQ(reordered.count(), whole.count());
    EXPECT_TRUE(same_points(reordered.points(), whole.points()));
    EXPECT_EQ(reordered.min_y(), whole.min_y());
    EXPECT_EQ(reordered.max_y(), whole.max_y());
}

// Ties at an extreme go to the earliest line, whatever the order of arrival.
TEST(PlotSample, TiedExtremesGoToTheEarliestLine) {
    PlotSample late_first(0);
    late_first.add(9, 1, 5);
    late_first.add(4, 1, 5);
    PlotSample early_first(0);
    early_first.add(4, 1, 5);
    early_first.add(9, 1, 5);
    for (const PlotSample* sample : {&late_first, &early_first}) {
        const std::vector<PlotPoint> points = sample->points();
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0].line, 4u);
    }
}

}  // namespace
}  // namespace linefit::batch
