// Decimal values to their nearest doubles.
#include "numeric/exact/decimal_double.h"

#include <cstdint>

#include "numeric/exact/nearest_double.h"

namespace linefit {

namespace {

// 10^0 .. 10^22: each exact in a double (5^22 < 2^53).
constexpr double EXACT_POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::int32_t MOST_EXACT_POWER = 22;
constexpr std::int64_t EXACT_DOUBLE_INTEGERS = std::int64_t{1} << 53;

}  // namespace

double decimal_double(ShortDecimal value) {
    // A significand below 2^53 and a power of ten up to 10^22 are both exact doubles: one
    // product or quotient of them is rounded once, to the nearest double.
    const std::int64_t significand = value.significand;
    if (significand > -EXACT_DOUBLE_INTEGERS && significand < EXACT_DOUBLE_INTEGERS &&
        value.exponent >= -MOST_EXACT_POWER && value.exponent <= MOST_EXACT_POWER) {
        const auto digits = static_cast<double>(significand);
        return value.exponent < 0 ? digits / EXACT_POWERS[-value.exponent]
                                  : digits * EXACT_POWERS[value.exponent];
    }
    return decimal_double(big_decimal(value));
}

double decimal_double(const BigDecimal& value) {
    const unsigned scale =
        static_cast<unsigned>(value.exponent < 0 ? -value.exponent : value.exponent);
    const NearestDouble nearest =
        value.exponent < 0
            ? nearest_double(value.significand, big_power_of_ten(scale))
            : nearest_double(value.significand * big_power_of_ten(scale), BigInteger(1));
    return nearest.value;
}

}  // namespace linefit
