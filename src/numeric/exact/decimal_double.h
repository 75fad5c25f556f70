// The double nearest (ties to even) a decimal value in either exact form: one exact double
// operation for the usual short numbers, the exact rational way for the rest. A value past the
// range of doubles gives an infinity of its sign, a value below it a zero.
#pragma once

#include "numeric/exact/decimal_value.h"

namespace linefit {

double decimal_double(ShortDecimal value);
double decimal_double(const BigDecimal& value);

}  // namespace linefit
