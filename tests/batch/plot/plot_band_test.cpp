// The band about a picture's line: the quantile of Student's t it is drawn with, to six
// digits, against a reference computed to 30 digits (mpmath's regularised incomplete beta),
// and the band's width from the fit's figures.
#include "batch/plot/plot_band.h"

#include <gtest/gtest.h>

#include <cmath>

namespace linefit::batch {
namespace {

TEST(PlotBand, QuantilesToSixDigits) {
    struct Case {
        double level;
        std::uint64_t df;
        double quantile;
    };
    // From the series (df up to 200) and from the expansion about the normal (beyond).
    const Case cases[] = {
        {0.95, 1, 12.7062},     {0.95, 2, 4.30265},       {0.95, 3, 3.18245},  {0.95, 10, 2.22814},
        {0.95, 30, 2.04227},    {0.95, 199, 1.97196},     {0.95, 200, 1.9719}, {0.95, 201, 1.97184},
        {0.95, 1000, 1.96234},  {0.95, 1000000, 1.95997}, {0.5, 1, 1},         {0.99, 5, 4.03214},
        {0.999999, 4, 49.4586}, {0.999999, 300, 4.99512},
    };
    for (const Case& c : cases)
        EXPECT_EQ(band_quantile(c.level, c.df), c.quantile) << c.level << " " << c.df;
}

Figure value(double v) {
    return {FigureState::value, v};
}

TEST(PlotBand, NarrowestAtTheMeanOfX) {
    FitFigures figures;
    figures.outcome = FitOutcome::fitted;
    figures.mean_x = value(3);
    figures.resid_sd = value(0.5);
    figures.se_slope = value(0.1);
    const std::optional<MeanBand> band = MeanBand::of(figures, 12, 0.95);
    ASSERT_TRUE(band.has_value());
    // q √(s²/n + se_b² (x − x̄)²), q = 2.22814 for 10 degrees of freedom.
    EXPECT_DOUBLE_EQ(band->half_width(3), 2.22814 * std::sqrt(0.25 / 12));
    EXPECT_DOUBLE_EQ(band->half_width(8), 2.22814 * std::sqrt(0.25 / 12 + 0.01 * 25));
    EXPECT_DOUBLE_EQ(band->half_width(-2), band->half_width(8));

    // No band without standard errors (two points) or with a line through every point.
    EXPECT_FALSE(MeanBand::of(figures, 2, 0.95).has_value());
    figures.resid_sd = value(0);
    EXPECT_FALSE(MeanBand::of(figures, 12, 0.95).has_value());
    figures.resid_sd = Figure{};
    EXPECT_FALSE(MeanBand::of(figures, 12, 0.95).has_value());
}

}  // namespace
}  // namespace linefit::batch
