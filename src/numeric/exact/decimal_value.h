// The two exact forms of a decimal value, an integer times a power of ten: a short form in 64
// bits for the usual number of up to 18 significant digits, and a big form for the rest. They
// are read from text by exact_decimal and rounded to a double by decimal_double.
#pragma once

#include <cstdint>

#include "numeric/exact/big_integer.h"

namespace linefit {

// significand * 10^exponent, with |significand| < 10^18.
struct ShortDecimal {
    std::int64_t significand = 0;
    std::int32_t exponent = 0;
};

// significand * 10^exponent, the significand without trailing zeros (zero is 0 * 10^0).
struct BigDecimal {
    BigInteger significand;
    std::int32_t exponent = 0;
};

// The big form of a short one (trailing zeros taken off the significand).
BigDecimal big_decimal(ShortDecimal value);

}  // namespace linefit
