// The two forms of a decimal value.
#include "numeric/exact/decimal_value.h"

namespace linefit {

BigDecimal big_decimal(ShortDecimal value) {
    BigDecimal result;
    // Zero must return here: its remainder by 10 stays 0, so the loop below would never end.
    if (value.significand == 0) return result;
    std::int64_t significand = value.significand;
    std::int32_t exponent = value.exponent;
    // Each step keeps the value, either sign: -1200 * 10^-3 becomes -12 * 10^-1.
    while (significand % 10 == 0) {
        significand /= 10;
        ++exponent;
    }
    result.significand = significand;
    result.exponent = exponent;
    return result;
}

}  // namespace linefit
