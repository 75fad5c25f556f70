// Sums stored into a Real: a + b, or a * b + c, computed in Extended and stored, that is
// rounded first to 64 significant bits and then to 24. These are the running sums of the
// line fit, done once per point and term, so they take a short way whenever it gives the same
// bits and the same run-ending flags: the exact result held as a pair of doubles, and the two
// roundings decided on the pair's bits. Only a result whose double part lies exactly on a
// midpoint between two Reals, with something left below it, goes through Extended (the
// general way), as do non-finite operands. The short way is inline, so that the fit's loop
// pays no call for it; the general way is the reference, and a test, the fit's fuzz target
// and tools/real_sums_check hold the two together.
#pragma once

#include <cstdint>

#include "numeric/extended.h"
#include "numeric/real.h"

namespace linefit {

// The flags that end a run (invalid, divide by zero, overflow) are those of the two steps; the
// silent ones (underflow, inexact) are left out on the short way.

// The general way: the operands widened to Extended, the operation rounded there, the result
// stored.
Real extended_sum(Real a, Real b, FpFlags& flags);
Real extended_product_sum(Real a, Real b, Real c, FpFlags& flags);

namespace short_sums {

// An exact value as the sum of two doubles: high is the value rounded to a double, low what
// that rounding left out (so |low| is at most half a unit in the last place of high).
struct DoublePair {
    double high;
    double low;
};

// a + b exactly (Knuth's two-sum): six operations, exact for finite a and b whenever a + b
// does not overflow, whatever their order of magnitude, subnormals included. An infinite or
// NaN operand makes high infinite or NaN.
inline DoublePair exact_sum(double a, double b) {
    const double high = a + b;
    const double b_part = high - a;
    const double a_part = high - b_part;
    return {high, (a - a_part) + (b - b_part)};
}

// Double fields of high: 897 is the biased exponent of 2^-126, where Real's normal range
// begins, and 873 that of 2^-150, the smallest midpoint between two Reals.
inline constexpr unsigned FIELD_REAL_NORMAL = 1023 - 126;
inline constexpr unsigned FIELD_SMALLEST_MIDPOINT = 1023 - 150;
inline constexpr unsigned FIELD_NOT_FINITE = 0x7FF;
inline constexpr int REAL_DROPPED_BITS = 52 - 23;  // a double's fraction bits a Real drops
inline constexpr std::uint32_t REAL_MAGNITUDE = 0x7FFFFFFF;
inline constexpr std::uint32_t REAL_INFINITY = 0x7F800000;

// True when the double x (finite, nonzero) is a midpoint between two adjacent Reals, that is
// the bits of its significand that a store to Real drops are exactly one half of the Real's
// last place: 29 bits in Real's normal range, and below it as many more as x lies binades
// below 2^-126, since the subnormal Reals are multiples of 2^-149.
inline bool is_real_midpoint(std::uint64_t bits, unsigned field) {
    if (field >= FIELD_REAL_NORMAL) {
        constexpr std::uint64_t DROPPED = (std::uint64_t{1} << REAL_DROPPED_BITS) - 1;
        return (bits & DROPPED) == std::uint64_t{1} << (REAL_DROPPED_BITS - 1);
    }
    if (field < FIELD_SMALLEST_MIDPOINT) return false;  // below 2^-150: under every midpoint
    // 30 to 53 bits, the leading one included at 2^-150.
    const int dropped = REAL_DROPPED_BITS + static_cast<int>(FIELD_REAL_NORMAL - field);
    const std::uint64_t significand =
        (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const std::uint64_t mask = (std::uint64_t{1} << dropped) - 1;
    return (significand & mask) == std::uint64_t{1} << (dropped - 1);
}

// The store of an exact value s = high + low that Extended rounds to 64 bits and then to a
// Real, when that can be told from the pair: true with the Real, false when the general way
// must decide (result untouched).
//
// Why the double's own rounding to Real gives the bits of the two roundings. Let E be s
// rounded to 64 bits and m any midpoint between two adjacent Reals (the overflow threshold
// is the midpoint above the largest Real). Every Real and every m near s lies on the grids
// of both Extended and double at s's magnitude: each has at most 25 significant bits and
// stands at 2^-150 or above, and s, a sum of Reals or of a product of two Reals and a Real,
// is 0 or at least 2^-298, normal in both formats. A rounding is monotone and leaves its
// grid's points in place, so E lies on s's side of every m, or on m itself; and E = m only
// when s lies within half a unit of Extended of m, and then high, s rounded to a double, is
// m as well (half a unit of Extended is 2^-11 of half a unit of a double). So:
//   1. high is not a midpoint: neither s nor E is one, and s, E and high all lie strictly
//      between the same two adjacent midpoints, so E and high round to the Real that s
//      rounds to; high's conversion to Real (nearest, ties to even, gradual underflow,
//      infinity past the threshold) is that Real.
//   2. high is a midpoint and low is 0: s = E = high, a tie, which the conversion breaks.
//   3. high is a midpoint and low is not 0: E is either m (low within half a unit of
//      Extended) or the next value on low's side, and the Real differs; the general way
//      decides. One pattern in 2^29 of high.
// A sum of finite values neither overflows nor is invalid in Extended; only the store can
// overflow, and it does exactly when the Real is infinite. A non-finite high (an infinite or
// NaN operand) goes the general way, which raises what such operands raise.
inline bool store_exact_pair(DoublePair s, Real& result, FpFlags& flags) {
    const std::uint64_t bits = double_bits(s.high);
    const auto field = static_cast<unsigned>(bits >> 52) & FIELD_NOT_FINITE;
    if (field == FIELD_NOT_FINITE) return false;
    if (s.low != 0.0 && is_real_midpoint(bits, field)) return false;
    result = static_cast<Real>(s.high);
    if ((real_bits(result) & REAL_MAGNITUDE) == REAL_INFINITY) flags |= fp_overflow | fp_inexact;
    return true;
}

}  // namespace short_sums

// The Real that Extended a + b gives when stored.
inline Real real_sum(Real a, Real b, FpFlags& flags) {
    Real result;
    if (short_sums::store_exact_pair(short_sums::exact_sum(a, b), result, flags)) return result;
    return extended_sum(a, b, flags);
}

// The Real that Extended (a * b) + c gives when stored (the product is exact in Extended).
inline Real real_product_sum(Real a, Real b, Real c, FpFlags& flags) {
    // Two 24-bit significands make at most 48 bits: the product is exact in a double, and its
    // exponent stays far inside a double's normal range.
    const double product = static_cast<double>(a) * static_cast<double>(b);
    Real result;
    if (short_sums::store_exact_pair(short_sums::exact_sum(product, c), result, flags)) {
        return result;
    }
    return extended_product_sum(a, b, c, flags);
}

}  // namespace linefit
