// The exact value of a number as it is written: an optional sign, digits with at most one
// decimal mark (a point or, where the caller says so, a comma), and an optional exponent
// introduced by e, E, d or D with an optional sign. Such a value is an integer times a power
// of ten and is kept so, exactly: a short form in 64 bits for the usual number of up to 18
// significant digits, a big form for the rest. Nothing here knows a locale.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "numeric/exact/decimal_value.h"

namespace linefit {

inline constexpr int SHORT_DECIMAL_DIGITS = 18;
// 10^0 to 10^18, each exact in 64 bits.
inline constexpr auto SHORT_POWERS_OF_TEN = [] {
    std::array<std::uint64_t, SHORT_DECIMAL_DIGITS + 1> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}();
// The most significant digits (from the first nonzero digit to the last) a number may have.
// Every double written out exactly has at most 767, so any double's exact text is a number;
// the bound keeps the exact arithmetic on a hostile text from taking unbounded time.
inline constexpr int MOST_SIGNIFICANT_DIGITS = 1000;

enum class DecimalKind : std::uint8_t {
    short_form,       // a number, its value in DecimalScan::value
    long_form,        // a number of more than 18 significant digits: big_decimal reads it
    not_a_number,     // the text is not a number of the form above
    too_many_digits,  // a number of more than MOST_SIGNIFICANT_DIGITS significant digits
    out_of_range,     // a nonzero number whose nearest double is zero or infinite
};

struct DecimalScan {
    DecimalKind kind = DecimalKind::not_a_number;
    ShortDecimal value;  // for short_form only
};

// Reads the whole of text (no blanks around it) as a number with the given decimal mark.
DecimalScan scan_decimal(std::string_view text, char decimal_mark);

// The exact value of a text that scan_decimal found to be a number, in either form.
BigDecimal big_decimal(std::string_view text, char decimal_mark);

}  // namespace linefit
