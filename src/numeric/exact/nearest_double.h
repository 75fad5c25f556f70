// The double nearest to an exact rational number, or to the square root of one: each value is
// rounded once, to nearest with ties to even, anywhere in the range of doubles, subnormals
// included, and a value past the largest finite double is told apart instead of being turned
// into a number.
#pragma once

#include "numeric/exact/big_integer.h"

namespace linefit {

struct NearestDouble {
    double value = 0;       // the nearest double; a signed zero when the value rounds to zero
    bool overflow = false;  // the value rounds past the largest finite double (value is then
                            // an infinity of its sign)
};

// numerator / denominator; the denominator must be positive.
NearestDouble nearest_double(const BigInteger& numerator, const BigInteger& denominator);

// The square root of numerator / denominator; the numerator must not be negative and the
// denominator must be positive.
NearestDouble nearest_double_of_square_root(const BigInteger& numerator,
                                            const BigInteger& denominator);

}  // namespace linefit
