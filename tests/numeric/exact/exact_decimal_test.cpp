// Reading a number's text into its exact decimal value: the forms a number may take, the
// texts that are not numbers, the short and long forms, and the edges of the range of doubles.
#include "numeric/exact/exact_decimal.h"

#include <gtest/gtest.h>

#include <string>

namespace linefit {
namespace {

// Checks scan_decimal and big_decimal with tables of texts and the results they must give. A scan
// sorts the text into one DecimalKind and, for the short form, gives a significand and a power of
// ten; big_decimal gives the same pair with a big integer, for texts of more digits. Both move
// trailing zeros out of the significand, so the tests compare the exact pair and not just the
// value it stands for. kind_name turns kinds into words, so that a mismatch prints readably.
const char* kind_name(DecimalKind kind) {
    switch (kind) {
        case DecimalKind::short_form:
            return "short";
        case DecimalKind::long_form:
            return "long";
        case DecimalKind::not_a_number:
            return "not a number";
        case DecimalKind::too_many_digits:
            return "too many digits";
        case DecimalKind::out_of_range:
            return "out of range";
    }
    return "?";
}

// The number is significand times 10^exponent, in the one form expected: "1500" must give 15 and
// 2, not 1500 and 0.
struct ShortCase {
    const char* text;
    std::int64_t significand;
    std::int32_t exponent;
};

TEST(ExactDecimal, TheFormsOfANumber) {
    // The exponent is the written one less the decimals kept, plus the zeros dropped: "2.5d-3" has
    // the digits 25 and one decimal, so -3 - 1 = -4. A zero gets exponent 0 whatever its text
    // says, even e-99999.
    const ShortCase cases[] = {
        {"0", 0, 0},
        {"-0", 0, 0},
        {"0.000e-99999", 0, 0},
        {"7", 7, 0},
        {"+7", 7, 0},
        {"-7", -7, 0},
        {"007", 7, 0},
        {"1.5", 15, -1},
        {"1.50", 15, -1},  // trailing zeros leave the significand
        {"1500", 15, 2},
        {".5", 5, -1},
        {"5.", 5, 0},
        {"-.25", -25, -2},
        {"0.000123", 123, -6},
        {"1e3", 1, 3},
        {"1E+3", 1, 3},
        {"2.5d-3", 25, -4},
        {"2.5D3", 25, 2},
        {"123456789012345678", 123456789012345678, 0},
        {"1234567890.12345678", 123456789012345678, -8},
        {"1.0000000000000000000000", 1, 0},  // many zeros, one significant digit
        {"1e308", 1, 308},
        {"1e-323", 1, -323},
    };
    for (const ShortCase& c : cases) {
        const DecimalScan scan = scan_decimal(c.text, '.');
        // ASSERT, since the value is compared only for a short form. The std::string makes this
        // compare the words and not two pointers.
        ASSERT_EQ(kind_name(scan.kind), std::string("short")) << c.text;
        EXPECT_EQ(scan.value.significand, c.significand) << c.text;
        EXPECT_EQ(scan.value.exponent, c.exponent) << c.text;
    }
}

TEST(ExactDecimal, TheDecimalCommaTakesThePointsPlace) {
    const DecimalScan comma = scan_decimal("-1,25", ',');
    ASSERT_EQ(comma.kind, DecimalKind::short_form);
    EXPECT_EQ(comma.value.significand, -125);
    EXPECT_EQ(comma.value.exponent, -2);
    // The separator passed in is the only one accepted: a point is refused when the comma is
    // chosen, and the other way round.
    EXPECT_EQ(scan_decimal("1.25", ',').kind, DecimalKind::not_a_number);
    EXPECT_EQ(scan_decimal("1,25", '.').kind, DecimalKind::not_a_number);
}

TEST(ExactDecimal, TextsThatAreNotNumbers) {
    // The number must fill the whole text, so a blank at either end is refused and not trimmed.
    // The last entry is a UTF-8 byte order mark before "1"; its literal is split because \xBF
    // followed directly by 1 would be read as one longer hex escape.
    for (const char* text : {"",
                             "+",
                             "-",
                             ".",
                             "-.",
                             "e5",
                             ".e5",
                             "1e",
                             "1e+",
                             "1.2.3",
                             "1..2",
                             "1 2",
                             " 1",
                             "1 ",
                             "--1",
                             "+-1",
                             "1e5.5",
                             "0x10",
                             "inf",
                             "nan",
                             "NaN",
                             "1,5",
                             "1_000",
                             "1e5e5",
                             "١",
                             "1f",
                             "1.5x",
                             "\xEF\xBB\xBF"
                             "1"}) {
        EXPECT_EQ(kind_name(scan_decimal(text, '.').kind), std::string("not a number"))
            << "\"" << text << "\"";
    }
}

struct KindCase {
    std::string text;
    DecimalKind kind;
};

TEST(ExactDecimal, LongFormsAndTheRangeOfDoubles) {
    // Eighteen significant digits are still short in the table above; nineteen are long here. "1."
    // with 999 ones has 1000 digits and passes as long, and one more is too many. Zeros that only
    // place the number do not count, so 1 with 5000 zeros fails for its range and not for its
    // digits.
    const KindCase cases[] = {
        {"1234567890123456789", DecimalKind::long_form},
        {"0.1234567890123456789", DecimalKind::long_form},
        {"1." + std::string(999, '1'), DecimalKind::long_form},
        {"1." + std::string(1000, '1'), DecimalKind::too_many_digits},
        {"1" + std::string(5000, '0'), DecimalKind::out_of_range},  // 10^5000
        {"0." + std::string(5000, '0') + "1", DecimalKind::out_of_range},
        {"1" + std::string(300, '0'), DecimalKind::short_form},  // 10^300, one digit
        // The top of the range: the largest double is 1.7976931348623157e308, and values from
        // the midpoint past it, 1.797693134862315807937...e308, round to infinity.
        {"1.7976931348623157e308", DecimalKind::short_form},
        {"1.797693134862315807e308", DecimalKind::long_form},
        {"1.797693134862315808e308", DecimalKind::out_of_range},
        {"-1.8e308", DecimalKind::out_of_range},
        {"1e309", DecimalKind::out_of_range},
        {"1e999999999999999999999", DecimalKind::out_of_range},
        // The bottom: the smallest subnormal is 4.94e-324; from half of it,
        // 2.4703282292062327e-324, down a value rounds to zero.
        {"4.9406564584124654e-324", DecimalKind::short_form},
        {"2.4703282292062328e-324", DecimalKind::short_form},
        {"2.4703282292062327e-324", DecimalKind::out_of_range},
        {"-1e-324", DecimalKind::out_of_range},
        {"1e-400", DecimalKind::out_of_range},
        {"0e-400", DecimalKind::short_form},  // zero is in range, at any exponent
    };
    for (const KindCase& c : cases) {
        // The message shows at most 60 characters, since some of the texts run to thousands.
        EXPECT_EQ(kind_name(scan_decimal(c.text, '.').kind), std::string(kind_name(c.kind)))
            << c.text.substr(0, 60);
    }
}

TEST(ExactDecimal, BigFormKeepsEveryDigit) {
    // Of the 21 decimals the last two are zeros and are dropped, which leaves 19 and the exponent
    // -19.
    const BigDecimal big = big_decimal("-12345678901234567890.123456789012345678900", '.');
    EXPECT_EQ(big.significand, BigInteger("-123456789012345678901234567890123456789"));
    EXPECT_EQ(big.exponent, -19);
    // Here 24 decimals end in one zero: the significand is 123 and the exponent -24 + 1 = -23.
    const BigDecimal comma = big_decimal("0,000000000000000000001230", ',');
    EXPECT_EQ(comma.significand, 123);
    EXPECT_EQ(comma.exponent, -23);
    const BigDecimal zero = big_decimal("-0.000", '.');
    EXPECT_EQ(zero.significand, 0);
}

TEST(ExactDecimal, BigFormOfAShortOne) {
    // A ShortDecimal built by hand may still carry trailing zeros, and the conversion removes
    // them: -1500 with -3 becomes -15 with -1. Zero drops its exponent altogether, from 7 to 0.
    const BigDecimal big = big_decimal(ShortDecimal{-1500, -3});
    EXPECT_EQ(big.significand, -15);
    EXPECT_EQ(big.exponent, -1);
    EXPECT_EQ(big_decimal(ShortDecimal{0, 7}).exponent, 0);
}

}  // namespace
}  // namespace linefit
