// The first stage of number conversion: the text of one value, as written, read into a decimal
// number, its sign, its significant digits and the power of ten they stand at. This stage
// decides which written forms of a number are accepted and which digits count; it reads
// nothing but the text and obtains no memory. Inline, like the short way after it, so that a
// conversion pays no call between its stages. The second stage, to a Real, is
// decimal_to_real.h's (and short_decimal_to_real.h's for the usual numbers).
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

namespace decimal_text_detail {

// Exponent digits saturate here: far beyond the range a Real needs whatever the mantissa's
// own scale (at most 100 places either way), and far from any overflow of an int.
inline constexpr int EXPONENT_SATURATION = 100000;

// Character classes by explicit comparison: no locale decides what a digit or letter is.
inline bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
inline bool is_sign(char c) {
    return c == '+' || c == '-';
}
inline bool is_exponent_letter(char c) {
    return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// Four characters as one number, the first in the lowest byte, whatever the machine's byte
// order.
inline std::uint32_t four_characters(const char* pos) {
    std::uint32_t chunk = 0;
    std::memcpy(&chunk, pos, sizeof chunk);
    if constexpr (std::endian::native == std::endian::big) {
        chunk = (chunk << 24) | ((chunk & 0xFF00u) << 8) | ((chunk >> 8) & 0xFF00u) | (chunk >> 24);
    }
    return chunk;
}

// Takes the decimal digits from pos on into `digits` (which must hold them all), four at a
// time while four are there, and returns where they end. Four characters are digits when
// each byte's high half is 3 and adding 6 to it does not carry out of its low half; two
// steps of multiply and add then make their value, byte by byte without carries (10 * 9 + 9
// fits a byte).
inline const char* take_all_digits(const char* pos, const char* end, std::uint64_t& digits) {
    while (end - pos >= 4) {
        std::uint32_t chunk = four_characters(pos);
        if (((chunk & 0xF0F0F0F0u) | (((chunk + 0x06060606u) & 0xF0F0F0F0u) >> 4)) != 0x33333333u)
            break;
        chunk -= 0x30303030u;
        chunk = chunk * 10 + (chunk >> 8);  // bytes 0 and 2: the first and last two digits
        digits = digits * 10000 + (chunk & 0xFF) * 100 + ((chunk >> 16) & 0xFF);
        pos += 4;
    }
    for (; pos != end; ++pos) {
        const unsigned digit = static_cast<unsigned char>(*pos) - unsigned{'0'};
        if (digit > 9) break;
        digits = digits * 10 + digit;
    }
    return pos;
}

// The mantissa of a text that may hold more digits than count, from pos on: digits with at
// most one point among them. Leading zeros only move the point (they leave `digits` at zero,
// which is how they are told from significant digits); the first 18 significant digits make
// `digits`, and later ones count as zeros, so those before the point raise `scale`. Returns
// where the mantissa ends and tells whether it held a digit.
inline const char* take_counted_mantissa(const char* pos, const char* end, std::uint64_t& digits,
                                         int& scale, bool& seen_digit) {
    int taken = 0;
    const auto take_digits = [&](bool after_point) {
        for (; pos != end && is_digit(*pos); ++pos) {
            if (taken < SIGNIFICANT_DIGITS) {
                digits = digits * 10 + static_cast<std::uint64_t>(*pos - '0');
                taken += digits != 0 ? 1 : 0;
                if (after_point) --scale;
            } else if (!after_point) {
                ++scale;
            }
        }
    };
    const char* const mantissa = pos;
    take_digits(false);
    seen_digit = pos != mantissa;
    if (pos != end && *pos == '.') {
        const char* const fraction = ++pos;
        take_digits(true);
        seen_digit = seen_digit || pos != fraction;
    }
    return pos;
}

}  // namespace decimal_text_detail

// Reads the written form: an optional sign; decimal digits with at most one decimal point;
// an optional exponent, E or D (either case) with an optional sign and digits, or a bare sign
// and digits (1.5+3). Letters are taken without regard to case. A text without digits in its
// mantissa stands for zero (digits 0). Fails with malformed_mantissa for a second point before
// any digit, and with invalid_number for an exponent without digits, a character left over
// after the longest beginning that has this form, or a text over MAX_NUMBER_TEXT; `number` is
// then left as it was.
inline NumberFailure read_decimal_text(std::string_view text, DecimalNumber& number) {
    using namespace decimal_text_detail;
    // 1. Length.
    if (text.size() > MAX_NUMBER_TEXT) return NumberFailure::invalid_number;
    const char* pos = text.data();
    const char* const end = pos + text.size();

    // 2. Optional sign.
    bool negative = false;
    if (pos != end && is_sign(*pos)) {
        negative = *pos == '-';
        ++pos;
    }

    // 3. Mantissa: the first 18 significant digits make `digits`; `scale` is the power of ten
    // they stand at. A text of 18 characters or fewer cannot hold more digits than count,
    // and takes them without counting (the usual case); a longer one counts them.
    std::uint64_t digits = 0;
    int scale = 0;
    bool seen_digit = false;
    if (text.size() <= static_cast<std::size_t>(SIGNIFICANT_DIGITS)) {
        const char* const whole = pos;
        pos = take_all_digits(pos, end, digits);
        seen_digit = pos != whole;
        if (pos != end && *pos == '.') {
            const char* const fraction = ++pos;
            pos = take_all_digits(pos, end, digits);
            scale = static_cast<int>(fraction - pos);
            seen_digit = seen_digit || pos != fraction;
        }
    } else {
        pos = take_counted_mantissa(pos, end, digits, scale, seen_digit);
    }
    // A second point: malformed before any digit, left over (and failing below) after.
    if (pos != end && *pos == '.' && !seen_digit) return NumberFailure::malformed_mantissa;

    // 4. Optional exponent: E or D, optional sign, digits; or a bare sign and digits.
    int exponent = 0;
    if (pos != end && (is_exponent_letter(*pos) || is_sign(*pos))) {
        if (is_exponent_letter(*pos)) ++pos;
        bool exponent_negative = false;
        if (pos != end && is_sign(*pos)) {
            exponent_negative = *pos == '-';
            ++pos;
        }
        if (pos == end || !is_digit(*pos)) return NumberFailure::invalid_number;
        for (; pos != end && is_digit(*pos); ++pos) {
            exponent = std::min(exponent * 10 + (*pos - '0'), EXPONENT_SATURATION);
        }
        if (exponent_negative) exponent = -exponent;
    }

    // 5. Anything left over.
    if (pos != end) return NumberFailure::invalid_number;

    number.negative = negative;
    number.digits = digits;
    number.exponent = scale + exponent;
    return NumberFailure::none;
}

}  // namespace linefit
