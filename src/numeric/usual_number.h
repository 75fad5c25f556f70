// The usual number of a data file read where it stands, in one walk: the Real of the number
// text that a longer run of characters starts with, when that text has the usual shape and
// the short way of conversion settles it. The caller (the list-directed scanner) decides from
// the character after the text whether the text is a whole value; the Real is then the one
// convert_real gives for that text, bit for bit, since the walk makes the same decimal number
// as read_decimal_text and hands it to the same short way. Every other text is left to the
// scanner and to convert_real. Inline, so that a scanned value pays no call for it.
#pragma once

#include <array>
#include <cstdint>

#include "numeric/decimal_text.h"
#include "numeric/real.h"
#include "numeric/short_decimal_to_real.h"

namespace linefit {

namespace usual_number_detail {

// The mantissa digits the walk takes: with no more than this many, leading zeros included,
// every digit counts and the uncounted value is the counted one (see read_decimal_text).
inline constexpr int MOST_MANTISSA_DIGITS = SIGNIFICANT_DIGITS;
// Exponent digits the walk takes: enough for any power the short way settles.
inline constexpr int MOST_EXPONENT_DIGITS = 4;

// The decimal digits from pos on, none at or past `end`, added to `value`; returns where they
// end. One by one: the runs of a data file's numbers are one to nine digits long, for which
// eight characters at a time measured slower.
template <typename Number>
[[gnu::always_inline]] inline const unsigned char* take_digits(const unsigned char* pos,
                                                               const unsigned char* end,
                                                               Number& value) {
    for (; pos != end; ++pos) {
        const unsigned digit = unsigned{*pos} - unsigned{'0'};
        if (digit > 9) break;
        value = value * 10 + static_cast<Number>(digit);
    }
    return pos;
}

// The characters a usual number starts with: a digit, a sign or the point.
inline constexpr std::array<bool, 256> STARTS_NUMBER = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : "0123456789+-.")
        table[c] = true;
    table[0] = false;  // the string's own end
    return table;
}();

}  // namespace usual_number_detail

// Reads from `from` on, never at or past `end`, the usual number text: an optional sign,
// decimal digits with at most one point among them (at least one digit, at most 18 in all),
// and an optional exponent (E or D in either case with an optional sign, or a bare sign,
// then one to four digits). When the text has that shape, the character after it ends a
// value (`ends_value`, the caller's rule, asked before any conversion) and the short way
// settles its decimal number, stores the Real in `result` and returns where the text ends;
// otherwise returns nullptr and leaves `result` as it was. read_decimal_text would read the
// same text, which holds nothing after its exponent, into the same decimal number.
template <typename EndsValue>
[[gnu::always_inline]] inline const unsigned char* read_usual_number(const unsigned char* from,
                                                                     const unsigned char* end,
                                                                     EndsValue ends_value,
                                                                     Real& result) {
    using namespace usual_number_detail;
    // A word is turned away by its first character, before any other step.
    if (from == end || !STARTS_NUMBER[*from]) return nullptr;
    const unsigned char* pos = from;
    DecimalNumber number;

    // Step 1: the sign.
    if (pos != end && (*pos == '-' || *pos == '+')) {
        number.negative = *pos == '-';
        ++pos;
    }

    // Step 2: the mantissa, every digit taken; the places after the point set the scale.
    const unsigned char* const whole = pos;
    pos = take_digits(pos, end, number.digits);
    long digit_count = pos - whole;
    if (pos != end && *pos == '.') {
        const unsigned char* const fraction = ++pos;
        pos = take_digits(pos, end, number.digits);
        number.exponent = static_cast<int>(fraction - pos);
        digit_count += pos - fraction;
    }
    if (digit_count == 0 || digit_count > MOST_MANTISSA_DIGITS || pos == end) return nullptr;

    // Step 3: the exponent, a letter or a bare sign, then an optional sign and its digits.
    const unsigned char marker = *pos;
    if (marker == 'E' || marker == 'e' || marker == 'D' || marker == 'd' || marker == '+' ||
        marker == '-') {
        if (marker != '+' && marker != '-') ++pos;
        bool exponent_negative = false;
        if (pos != end && (*pos == '+' || *pos == '-')) {
            exponent_negative = *pos == '-';
            ++pos;
        }
        const unsigned char* const first = pos;
        const unsigned char* const limit =
            end - pos > MOST_EXPONENT_DIGITS ? pos + MOST_EXPONENT_DIGITS : end;
        int exponent = 0;
        pos = take_digits(pos, limit, exponent);
        if (pos == first || pos == end) return nullptr;
        number.exponent += exponent_negative ? -exponent : exponent;
    }

    // Step 4: a value's end after the text, and the short way; or nothing.
    if (pos == end || !ends_value(*pos)) return nullptr;
    if (!short_decimal_to_real(number, result)) return nullptr;
    return pos;
}

}  // namespace linefit
