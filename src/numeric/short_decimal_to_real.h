// The second stage of number conversion, the short way: for the usual numbers of a data file,
// one double operation that provably lands on the Real the general way (decimal_to_real.h)
// gives, so that the chain of roundings in Extended is taken only where it could differ.
// Inline, so that a conversion pays no call for it. A test, the conversion fuzz target and
// tools/convert_short_way_check hold it against the general way.
#pragma once

#include <cstdint>

#include "numeric/decimal_text.h"
#include "numeric/real.h"

namespace linefit {

namespace short_way {

// 10^0 .. 10^22: each exact in a double (5^22 < 2^53).
inline constexpr double EXACT_POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr int MAX_EXACT_POWER = 22;
inline constexpr std::uint64_t MAX_EXACT_DIGITS = std::uint64_t{1} << 53;

// With digits below 2^53 and a power of ten from 10^-22 to 10^22, every quotient or product
// lies between 2^-126 and 2^127: in the normal range of Real, far from the range bound.
static_assert(9007199254740992.0 * 1e22 < 1.7014118346046923e38 &&  // 2^53 * 10^22 < 2^127
                  1e-22 > 1.1754943508222875e-38,                   // 10^-22 > 2^-126
              "the short way's results must lie in the normal range of Real");

}  // namespace short_way

// The short way: the Real of a decimal number, with the same bits as decimal_to_real, when its
// digits are below 2^53 and its exponent between -22 and 22 (the usual texts of a data file):
// one correctly rounded double, rounded to a Real, unless that double lies so near a midpoint
// between two Reals that the general way's roundings could fall on the other side. Returns
// false, leaving `result` as it was, for every value it does not settle (zero among them).
inline bool short_decimal_to_real(const DecimalNumber& number, Real& result) {
    using namespace short_way;
    const bool negative = number.negative;
    const std::uint64_t digits = number.digits;
    const int exponent = number.exponent;
    // 1. digits * 10^exponent as one correctly rounded double q: digits and the power are
    //    both exact in a double, so a single multiplication or division rounds once.
    if (digits == 0 || digits >= MAX_EXACT_DIGITS || exponent < -MAX_EXACT_POWER ||
        exponent > MAX_EXACT_POWER) {
        return false;
    }
    const auto wide_digits = static_cast<double>(digits);
    const double q = exponent < 0 ? wide_digits / EXACT_POWERS_OF_TEN[-exponent]
                                  : wide_digits * EXACT_POWERS_OF_TEN[exponent];

    // 2. The 29 bits of q below a Real's precision: q lies in the normal range of Real
    //    (static_assert above), so these are the bits a rounding to Real drops, and
    //    HALFWAY is a midpoint between two Reals. Within two units of a double (u) of it, the
    //    general way decides.
    //
    //    Why nowhere else: let x be the exact value. |q - x| <= u/2 (u/2 + u/2^11 where a
    //    double result is itself rounded from 80 bits). The general way multiplies M (exact
    //    in Extended) by at most two stored powers (|k| < 64 here), each within 2^-64 of
    //    the exact power, and rounds each product to 64 bits: its Extended y lies within
    //    4.001 * 2^-64 * x of x, under u/2^8, since x < 2^53 u. The double v nearest y lies
    //    within u/2 of y, or within u where y has passed into the next binade, which
    //    happens only next to a power of two, where no midpoint is near. So x, y and v all
    //    lie within 1.51 u of q, and when q is 3 u or more from every midpoint between two
    //    Reals, all three round to the same Real, ties never arising. No range failure is
    //    possible (v is far below B), and v is normal as a double and as a Real.
    constexpr std::uint64_t DROPPED_MASK = (std::uint64_t{1} << 29) - 1;
    constexpr std::uint64_t HALFWAY = std::uint64_t{1} << 28;
    constexpr std::uint64_t NEAR = 2;  // within NEAR units of HALFWAY is too close to tell
    const std::uint64_t bits = double_bits(q);
    const std::uint64_t dropped = bits & DROPPED_MASK;
    if (dropped - (HALFWAY - NEAR) <= 2 * NEAR) return false;

    // 3. Round to a Real on the bits: q is positive, and its top 34 bits are its exponent
    //    and the 23 fraction bits a Real keeps; rebias the exponent (the result fits 31 bits)
    //    and round up above the midpoint (a carry runs into the exponent, as it should).
    constexpr std::uint64_t REBIAS = std::uint64_t{1023 - 127} << 23;
    const auto kept = static_cast<std::uint32_t>((bits >> 29) - REBIAS);
    const std::uint32_t real = kept + (dropped > HALFWAY ? 1 : 0);
    result = real_from_bits(negative ? real | 0x80000000u : real);
    return true;
}

}  // namespace linefit
