// The general way of the second stage of number conversion: M times the stored powers of
// ten in Extended, on its way through a double to a Real.
#include "numeric/decimal_to_real.h"

#include <algorithm>

#include "numeric/extended.h"
#include "numeric/powers_of_ten.h"

namespace linefit {
namespace {

// The largest Real plus one unit in the last place of a double; larger magnitudes fail.
constexpr std::uint64_t RANGE_BOUND_BITS = 0x47EFFFFFE0000001;
constexpr std::uint64_t DOUBLE_SIGN_BIT = std::uint64_t{1} << 63;

// 10^0 .. 10^17: pads the digits taken to a full 18-digit M.
constexpr std::uint64_t DECIMAL_PADDING[SIGNIFICANT_DIGITS] = {1,
                                                               10,
                                                               100,
                                                               1000,
                                                               10000,
                                                               100000,
                                                               1000000,
                                                               10000000,
                                                               100000000,
                                                               1000000000,
                                                               10000000000,
                                                               100000000000,
                                                               1000000000000,
                                                               10000000000000,
                                                               100000000000000,
                                                               1000000000000000,
                                                               10000000000000000,
                                                               100000000000000000};

// Each octal digit of |k| picks one stored power; the top place holds digits 1 to 5 only.
static_assert(-MIN_DECIMAL_EXPONENT < 8 * 8 * (POWER_LAST_PLACE_DIGITS + 1) &&
                  MAX_DECIMAL_EXPONENT < 8 * 8 * (POWER_LAST_PLACE_DIGITS + 1),
              "the held range of k must be covered by the stored powers of ten");

}  // namespace

ScaledDecimal scale_decimal(const DecimalNumber& written) {
    if (written.digits == 0) return ScaledDecimal{};
    int taken = 1;
    while (taken < SIGNIFICANT_DIGITS && written.digits >= DECIMAL_PADDING[taken])
        ++taken;
    const int padding = SIGNIFICANT_DIGITS - taken;
    ScaledDecimal number;
    number.negative = written.negative;
    number.significand = written.digits * DECIMAL_PADDING[padding];
    number.exponent =
        std::clamp(written.exponent - padding, MIN_DECIMAL_EXPONENT, MAX_DECIMAL_EXPONENT);
    return number;
}

NumberFailure scaled_decimal_to_real(const ScaledDecimal& number, Real& result) {
    if (number.significand == 0) {
        result = 0.0f;
        return NumberFailure::none;
    }

    // 1. M is exact in Extended; each non-zero octal digit of |k|, lowest place first,
    // multiplies in one stored power, every product rounded to nearest in Extended.
    // Underflow and inexact pass silently; an overflow is judged on the double below.
    FpFlags flags = 0;
    Extended value = extended_from_unsigned(number.significand);
    const bool reciprocal = number.exponent < 0;
    int magnitude = reciprocal ? -number.exponent : number.exponent;
    for (int place = 0; magnitude != 0; ++place, magnitude >>= 3) {
        const int digit = magnitude & 7;
        if (digit != 0) {
            value = extended_multiply(value, stored_power_of_ten(place, digit, reciprocal), flags);
        }
    }
    value.negative = number.negative;

    // 2. To the nearest double; past the largest double it is an infinity.
    const double v = extended_to_double(value, flags);

    // 3. Range: beyond B (and any infinity) fails.
    if ((double_bits(v) & ~DOUBLE_SIGN_BIT) > RANGE_BOUND_BITS) return NumberFailure::real_overflow;

    // 4. To the nearest Real with gradual underflow; a negative value keeps its sign at zero.
    result = extended_to_real(extended_from_double(v, flags), flags);
    return NumberFailure::none;
}

}  // namespace linefit
