// Reading a number's text into its exact decimal value.
#include "numeric/exact/exact_decimal.h"

#include <cmath>

#include "numeric/exact/decimal_double.h"

namespace linefit {

namespace {

// A written exponent larger than this says the same as this one: no nonzero number of at most
// MOST_SIGNIFICANT_DIGITS digits is in range with an exponent anywhere near it.
constexpr std::int64_t EXPONENT_BOUND = 1000000000;

// Where a number's digits stand in its text.
struct DecimalParts {
    bool negative = false;
    const char* first = nullptr;   // the first nonzero digit; null when the number is zero
    const char* last = nullptr;    // the last nonzero digit
    std::int64_t significant = 0;  // digits from first to last, both counted
    std::int64_t exponent = 0;     // the power of ten of the last nonzero digit's place
};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_exponent_letter(char c) {
    return c == 'e' || c == 'E' || c == 'd' || c == 'D';
}

// Reads the written exponent after its letter: an optional sign and at least one digit, to
// the end of the text. Large exponents stop at EXPONENT_BOUND.
bool read_exponent(const char* at, const char* end, std::int64_t& exponent) {
    bool negative = false;
    if (at != end && (*at == '+' || *at == '-')) {
        negative = *at == '-';
        ++at;
    }
    if (at == end) return false;
    std::int64_t value = 0;
    for (; at != end; ++at) {
        if (!is_digit(*at)) return false;
        if (value < EXPONENT_BOUND) value = value * 10 + (*at - '0');
    }
    exponent = negative ? -value : value;
    return true;
}

// Step 1: the syntax, and where the significant digits are. False when the text is not a
// number.
bool split_decimal(std::string_view text, char decimal_mark, DecimalParts& parts) {
    const char* at = text.data();
    const char* const end = at + text.size();
    if (at != end && (*at == '+' || *at == '-')) {
        parts.negative = *at == '-';
        ++at;
    }
    bool any_digit = false;
    bool after_mark = false;
    std::int64_t fraction_digits = 0;
    std::int64_t zeros_after_last = 0;  // digits after the last nonzero one, all zeros
    for (; at != end; ++at) {
        const char c = *at;
        if (is_digit(c)) {
            any_digit = true;
            if (after_mark) ++fraction_digits;
            if (c == '0') {
                ++zeros_after_last;
                continue;
            }
            if (parts.first == nullptr) {
                parts.first = at;
                parts.significant = 1;
            } else {
                parts.significant += zeros_after_last + 1;
            }
            parts.last = at;
            zeros_after_last = 0;
        } else if (c == decimal_mark && !after_mark) {
            after_mark = true;
        } else {
            break;
        }
    }
    if (!any_digit) return false;
    std::int64_t written_exponent = 0;
    if (at != end) {
        if (!is_exponent_letter(*at) || !read_exponent(at + 1, end, written_exponent)) {
            return false;
        }
    }
    parts.exponent = written_exponent - fraction_digits + zeros_after_last;
    return true;
}

// The significand of the digits from first to last (the decimal mark passed over), all of them
// when there are at most 18.
std::uint64_t short_significand(const DecimalParts& parts, char decimal_mark) {
    std::uint64_t value = 0;
    for (const char* at = parts.first; at <= parts.last; ++at) {
        if (*at != decimal_mark) value = value * 10 + static_cast<std::uint64_t>(*at - '0');
    }
    return value;
}

BigDecimal big_from_parts(const DecimalParts& parts, char decimal_mark) {
    BigDecimal result;
    if (parts.first == nullptr) return result;
    // Eighteen digits at a time: each group is exact in 64 bits.
    std::uint64_t group = 0;
    int group_digits = 0;
    for (const char* at = parts.first; at <= parts.last; ++at) {
        if (*at == decimal_mark) continue;
        group = group * 10 + static_cast<std::uint64_t>(*at - '0');
        if (++group_digits == SHORT_DECIMAL_DIGITS) {
            result.significand = result.significand * SHORT_POWERS_OF_TEN[group_digits] + group;
            group = 0;
            group_digits = 0;
        }
    }
    if (group_digits != 0) {
        result.significand = result.significand * SHORT_POWERS_OF_TEN[group_digits] + group;
    }
    if (parts.negative) result.significand = -result.significand;
    result.exponent = static_cast<std::int32_t>(parts.exponent);
    return result;
}

// Step 2: whether a nonzero number lies in the range of doubles (its nearest double is neither
// zero nor infinite). Its leading digit's place p puts it in [10^p, 10^(p+1)): from p = -323
// to 307 it is surely inside (10^-323 is above half the smallest subnormal, 2.47e-324, and
// 10^308 below the largest double, 1.797e308), from 309 up or -325 down surely outside; at
// p = 308 and p = -324 the exact value decides.
bool in_double_range(const DecimalParts& parts, char decimal_mark) {
    const std::int64_t place = parts.significant - 1 + parts.exponent;
    if (place >= -323 && place <= 307) return true;
    if (place >= 309 || place <= -325) return false;
    const double nearest = decimal_double(big_from_parts(parts, decimal_mark));
    return !std::isinf(nearest) && nearest != 0;
}

}  // namespace

DecimalScan scan_decimal(std::string_view text, char decimal_mark) {
    DecimalParts parts;
    if (!split_decimal(text, decimal_mark, parts)) return {DecimalKind::not_a_number, {}};
    if (parts.first == nullptr) return {DecimalKind::short_form, {0, 0}};
    if (parts.significant > MOST_SIGNIFICANT_DIGITS) return {DecimalKind::too_many_digits, {}};
    if (!in_double_range(parts, decimal_mark)) return {DecimalKind::out_of_range, {}};
    if (parts.significant > SHORT_DECIMAL_DIGITS) return {DecimalKind::long_form, {}};
    const auto magnitude = static_cast<std::int64_t>(short_significand(parts, decimal_mark));
    return {DecimalKind::short_form,
            {parts.negative ? -magnitude : magnitude, static_cast<std::int32_t>(parts.exponent)}};
}

BigDecimal big_decimal(std::string_view text, char decimal_mark) {
    DecimalParts parts;
    split_decimal(text, decimal_mark, parts);
    return big_from_parts(parts, decimal_mark);
}

}  // namespace linefit
