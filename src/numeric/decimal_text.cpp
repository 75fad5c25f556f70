// The first stage of number conversion: reading the written form of a number.
#include "numeric/decimal_text.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace linefit {
namespace {

// Exponent digits saturate here: far beyond the range a Real needs whatever the mantissa's
// own scale (at most 100 places either way), and far from any overflow of an int.
constexpr int EXPONENT_SATURATION = 100000;

// Character classes by explicit comparison: no locale decides what a digit or letter is.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_sign(char c) {
    return c == '+' || c == '-';
}
bool is_exponent_letter(char c) {
    return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// Four characters as one number, the first in the lowest byte, whatever the machine's byte
// order.
std::uint32_t four_characters(const char* pos) {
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
const char* take_all_digits(const char* pos, const char* end, std::uint64_t& digits) {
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

}  // namespace

NumberFailure read_decimal_text(std::string_view text, DecimalNumber& number) {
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
    // they stand at. Leading zeros only move the point (they leave `digits` at zero, which
    // is how they are told from significant digits); later digits count as zeros, so those
    // before the point raise the scale. A text of 18 characters or fewer cannot hold more
    // digits than count, and takes them without counting (the usual case).
    std::uint64_t digits = 0;
    int scale = 0;
    const bool may_drop = text.size() > SIGNIFICANT_DIGITS;
    int taken = 0;  // counted only where digits may be dropped
    const auto take_digits = [&](bool after_point) {
        if (!may_drop) {
            const char* const start = pos;
            pos = take_all_digits(pos, end, digits);
            if (after_point) scale -= static_cast<int>(pos - start);
            return;
        }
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
    bool seen_digit = pos != mantissa;
    if (pos != end && *pos == '.') {
        const char* const fraction = ++pos;
        take_digits(true);
        seen_digit = seen_digit || pos != fraction;
        // A second point: malformed before any digit, left over (and failing below) after.
        if (pos != end && *pos == '.' && !seen_digit) return NumberFailure::malformed_mantissa;
    }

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
