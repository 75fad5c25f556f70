// Numbers as a picture writes them: coordinates, tick labels and the fit's figures rounded for
// a reader. Every text comes from std::to_chars, which is exact and knows no locale, so a
// picture has the same bytes on every machine.
#pragma once

#include <string>

#include "numeric/exact/exact_fit.h"

namespace linefit::batch {

// The exponent of the leading decimal digit of a finite, nonzero value (of its shortest text:
// 9.99e-6 gives -6, 1e-5 gives -5).
int decimal_exponent(double value);

// 10^exponent in doubles, exact from 10^-22 to 10^22 and made by the same products elsewhere.
double power_of_ten(int exponent);

// value with `decimals` digits after the point (none: no point).
std::string fixed_text(double value, int decimals);

// value with `digits` digits after the leading one and an exponent: 2.5e+09.
std::string scientific_text(double value, int digits);

// A number's text for a reader: its leading '-' the true minus sign, U+2212 ("−2.5").
std::string with_minus_sign(std::string text);

// A power of ten as a factor, its exponent in superscript digits: "×10⁻⁶".
std::string power_of_ten_text(int exponent);

// A coordinate in the picture: to a hundredth of a pixel, without trailing zeros ("12.5",
// "-3", never "-0").
std::string coordinate_text(double value);

// A coefficient and its standard error, for a reader: the error to two significant digits and
// the coefficient to the same place, so that no digit is shown that the error does not
// justify: "1.2341 (±0.0051)". Very large or small ones share a power of ten instead of an
// exponent each: "(1.667 ± 0.016)×10⁻⁶". Six significant digits alone where there is no error
// or it is zero. A negative coefficient has the true minus sign.
std::string figure_with_error(const Figure& value, const Figure& error);

// r² with four decimals, or as many more as keep a value below 1 from showing as 1.
std::string r2_text(double r2);

}  // namespace linefit::batch
