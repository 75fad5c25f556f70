// Numbers in a picture.
#include "batch/plot/plot_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace linefit::batch {

namespace {

constexpr double EXACT_POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int MOST_EXACT_POWER = 22;

// Beyond these a fixed text grows long and a scientific one reads better.
constexpr double LARGEST_FIXED = 1e15;
constexpr int MOST_DECIMALS = 12;
// A small number with many decimals (0.000003815) reads better in scientific form too.
constexpr int MANY_DECIMALS = 6;
constexpr double SMALL_FIXED = 1e-3;

std::string chars_text(double value, std::chars_format format, int precision) {
    char text[400];  // the longest fixed text of a double, 1e308 with 12 decimals, fits
    const auto written = std::to_chars(text, text + sizeof text, value, format, precision);
    return std::string(text, written.ptr);
}

constexpr char MINUS[] = "\xE2\x88\x92";   // U+2212
constexpr char PLUS_MINUS[] = "\xC2\xB1";  // U+00B1
constexpr char TIMES_TEN[] =
    "\xC3\x97"
    "10";  // U+00D7 and 10
// The superscript digits 0 to 9 and minus, in UTF-8.
constexpr const char* SUPERSCRIPTS[] = {
    "\xE2\x81\xB0", "\xC2\xB9",     "\xC2\xB2",     "\xC2\xB3",     "\xE2\x81\xB4",
    "\xE2\x81\xB5", "\xE2\x81\xB6", "\xE2\x81\xB7", "\xE2\x81\xB8", "\xE2\x81\xB9"};
constexpr char SUPERSCRIPT_MINUS[] = "\xE2\x81\xBB";  // U+207B

// A number and its error sharing one power of ten, that of the larger:
// "(1.667 ± 0.016)×10⁻⁶", both to the place of the error's second digit.
std::string scaled_with_error(double value, double error) {
    const int power =
        std::max(value == 0 ? INT32_MIN : decimal_exponent(value), decimal_exponent(error));
    const int decimals = std::clamp(power - (decimal_exponent(error) - 1), 0, 16);
    const double scale = power_of_ten(power);
    return "(" + with_minus_sign(fixed_text(value / scale, decimals)) + " " + PLUS_MINUS + " " +
           fixed_text(error / scale, decimals) + ")" + power_of_ten_text(power);
}

}  // namespace

int decimal_exponent(double value) {
    char text[32];
    const auto written =
        std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific);
    const char* e = std::find(text, written.ptr, 'e');
    int exponent = 0;
    if (e != written.ptr) std::from_chars(e + (e[1] == '+' ? 2 : 1), written.ptr, exponent);
    return exponent;
}

double power_of_ten(int exponent) {
    // Negative powers are made by division, so that they reach the subnormals too.
    double power = 1;
    int left = std::abs(exponent);
    while (left > MOST_EXACT_POWER) {
        power = exponent < 0 ? power / EXACT_POWERS[MOST_EXACT_POWER]
                             : power * EXACT_POWERS[MOST_EXACT_POWER];
        left -= MOST_EXACT_POWER;
    }
    return exponent < 0 ? power / EXACT_POWERS[left] : power * EXACT_POWERS[left];
}

std::string fixed_text(double value, int decimals) {
    return chars_text(value, std::chars_format::fixed, decimals);
}

std::string scientific_text(double value, int digits) {
    return chars_text(value, std::chars_format::scientific, digits);
}

std::string with_minus_sign(std::string text) {
    if (!text.empty() && text.front() == '-') text.replace(0, 1, MINUS);
    return text;
}

std::string power_of_ten_text(int exponent) {
    std::string text = TIMES_TEN;
    if (exponent < 0) text += SUPERSCRIPT_MINUS;
    for (const char digit :
         std::to_string(exponent < 0 ? -static_cast<long>(exponent) : static_cast<long>(exponent)))
        text += SUPERSCRIPTS[digit - '0'];
    return text;
}

std::string coordinate_text(double value) {
    double hundredths = std::round(value * 100) / 100;
    if (hundredths == 0) hundredths = 0;  // no "-0"
    std::string text = fixed_text(hundredths, 2);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

std::string figure_with_error(const Figure& value, const Figure& error) {
    if (value.state != FigureState::value) return "?";
    if (error.state != FigureState::value || error.value == 0) {
        return with_minus_sign(chars_text(value.value, std::chars_format::general, 6));
    }
    // The error's second significant digit sets the place both are rounded to.
    const int place = decimal_exponent(error.value) - 1;
    const int decimals = std::max(0, -place);
    const double size = std::fabs(value.value);
    if (size >= LARGEST_FIXED || decimals > MOST_DECIMALS ||
        (decimals > MANY_DECIMALS && size < SMALL_FIXED)) {
        return scaled_with_error(value.value, error.value);
    }
    return with_minus_sign(fixed_text(value.value, decimals)) + " (" + PLUS_MINUS +
           fixed_text(error.value, decimals) + ")";
}

std::string r2_text(double r2) {
    int decimals = 4;
    if (r2 < 1 && r2 > 0.9999) decimals = std::min(17, 1 - decimal_exponent(1 - r2));
    return fixed_text(r2, decimals);
}

}  // namespace linefit::batch
