// A number text read the counted way, for comparison with the way a short text is read: the
// same text with zeros written in front of its mantissa is long enough that every digit is
// counted one by one, and leading zeros change neither its digits nor its power of ten.
#pragma once

#include <string>
#include <string_view>

#include "numeric/decimal_text.h"

namespace linefit::test {

// The text with SIGNIFICANT_DIGITS + 1 zeros after its sign, read by read_decimal_text.
inline NumberFailure read_counted(std::string_view text, DecimalNumber& number) {
    const std::size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    std::string padded(text.substr(0, sign));
    padded.append(static_cast<std::size_t>(SIGNIFICANT_DIGITS) + 1, '0');
    padded.append(text.substr(sign));
    return read_decimal_text(padded, number);
}

// Whether two readings agree: the same failure and, without one, the same sign, digits and
// power. The zeros in front are digits, so a second point before any other digit, malformed in
// the short text, is a character left over in the padded one: those two failures agree.
inline bool same_reading(NumberFailure failure, const DecimalNumber& number,
                         NumberFailure counted_failure, const DecimalNumber& counted) {
    if (failure == NumberFailure::malformed_mantissa) {
        return counted_failure == NumberFailure::invalid_number;
    }
    if (failure != counted_failure) return false;
    if (failure != NumberFailure::none) return true;
    return number.negative == counted.negative && number.digits == counted.digits &&
           number.exponent == counted.exponent;
}

}  // namespace linefit::test
