// Numbers in a picture: coordinates to a hundredth, coefficients rounded to the place of their
// standard error's second digit, r² with enough digits to tell it from 1.
#include "batch/plot/plot_numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace linefit::batch {
namespace {

Figure value(double v) {
    return {FigureState::value, v};
}

TEST(PlotNumbers, Coordinates) {
    const std::pair<double, const char*> cases[] = {
        {12.5, "12.5"},     {100, "100"},     {3.14159, "3.14"}, {-0.001, "0"},
        {-2.6751, "-2.68"}, {0.0051, "0.01"}, {719.999, "720"},  {-40, "-40"},
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(coordinate_text(number), text) << number;
}

TEST(PlotNumbers, CoefficientsWithTheirErrors) {
    struct Case {
        Figure coefficient, error;
        const char* text;
    };
    const Case cases[] = {
        {value(1.234567), value(0.00513),
         "1.2346 (\xC2\xB1"
         "0.0051)"},
        {value(-0.26232307377402947), value(0.2328182343011525),
         "-0.26 (\xC2\xB1"
         "0.23)"},
        {value(2.5), value(0.01),
         "2.500 (\xC2\xB1"
         "0.010)"},
        {value(123456.7), value(345),
         "123457 (\xC2\xB1"
         "345)"},
        {value(1.5e20), value(3.2e17),
         "1.5000e+20 (\xC2\xB1"
         "3.2e+17)"},
        {value(4.2e-20), value(1.3e-22),
         "4.200e-20 (\xC2\xB1"
         "1.3e-22)"},
        {value(2.0), value(0), "2"},             // a perfect fit
        {value(1.0 / 3), Figure{}, "0.333333"},  // two points: no error
        {Figure{}, Figure{}, "?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(figure_with_error(c.coefficient, c.error), c.text) << c.text;
}

TEST(PlotNumbers, RSquaredNeverRoundsUpToOne) {
    const std::pair<double, const char*> cases[] = {
        {0.9770992021584823, "0.9771"},
        {1, "1.0000"},
        {0, "0.0000"},
        {0.9999937458837117, "0.9999937"},
        {0.99999998, "0.999999980"},
    };
    for (const auto& [r2, text] : cases)
        EXPECT_EQ(r2_text(r2), text) << r2;
}

TEST(PlotNumbers, DecimalExponents) {
    const std::pair<double, int> cases[] = {
        {1, 0}, {9.99, 0}, {10, 1}, {0.05, -2}, {-3e-7, -7}, {1.7e308, 308}, {5e-324, -324},
    };
    for (const auto& [number, exponent] : cases)
        EXPECT_EQ(decimal_exponent(number), exponent) << number;
    EXPECT_EQ(power_of_ten(-3), 0.001);
    EXPECT_EQ(power_of_ten(22), 1e22);
}

}  // namespace
}  // namespace linefit::batch
