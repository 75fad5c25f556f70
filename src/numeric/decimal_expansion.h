// The exact decimal expansion of a Real: its first 16 significant decimal digits, the 16th
// rounded to the nearest from the exact binary value, and its decimal exponent; or, for a
// value that is not finite, which one it is. The printed forms are built from it
// (runtime/values/printed_forms.h); nothing here knows a field or a width.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "numeric/real.h"

namespace linefit {

// The digits kept of a Real's exact decimal expansion.
inline constexpr int EXPANSION_DIGITS = 16;

// The decimal form of one Real: |x| = 0.d1d2d3... times 10 to the power `exponent`.
struct DecimalDigits {
    bool negative = false;  // set only for a negative finite nonzero value
    Integer exponent = 0;   // E; 0 for zero and for a value that is not finite
    // d1 d2 ... without trailing zeros, d1 not '0'; the single digit "0" for zero. One spare
    // place holds the digit a carry may add.
    std::array<char, EXPANSION_DIGITS + 1> digits{};
    std::uint8_t digit_count = 0;
    bool finite = true;
    std::string_view special{};  // "1#INF", "1#IND" or "1#QNAN" when not finite
};

// The first 16 significant digits of |x|, the 16th rounded to the nearest from the exact
// value; a remainder of exactly one half goes to the even 16th digit. A carry past the first
// digit gives "1" and E + 1. Throws MathFaultError{invalid} for a signalling NaN, which cannot
// be widened to the working precision.
DecimalDigits decimal_digits(Real x);

}  // namespace linefit
