// Sums stored into a Real: a + b, or a * b + c, computed in Extended and stored, that is
// rounded first to 64 significant bits and then to 24. These are the running sums of the
// line fit, done once per point and term, so they take a short way whenever it gives the same
// bits: when the exact result fits a double, the first rounding changes nothing, and a
// double's own rounding to Real is the one rounding left. Otherwise they go through Extended.
// The short way is inline, so that the fit's loop pays no call for it.
#pragma once

#include <limits>

#include "numeric/extended.h"
#include "numeric/real.h"

namespace linefit {

// The flags that end a run (invalid, divide by zero, overflow) are those of the two steps; the
// silent ones (underflow, inexact) may be left out on the short way.

// The general way: the operands widened to Extended, the operation rounded there, the result
// stored.
Real extended_sum(Real a, Real b, FpFlags& flags);
Real extended_product_sum(Real a, Real b, Real c, FpFlags& flags);

namespace short_sums {

// True when a + b, with a and b doubles, is exactly the double `sum` (Knuth's two-sum: the
// rounding error of the addition, itself exact, is zero). False for NaNs and infinities.
inline bool exact_sum(double a, double b, double sum) {
    const double b_part = sum - a;
    const double a_part = sum - b_part;
    const double error = (a - a_part) + (b - b_part);
    return error == 0.0;
}

// The store of an exact value held in a double: the only rounding is the double's to a Real,
// nearest and ties to even with gradual underflow, as the hardware does it; past the largest
// Real the store overflows to an infinity.
inline Real store_exact(double exact, FpFlags& flags) {
    const Real result = static_cast<Real>(exact);
    if (static_cast<double>(result) != exact) {
        flags |= fp_inexact;
        if (result == std::numeric_limits<Real>::infinity() ||
            result == -std::numeric_limits<Real>::infinity()) {
            flags |= fp_overflow;
        }
    }
    return result;
}

}  // namespace short_sums

// The Real that Extended a + b gives when stored.
inline Real real_sum(Real a, Real b, FpFlags& flags) {
    const double wide_a = a;
    const double wide_b = b;
    const double sum = wide_a + wide_b;
    if (short_sums::exact_sum(wide_a, wide_b, sum)) return short_sums::store_exact(sum, flags);
    return extended_sum(a, b, flags);
}

// The Real that Extended (a * b) + c gives when stored (the product is exact in Extended).
inline Real real_product_sum(Real a, Real b, Real c, FpFlags& flags) {
    // Two 24-bit significands make at most 48 bits: the product is exact in a double, and its
    // exponent stays far inside a double's range.
    const double product = static_cast<double>(a) * static_cast<double>(b);
    const double wide_c = c;
    const double sum = product + wide_c;
    if (short_sums::exact_sum(product, wide_c, sum)) return short_sums::store_exact(sum, flags);
    return extended_product_sum(a, b, c, flags);
}

}  // namespace linefit
