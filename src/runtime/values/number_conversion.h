// Number conversion: the text of one plain value, as the list-directed scanner collected it,
// becomes a Real or one of three failures. This file decides which written forms of a number
// are accepted, which digits count, how the decimal value is rounded to single precision and
// where the range ends. It reads nothing but the text it is given and obtains no memory.
#pragma once

#include <cstdint>
#include <string_view>

#include "numeric/real.h"
#include "runtime/vocabulary/io_failure.h"

namespace linefit {

// A longer number text fails as invalid_number.
inline constexpr std::size_t MAX_NUMBER_TEXT = 100;
// Significant digits that count; later ones stand for zeros.
inline constexpr int SIGNIFICANT_DIGITS = 18;
// Where the decimal exponent k is held before it is applied: beyond these, any 18-digit M
// already gives an infinity or a zero as a double, and the stored powers reach no further.
inline constexpr int MIN_DECIMAL_EXPONENT = -346;
inline constexpr int MAX_DECIMAL_EXPONENT = 314;

// The value a number text stands for: (-1)^negative * significand * 10^exponent.
struct DecimalNumber {
    bool negative = false;
    std::uint64_t significand = 0;  // M: 0, or exactly 18 digits (10^17 <= M < 10^18)
    int exponent = 0;               // k, held to MIN_DECIMAL_EXPONENT..MAX_DECIMAL_EXPONENT
};

// Reads the written form: an optional sign; decimal digits with at most one decimal point;
// an optional exponent, E or D (either case) with an optional sign and digits, or a bare sign
// and digits (1.5+3). Letters are taken without regard to case. A text without digits in its
// mantissa stands for zero (significand 0). Fails with malformed_mantissa for a second point
// before any digit, and with invalid_number for an exponent without digits, a character left
// over after the longest beginning that has this form, or a text over MAX_NUMBER_TEXT.
IoFailure read_decimal_number(std::string_view text, DecimalNumber& number);

// The Real the number stands for, formed by fixed steps so that every machine gives the same
// bits: M times the stored powers of ten in Extended, rounded to a double, checked against
// the range bound B, then rounded to a Real with gradual underflow. Fails with real_overflow
// beyond B, where B is the largest Real plus one unit in the last place of a double.
IoFailure decimal_to_real(const DecimalNumber& number, Real& result);

// The short way for the usual texts, with the same bits as decimal_to_real: the value
// (-1)^negative * digits * 10^exponent, the digits being all the significant digits written,
// when digits is below 2^53 and exponent between -22 and 22, formed as one correctly rounded
// double and rounded to a Real, unless that double lies so near a midpoint between two Reals
// that the general way's roundings could fall on the other side. Returns false, leaving
// `result` unchanged, for every value it does not settle (zero among them).
bool short_decimal_to_real(bool negative, std::uint64_t digits, int exponent, Real& result);

// Both steps: the Real a number text stands for, by the short way when it settles the value. On
// failure `result` is left unchanged and the caller raises the failure.
IoFailure convert_real(std::string_view text, Real& result);

}  // namespace linefit
