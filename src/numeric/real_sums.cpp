// Sums stored into a Real, with a short way for exact double sums.
#include "numeric/real_sums.h"

#include <limits>

namespace linefit {

namespace {

// True when a + b, with a and b doubles, is exactly the double `sum` (Knuth's two-sum: the
// rounding error of the addition, itself exact, is zero). False for NaNs and infinities.
bool exact_sum(double a, double b, double sum) {
    const double b_part = sum - a;
    const double a_part = sum - b_part;
    const double error = (a - a_part) + (b - b_part);
    return error == 0.0;
}

// The store of an exact value held in a double: the only rounding is the double's to a Real,
// nearest and ties to even with gradual underflow, as the hardware does it; past the largest
// Real the store overflows to an infinity.
Real store_exact(double exact, FpFlags& flags) {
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

Real store_extended(Extended x, FpFlags& flags) {
    return extended_to_real(x, flags);
}

}  // namespace

Real real_sum(Real a, Real b, FpFlags& flags) {
    const double wide_a = a;
    const double wide_b = b;
    const double sum = wide_a + wide_b;
    if (exact_sum(wide_a, wide_b, sum)) return store_exact(sum, flags);
    const Extended x = extended_from_real(a, flags);
    const Extended y = extended_from_real(b, flags);
    return store_extended(extended_add(x, y, flags), flags);
}

Real real_product_sum(Real a, Real b, Real c, FpFlags& flags) {
    // Two 24-bit significands make at most 48 bits: the product is exact in a double, and its
    // exponent stays far inside a double's range.
    const double product = static_cast<double>(a) * static_cast<double>(b);
    const double wide_c = c;
    const double sum = product + wide_c;
    if (exact_sum(product, wide_c, sum)) return store_exact(sum, flags);
    const Extended x = extended_from_real(a, flags);
    const Extended y = extended_from_real(b, flags);
    const Extended z = extended_from_real(c, flags);
    return store_extended(extended_add(extended_multiply(x, y, flags), z, flags), flags);
}

}  // namespace linefit
