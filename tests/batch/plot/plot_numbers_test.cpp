// Numbers in a picture: coordinates to a hundredth, coefficients rounded to the place of their
// standard error's second digit, r² with enough digits to tell it from 1.
#include "batch/plot/plot_numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace linefit::batch {
namespace {

// Makes a Figure that holds a number, while a plain Figure{} stands for one that is missing; the
// tables need both, as an error of zero and no error at all are written differently. The tests
// compare whole texts, with signs and superscripts as UTF-8 bytes, and check the decimal exponents
// and powers of ten separately.
Figure value(double v) {
    return {FigureState::value, v};
}

TEST(PlotNumbers, Coordinates) {
    // Trailing zeros are dropped, and -0.001 rounds to a zero without a sign.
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
        // Literals are split after a hex escape where a digit follows, since the escape would
        // otherwise swallow that digit.
        const char* text;
    };
    // The error 0.00513 has its second digit in the fourth decimal, so 1.234567 becomes 1.2346. An
    // error of 345 takes neither number below whole units. A shared power follows the larger of
    // the two: -3e-9 with error 1.6e-8 is written in units of 1e-8, as 0.3 and 1.6.
    const Case cases[] = {
        {value(1.234567), value(0.00513),
         "1.2346 (\xC2\xB1"
         "0.0051)"},
        {value(-0.26232307377402947), value(0.2328182343011525),
         "\xE2\x88\x92"
         "0.26 (\xC2\xB1"
         "0.23)"},
        {value(2.5), value(0.01),
         "2.500 (\xC2\xB1"
         "0.010)"},
        {value(123456.7), value(345),
         "123457 (\xC2\xB1"
         "345)"},
        // Very large or small: one power of ten for both.
        {value(1.5e20), value(3.2e17),
         "(1.5000 \xC2\xB1 0.0032)\xC3\x97"
         "10\xC2\xB2\xE2\x81\xB0"},
        {value(4.2e-20), value(1.3e-22),
         "(4.200 \xC2\xB1 0.013)\xC3\x97"
         "10\xE2\x81\xBB\xC2\xB2\xE2\x81\xB0"},
        {value(1.6666666666666667e-06), value(1.6e-08),
         "(1.667 \xC2\xB1 0.016)\xC3\x97"
         "10\xE2\x81\xBB\xE2\x81\xB6"},
        {value(-3e-9), value(1.6e-08),
         "(\xE2\x88\x92"
         "0.3 \xC2\xB1 1.6)\xC3\x97"
         "10\xE2\x81\xBB\xE2\x81\xB8"},
        {value(2.0), value(0), "2"},  // a perfect fit
        {value(-0.5), value(0),
         "\xE2\x88\x92"
         "0.5"},
        {value(1.0 / 3), Figure{}, "0.333333"},  // two points: no error
        {Figure{}, Figure{}, "?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(figure_with_error(c.coefficient, c.error), c.text) << c.text;
}

TEST(PlotNumbers, RSquaredNeverRoundsUpToOne) {
    // Four decimals would turn 0.99999375 into 1.0000, so digits are added until two of the gap to
    // 1 show: 6.3e-6 needs seven decimals, 2.0e-8 needs nine.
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
    // The exponent rounds downwards and ignores the sign: 0.05 is 5 × 10^-2, so -2. The last row
    // is the smallest double above zero.
    const std::pair<double, int> cases[] = {
        {1, 0}, {9.99, 0}, {10, 1}, {0.05, -2}, {-3e-7, -7}, {1.7e308, 308}, {5e-324, -324},
    };
    for (const auto& [number, exponent] : cases)
        EXPECT_EQ(decimal_exponent(number), exponent) << number;
    // Compared exactly: the power must be the same double as the literal. 1e22 is the largest
    // power of ten a double holds without rounding.
    EXPECT_EQ(power_of_ten(-3), 0.001);
    EXPECT_EQ(power_of_ten(22), 1e22);
}

}  // namespace
}  // namespace linefit::batch
