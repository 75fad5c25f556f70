// Number conversion: the text of one plain value, as a scanner collected it, becomes a Real or
// one of three failures, in two stages: the text to a decimal number (decimal_text.h), then the
// decimal number to a Real, by the short way (short_decimal_to_real.h) where it settles the
// value, else by the general way (decimal_to_real.h). A program that wants only the decimal
// number, with a conversion of its own, takes the first stage alone.
#pragma once

#include <string_view>

#include "numeric/number_failure.h"
#include "numeric/real.h"

namespace linefit {

// The Real a number text stands for. On failure (malformed_mantissa, invalid_number,
// real_overflow) `result` is left as it was.
NumberFailure convert_real(std::string_view text, Real& result);

}  // namespace linefit
