// The second stage of number conversion, the general way: a decimal number to the Real the
// program takes for it, formed by fixed steps so that every machine gives the same bits. The
// significant digits, padded to 18 (M), are multiplied in Extended by stored powers of ten for
// the exponent (k), the product is rounded to a double, checked against the range bound, and
// rounded to a Real with gradual underflow. Exact first: this is the reference, and the short
// way (short_decimal_to_real.h) stands in for it only where it gives the same bits.
#pragma once

#include <cstdint>

#include "numeric/decimal_text.h"
#include "numeric/number_failure.h"
#include "numeric/real.h"

namespace linefit {

// Where k is held before it is applied: beyond these, any 18-digit M already gives an
// infinity or a zero as a double, and the stored powers reach no further.
inline constexpr int MIN_DECIMAL_EXPONENT = -346;
inline constexpr int MAX_DECIMAL_EXPONENT = 314;

// The value (-1)^negative * significand * 10^exponent, in the form the general way scales.
struct ScaledDecimal {
    bool negative = false;
    std::uint64_t significand = 0;  // M: 0, or exactly 18 digits (10^17 <= M < 10^18)
    int exponent = 0;               // k, held to MIN_DECIMAL_EXPONENT..MAX_DECIMAL_EXPONENT
};

// M and k of a decimal number: its digits padded with zeros to 18, the exponent lowered by
// as much and held to its range. A number without significant digits is +0 (M 0, k 0),
// whatever its sign.
ScaledDecimal scale_decimal(const DecimalNumber& number);

// The Real that M * 10^k stands for. Fails with real_overflow beyond B, the largest Real plus
// one unit in the last place of a double, and then leaves `result` as it was.
NumberFailure scaled_decimal_to_real(const ScaledDecimal& number, Real& result);

// Both steps: the Real a decimal number stands for, by the general way.
inline NumberFailure decimal_to_real(const DecimalNumber& number, Real& result) {
    return scaled_decimal_to_real(scale_decimal(number), result);
}

}  // namespace linefit
