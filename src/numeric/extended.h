// Extended: the working format of every floating-point expression, our own model of the
// 80-bit extended format (sign, 15-bit biased exponent, 64-bit significand with an explicit
// leading bit). Every operation rounds its exact result to nearest, ties to even, and reports
// the IEEE exceptions it raised in FpFlags; nothing here depends on the host's long double.
#pragma once

#include <cstdint>

#include "numeric/fp_flags.h"
#include "numeric/real.h"

namespace linefit {

struct Extended {
    static constexpr int EXPONENT_BIAS = 16383;
    static constexpr int EXPONENT_MAX = 0x7FFF;  // all ones: infinity or NaN

    bool negative = false;
    std::uint16_t exponent = 0;     // biased; 0 with significand 0 is zero, 0 otherwise denormal
    std::uint64_t significand = 0;  // bit 63 is the explicit leading bit

    friend bool operator==(const Extended&, const Extended&) = default;
};

// Exact widenings.
Extended extended_from_real(Real x, FpFlags& flags);  // a signalling NaN raises fp_invalid
Extended extended_from_double(double x, FpFlags& flags);
Extended extended_from_integer(std::int64_t n);
Extended extended_from_unsigned(std::uint64_t n);

// Arithmetic, each rounded once to nearest, ties to even.
Extended extended_add(Extended a, Extended b, FpFlags& flags);
Extended extended_subtract(Extended a, Extended b, FpFlags& flags);
Extended extended_multiply(Extended a, Extended b, FpFlags& flags);
Extended extended_divide(Extended a, Extended b, FpFlags& flags);

// Narrowing stores: nearest, ties to even, gradual underflow; a magnitude past the format's
// largest finite value after rounding gives an infinity and raises fp_overflow.
double extended_to_double(Extended x, FpFlags& flags);
Real extended_to_real(Extended x, FpFlags& flags);

}  // namespace linefit
