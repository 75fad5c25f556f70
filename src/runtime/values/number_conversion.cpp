// Number conversion: reading the written form of a number into M and k, and scaling M by the
// stored powers of ten in Extended on its way through a double to a Real; and the short way
// that stands in for that chain, with the same bits, wherever one double operation settles it.
#include "runtime/values/number_conversion.h"

#include <algorithm>
#include <bit>
#include <cstring>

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

// The number as written: its significant digits (at most SIGNIFICANT_DIGITS of them) as an
// integer, and the power of ten they stand at, not yet held to any range.
struct WrittenNumber {
    bool negative = false;
    std::uint64_t digits = 0;
    int exponent = 0;
};

// Reads the written form (see read_decimal_number) into its digits and their power of ten.
IoFailure read_written_number(std::string_view text, WrittenNumber& number) {
    // 1. Length.
    if (text.size() > MAX_NUMBER_TEXT) return IoFailure::invalid_number;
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
        if (pos != end && *pos == '.' && !seen_digit) return IoFailure::malformed_mantissa;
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
        if (pos == end || !is_digit(*pos)) return IoFailure::invalid_number;
        for (; pos != end && is_digit(*pos); ++pos) {
            exponent = std::min(exponent * 10 + (*pos - '0'), EXPONENT_SATURATION);
        }
        if (exponent_negative) exponent = -exponent;
    }

    // 5. Anything left over.
    if (pos != end) return IoFailure::invalid_number;

    number.negative = negative;
    number.digits = digits;
    number.exponent = scale + exponent;
    return IoFailure::none;
}

// M and k: the digits padded to 18, k held to its range. No significant digit: +0 whatever
// the sign.
DecimalNumber padded(const WrittenNumber& written) {
    if (written.digits == 0) return DecimalNumber{};
    int taken = 1;
    while (taken < SIGNIFICANT_DIGITS && written.digits >= DECIMAL_PADDING[taken])
        ++taken;
    const int padding = SIGNIFICANT_DIGITS - taken;
    DecimalNumber number;
    number.negative = written.negative;
    number.significand = written.digits * DECIMAL_PADDING[padding];
    number.exponent =
        std::clamp(written.exponent - padding, MIN_DECIMAL_EXPONENT, MAX_DECIMAL_EXPONENT);
    return number;
}

// 10^0 .. 10^22: each exact in a double (5^22 < 2^53).
constexpr double EXACT_POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int MAX_EXACT_POWER = 22;
constexpr std::uint64_t MAX_EXACT_DIGITS = std::uint64_t{1} << 53;

// With digits below 2^53 and a power of ten from 10^-22 to 10^22, every quotient or product
// lies between 2^-126 and 2^127: in the normal range of Real, far from the range bound.
static_assert(9007199254740992.0 * 1e22 < 1.7014118346046923e38 &&  // 2^53 * 10^22 < 2^127
                  1e-22 > 1.1754943508222875e-38,                   // 10^-22 > 2^-126
              "the short way's results must lie in the normal range of Real");

// See short_decimal_to_real; kept here so that convert_real has it inline.
bool settle_by_short_way(bool negative, std::uint64_t digits, int exponent, Real& result) {
    // 1. digits * 10^exponent as one correctly rounded double q: digits and the power are
    //    both exact in a double, so a single multiplication or division rounds once.
    if (digits == 0 || digits >= MAX_EXACT_DIGITS || exponent < -MAX_EXACT_POWER ||
        exponent > MAX_EXACT_POWER) {
        return false;
    }
    const auto wide_digits = static_cast<double>(digits);
    const double q = exponent < 0 ? wide_digits / EXACT_POWERS_OF_TEN[-exponent]
                                  : wide_digits * EXACT_POWERS_OF_TEN[exponent];

    // 2. The 29 bits of q below a Real's precision: q lies in the normal range of Real
    //    (static_assert above), so these are the bits a rounding to Real drops, and
    //    HALFWAY is a midpoint between two Reals. Within two units of a double (u) of it, the
    //    general way decides.
    //
    //    Why nowhere else: let x be the exact value. |q - x| <= u/2 (u/2 + u/2^11 where a
    //    double result is itself rounded from 80 bits). The general way multiplies M (exact
    //    in Extended) by at most two stored powers (|k| < 64 here), each within 2^-64 of
    //    the exact power, and rounds each product to 64 bits: its Extended y lies within
    //    4.001 * 2^-64 * x of x, under u/2^8, since x < 2^53 u. The double v nearest y lies
    //    within u/2 of y, or within u where y has passed into the next binade, which
    //    happens only next to a power of two, where no midpoint is near. So x, y and v all
    //    lie within 1.51 u of q, and when q is 3 u or more from every midpoint between two
    //    Reals, all three round to the same Real, ties never arising. No range failure is
    //    possible (v is far below B), and v is normal as a double and as a Real.
    constexpr std::uint64_t DROPPED_MASK = (std::uint64_t{1} << 29) - 1;
    constexpr std::uint64_t HALFWAY = std::uint64_t{1} << 28;
    constexpr std::uint64_t NEAR = 2;  // within NEAR units of HALFWAY is too close to tell
    const std::uint64_t bits = double_bits(q);
    const std::uint64_t dropped = bits & DROPPED_MASK;
    if (dropped - (HALFWAY - NEAR) <= 2 * NEAR) return false;

    // 3. Round to a Real on the bits: q is positive, and its top 34 bits are its exponent
    //    and the 23 fraction bits a Real keeps; rebias the exponent (the result fits 31 bits)
    //    and round up above the midpoint (a carry runs into the exponent, as it should).
    constexpr std::uint64_t REBIAS = std::uint64_t{1023 - 127} << 23;
    const auto kept = static_cast<std::uint32_t>((bits >> 29) - REBIAS);
    const std::uint32_t real = kept + (dropped > HALFWAY ? 1 : 0);
    result = real_from_bits(negative ? real | 0x80000000u : real);
    return true;
}

}  // namespace

IoFailure read_decimal_number(std::string_view text, DecimalNumber& number) {
    WrittenNumber written;
    if (const IoFailure failure = read_written_number(text, written); failure != IoFailure::none)
        return failure;
    number = padded(written);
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

bool short_decimal_to_real(bool negative, std::uint64_t digits, int exponent, Real& result) {
    return settle_by_short_way(negative, digits, exponent, result);
}

IoFailure convert_real(std::string_view text, Real& result) {
    WrittenNumber written;
    if (const IoFailure failure = read_written_number(text, written); failure != IoFailure::none)
        return failure;
    if (settle_by_short_way(written.negative, written.digits, written.exponent, result))
        return IoFailure::none;
    return decimal_to_real(padded(written), result);
}

}  // namespace linefit
