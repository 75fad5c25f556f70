// Number conversion: reading the written form of a number into M and k, and scaling M by the
// stored powers of ten in Extended on its way through a double to a Real.
#include "runtime/values/number_conversion.h"

#include <algorithm>

#include "numeric/extended.h"
#include "numeric/powers_of_ten.h"

namespace linefit {
namespace {

// Exponent digits saturate here: far beyond the held range of k whatever the mantissa's
// own scale (at most 100 places either way), and far from any overflow of an int.
constexpr int EXPONENT_SATURATION = 100000;

// The largest Real plus one unit in the last place of a double; larger magnitudes fail.
constexpr std::uint64_t RANGE_BOUND_BITS = 0x47EFFFFFE0000001;
constexpr std::uint64_t DOUBLE_SIGN_BIT = std::uint64_t{1} << 63;

// 10^0 .. 10^17: pads the digits taken to a full 18-digit M.
constexpr std::uint64_t DECIMAL_PADDING[SIGNIFICANT_DIGITS] = {1,
                                                               10,
                                                               100,
                                                               1000,
                                                               10000,
                                                               100000,
                                                               1000000,
                                                               10000000,
                                                               100000000,
                                                               1000000000,
                                                               10000000000,
                                                               100000000000,
                                                               1000000000000,
                                                               10000000000000,
                                                               100000000000000,
                                                               1000000000000000,
                                                               10000000000000000,
                                                               100000000000000000};

// Each octal digit of |k| picks one stored power; the top place holds digits 1 to 5 only.
static_assert(-MIN_DECIMAL_EXPONENT < 8 * 8 * (POWER_LAST_PLACE_DIGITS + 1) &&
                  MAX_DECIMAL_EXPONENT < 8 * 8 * (POWER_LAST_PLACE_DIGITS + 1),
              "the held range of k must be covered by the stored powers of ten");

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

}  // namespace

IoFailure read_decimal_number(std::string_view text, DecimalNumber& number) {
    // 1. Length.
    if (text.size() > MAX_NUMBER_TEXT) return IoFailure::invalid_number;
    const std::size_t end = text.size();
    std::size_t pos = 0;

    // 2. Optional sign.
    bool negative = false;
    if (pos < end && is_sign(text[pos])) {
        negative = text[pos] == '-';
        ++pos;
    }

    // 3. Mantissa: the first 18 significant digits make `digits`; `scale` is the power of ten
    // they stand at. Leading zeros only move the point; later digits count as zeros, so
    // those before the point raise the scale.
    std::uint64_t digits = 0;
    int taken = 0;
    int scale = 0;
    bool seen_digit = false;
    bool seen_point = false;
    for (; pos < end; ++pos) {
        const char c = text[pos];
        if (c == '.') {
            if (seen_point) {
                if (!seen_digit) return IoFailure::malformed_mantissa;
                break;  // left over: fails below
            }
            seen_point = true;
        } else if (is_digit(c)) {
            seen_digit = true;
            const int digit = c - '0';
            if (taken == 0 && digit == 0) {
                if (seen_point) --scale;
            } else if (taken < SIGNIFICANT_DIGITS) {
                digits = digits * 10 + static_cast<std::uint64_t>(digit);
                ++taken;
                if (seen_point) --scale;
            } else if (!seen_point) {
                ++scale;
            }
        } else {
            break;
        }
    }

    // 4. Optional exponent: E or D, optional sign, digits; or a bare sign and digits.
    int exponent = 0;
    if (pos < end && (is_exponent_letter(text[pos]) || is_sign(text[pos]))) {
        if (is_exponent_letter(text[pos])) ++pos;
        bool exponent_negative = false;
        if (pos < end && is_sign(text[pos])) {
            exponent_negative = text[pos] == '-';
            ++pos;
        }
        if (pos == end || !is_digit(text[pos])) return IoFailure::invalid_number;
        for (; pos < end && is_digit(text[pos]); ++pos) {
            exponent = std::min(exponent * 10 + (text[pos] - '0'), EXPONENT_SATURATION);
        }
        if (exponent_negative) exponent = -exponent;
    }

    // 5. Anything left over.
    if (pos != end) return IoFailure::invalid_number;

    // 6. No significant digit: +0 whatever the sign. Otherwise pad M to 18 digits and hold k.
    if (taken == 0) {
        number = DecimalNumber{};
        return IoFailure::none;
    }
    const int padding = SIGNIFICANT_DIGITS - taken;
    number.negative = negative;
    number.significand = digits * DECIMAL_PADDING[padding];
    number.exponent =
        std::clamp(scale - padding + exponent, MIN_DECIMAL_EXPONENT, MAX_DECIMAL_EXPONENT);
    return IoFailure::none;
}

IoFailure decimal_to_real(const DecimalNumber& number, Real& result) {
    if (number.significand == 0) {
        result = 0.0f;
        return IoFailure::none;
    }

    // 1. M is exact in Extended; each non-zero octal digit of |k|, lowest place first,
    // multiplies in one stored power, every product rounded to nearest in Extended.
    // Underflow and inexact pass silently; an overflow is judged on the double below.
    FpFlags flags = 0;
    Extended value = extended_from_unsigned(number.significand);
    const bool reciprocal = number.exponent < 0;
    int magnitude = reciprocal ? -number.exponent : number.exponent;
    for (int place = 0; magnitude != 0; ++place, magnitude >>= 3) {
        const int digit = magnitude & 7;
        if (digit != 0) {
            value = extended_multiply(value, stored_power_of_ten(place, digit, reciprocal), flags);
        }
    }
    value.negative = number.negative;

    // 2. To the nearest double; past the largest double it is an infinity.
    const double v = extended_to_double(value, flags);

    // 3. Range: beyond B (and any infinity) fails.
    if ((double_bits(v) & ~DOUBLE_SIGN_BIT) > RANGE_BOUND_BITS) return IoFailure::real_overflow;

    // 4. To the nearest Real with gradual underflow; a negative value keeps its sign at zero.
    result = extended_to_real(extended_from_double(v, flags), flags);
    return IoFailure::none;
}

IoFailure convert_real(std::string_view text, Real& result) {
    DecimalNumber number;
    const IoFailure failure = read_decimal_number(text, number);
    if (failure != IoFailure::none) return failure;
    return decimal_to_real(number, result);
}

}  // namespace linefit
