// The first stage of number conversion: the text of one value, as written, read into a decimal
// number, its sign, its significant digits and the power of ten they stand at. This stage
// decides which written forms of a number are accepted and which digits count; it reads
// nothing but the text and obtains no memory. The second stage, to a Real, is
// decimal_to_real.h's (and short_decimal_to_real.h's for the usual numbers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numeric/number_failure.h"

namespace linefit {

// A longer number text fails as invalid_number.
inline constexpr std::size_t MAX_NUMBER_TEXT = 100;
// Significant digits that count; later ones stand for zeros.
inline constexpr int SIGNIFICANT_DIGITS = 18;

// The value (-1)^negative * digits * 10^exponent: digits holds the significant digits as
// written, at most SIGNIFICANT_DIGITS of them (0 when the text has none), and exponent the
// power of ten they stand at, saturated far beyond any range a Real needs.
struct DecimalNumber {
    bool negative = false;
    std::uint64_t digits = 0;
    int exponent = 0;
};

// Reads the written form: an optional sign; decimal digits with at most one decimal point;
// an optional exponent, E or D (either case) with an optional sign and digits, or a bare sign
// and digits (1.5+3). Letters are taken without regard to case. A text without digits in its
// mantissa stands for zero (digits 0). Fails with malformed_mantissa for a second point before
// any digit, and with invalid_number for an exponent without digits, a character left over
// after the longest beginning that has this form, or a text over MAX_NUMBER_TEXT; `number` is
// then left as it was.
NumberFailure read_decimal_text(std::string_view text, DecimalNumber& number);

}  // namespace linefit
