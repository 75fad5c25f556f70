// Printed forms of values: integer texts, the rounding of the 16-digit expansion, the
// list-directed Real text, the fields the output layer places them in, and the reference
// cases.
#include "runtime/values/printed_forms.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "numeric/math_fault.h"
#include "support/bit_patterns.h"
#include "support/case_names.h"
#include "support/expansion_digits.h"
#include "support/json_lines.h"

namespace linefit {
namespace {

using test::PrintTo;

// ---- integer_text ----

struct IntegerTextCase {
    Integer value;
    // Counts digits only, with the sign coming on top: 5 with 2 digits and a plus gives "+05",
    // three characters. Shorter numbers are filled with leading zeros, and with 0 the value zero
    // has no digits at all.
    Integer min_digits;
    // Acts on zero and positive values only, since a negative one keeps its minus sign. It adds
    // nothing when the text has no digits: 0 with 0 digits stays empty.
    bool with_plus;
    std::string_view text;
};

// The plus suffix is needed: the two cases of 0 with 0 digits differ in nothing else, and a test
// suite may not hold two cases of one name.
std::string name_of(const IntegerTextCase& c) {
    return test::name_from_integer(c.value) + "_min_" + std::to_string(c.min_digits) +
           (c.with_plus ? "_plus" : "");
}

class IntegerText : public ::testing::TestWithParam<IntegerTextCase> {};

TEST_P(IntegerText, GivesSignPaddingAndDigits) {
    const IntegerTextCase c = GetParam();
    EXPECT_EQ(integer_text(c.value, c.min_digits, c.with_plus).view(), c.text)
        << c.value << " min " << c.min_digits << " plus " << c.with_plus;
}

// The smallest 32-bit value is written as -2147483647 - 1 because C++ has no negative literals:
// 2147483648 would be read first and does not fit a 32-bit int. It is worth a case because its
// magnitude has no positive counterpart in that type.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerText,
    ::testing::Values(IntegerTextCase{0, 1, false, "0"}, IntegerTextCase{7, 1, false, "7"},
                      IntegerTextCase{-5, 1, false, "-5"}, IntegerTextCase{0, 2, true, "+00"},
                      IntegerTextCase{5, 2, true, "+05"}, IntegerTextCase{-5, 2, true, "-05"},
                      IntegerTextCase{12, 2, true, "+12"}, IntegerTextCase{-38, 2, true, "-38"},
                      IntegerTextCase{0, 0, false, ""}, IntegerTextCase{0, 0, true, ""},
                      IntegerTextCase{123, 5, false, "00123"},
                      IntegerTextCase{2147483647, 1, true, "+2147483647"},
                      IntegerTextCase{-2147483647 - 1, 1, false, "-2147483648"}),
    test::case_name);

// ---- list-directed fields ----

struct IntegerFieldCase {
    Integer value;
    std::string_view text;
    // Columns left of the text: "1000" takes 4 of the 11, which leaves 7.
    Integer blanks;
};

std::string name_of(const IntegerFieldCase& c) {
    return test::name_from_integer(c.value);
}

class IntegerListField : public ::testing::TestWithParam<IntegerFieldCase> {};

// The width is compared with the header's own constant, so the blanks written out in the cases are
// what tie it to eleven columns: 1 + 10 for "7", 2 + 9 for "-5", 11 + 0 for the smallest integer.
TEST_P(IntegerListField, RightAlignsInElevenColumns) {
    const IntegerFieldCase c = GetParam();
    const Field f = integer_list_field(c.value);
    EXPECT_EQ(f.width, INTEGER_LIST_WIDTH);
    EXPECT_EQ(f.text.view(), c.text);
    EXPECT_EQ(f.blanks(), c.blanks);
}

INSTANTIATE_TEST_SUITE_P(Cases, IntegerListField,
                         ::testing::Values(IntegerFieldCase{0, "0", 10},
                                           IntegerFieldCase{7, "7", 10},
                                           IntegerFieldCase{1000, "1000", 7},
                                           IntegerFieldCase{-5, "-5", 9},
                                           IntegerFieldCase{-2147483647 - 1, "-2147483648", 0}),
                         test::case_name);

struct RealFieldCase {
    // The bit pattern is kept instead of the Real because minus zero equals zero and a NaN equals
    // nothing, so values could not tell these cases apart.
    std::uint32_t bits;
    std::string_view text;
    Integer blanks;
};

std::string name_of(const RealFieldCase& c) {
    return bits_hex(c.bits);
}

class RealListField : public ::testing::TestWithParam<RealFieldCase> {};

// Fifteen columns are just enough for the longest fixed form: a sign, 7 integer digits, the point
// and 6 decimals make 1 + 7 + 1 + 6. An exponent form without a sign takes 12 and leaves 3 blanks.
TEST_P(RealListField, RightAlignsInFifteenColumns) {
    const RealFieldCase c = GetParam();
    const Field f = real_list_field(real_from_bits(c.bits));
    EXPECT_EQ(f.width, REAL_LIST_WIDTH);
    EXPECT_EQ(f.text.view(), c.text) << bits_hex(c.bits);
    EXPECT_EQ(f.blanks(), c.blanks) << bits_hex(c.bits);
}

// Values from 1 up to 7 integer digits print in fixed form, the others here with an exponent. Both
// keep only 7 significant digits: 123.456001... is cut to 123.4560 and then filled with zeros, so
// its sixth decimal prints as 0, and 12345678 becomes 1.234568E+07.
INSTANTIATE_TEST_SUITE_P(
    Forms, RealListField,
    ::testing::Values(RealFieldCase{0x00000000, "0.000000E+00", 3},     // zero: exponent form
                      RealFieldCase{0x80000000, "0.000000E+00", 3},     // negative zero: no sign
                      RealFieldCase{0x40200000, "2.500000", 7},         // 2.5
                      RealFieldCase{0xBFA00000, "-1.250000", 6},        // -1.25
                      RealFieldCase{0x4996B438, "1234567.000000", 1},   // 7 integer digits
                      RealFieldCase{0xC996B438, "-1234567.000000", 0},  // fills the field
                      RealFieldCase{0x3F000000, "5.000000E-01", 3},     // below 1
                      RealFieldCase{0x4B3C614E, "1.234568E+07", 3},     // 8 digits, rounded up
                      RealFieldCase{0x42F6E979, "123.456000", 5},       // 123.456001...
                      RealFieldCase{0x542E9F7C, "3.000000E+12", 3},     // 3000000053248
                      RealFieldCase{0x7F7FFFFF, "3.402823E+38", 3},     // largest finite
                      RealFieldCase{0x00000001, "1.401298E-45", 3}),    // smallest denormal
    test::case_name);

// Rounding at the eighth digit can change the exponent: 9.99999975E-06 has seven nines and then a
// 7, so the digits turn into a single 1 and E goes from -6 to -5. The sign plays no part, so
// -6452061.5 moves away from zero to -6452062.
INSTANTIATE_TEST_SUITE_P(
    Carries, RealListField,
    ::testing::Values(RealFieldCase{0x3727C5AC, "1.000000E-05", 3},  // 9.99999975E-06
                      RealFieldCase{0xB727C5AC, "-1.000000E-05", 2},
                      RealFieldCase{0x4B18967F, "9999999.000000", 1},    // no carry at 7 digits
                      RealFieldCase{0x4AFFFFFF, "8388608.000000", 1},    // 8388607.5, half up
                      RealFieldCase{0xCAC4E6BB, "-6452062.000000", 0}),  // 6452061.5
    test::case_name);

// Each word is 13 characters long, hence 2 blanks in every case. Infinity loses its sign, and
// among the NaNs only the pattern FFC00000 gets the IND word. All the NaNs here have the top
// fraction bit (00400000) set, which makes them quiet.
INSTANTIATE_TEST_SUITE_P(SpecialWords, RealListField,
                         ::testing::Values(RealFieldCase{0x7F800000, "1#INF........", 2},
                                           RealFieldCase{0xFF800000, "1#INF........", 2},
                                           RealFieldCase{0xFFC00000, "1#IND........", 2},
                                           RealFieldCase{0x7FC00000, "1#QNAN.......", 2},
                                           RealFieldCase{0xFFC00001, "1#QNAN.......",
                                                         2},  // not exactly FFC00000
                                           RealFieldCase{0x7FFFFFFF, "1#QNAN.......", 2},
                                           RealFieldCase{0xFFFFFFFF, "1#QNAN.......", 2}),
                         test::case_name);

// These patterns have all exponent bits set, the top fraction bit clear and a fraction that is not
// zero. The first lies one above infinity and the last one below FFC00000, so they test both edges
// of the signalling range. The exception is caught by hand so that its kind can be checked too.
TEST(SignallingNan, CannotBeWidenedAndFaults) {
    for (std::uint32_t bits : {0x7F800001u, 0xFF800001u, 0x7FA00000u, 0xFFBFFFFFu}) {
        try {
            (void)real_list_text(real_from_bits(bits));
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // patterns are still tried.
            ADD_FAILURE() << bits_hex(bits) << " printed";
        } catch (const MathFaultError& fault) {
            EXPECT_EQ(fault.kind, MathFault::invalid) << bits_hex(bits);
        }
    }
}

// ---- round_digits ----

DecimalDigits digits_of(std::string_view digits, Integer exponent) {
    DecimalDigits d;
    d.exponent = exponent;
    for (char c : digits)
        d.digits[d.digit_count++] = c;
    return d;
}

struct RoundCase {
    std::string_view digits;
    Integer n;
    std::string_view rounded;
    Integer exponent;  // E after rounding; every case starts at E = 3
    // True only when the carry runs out past the first digit and raises the exponent. 12999995 to
    // 7 digits also carries, through five nines, but stops at the 2 and gives 13 with E unchanged.
    bool carried;
};

std::string name_of(const RoundCase& c) {
    return std::string(c.digits) + "_to_" + std::to_string(c.n);
}

class RoundDigits : public ::testing::TestWithParam<RoundCase> {};

// The digits after the next one must not take part: rounding 12345674999999 step by step from the
// right would turn 4999999 into 5 and then round up to 1234568. For 95 to one digit, the 5 lifts 9
// to 10, which is stored as the digit 1 with E = 4.
TEST_P(RoundDigits, LooksOnlyAtTheNextDigit) {
    const RoundCase c = GetParam();
    const RoundedDigits r = round_digits(digits_of(c.digits, 3), c.n);
    EXPECT_EQ(test::digit_view(r.value), c.rounded) << c.digits << " to " << c.n;
    EXPECT_EQ(r.value.exponent, c.exponent) << c.digits << " to " << c.n;
    EXPECT_EQ(r.carried, c.carried) << c.digits << " to " << c.n;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundDigits,
    ::testing::Values(RoundCase{"1234567", 7, "1234567", 3, false},  // short enough: unchanged
                      RoundCase{"12345674999999", 7, "1234567", 3, false},  // only digit 8 counts
                      RoundCase{"12345675", 7, "1234568", 3, false},        // half up
                      RoundCase{"12345679", 7, "1234568", 3, false},
                      RoundCase{"12999995", 7, "13", 3, false},  // trailing zeros go
                      RoundCase{"12000004", 7, "12", 3, false},
                      RoundCase{"99999995", 7, "1", 4, true},  // all nines: carry
                      RoundCase{"95", 1, "1", 4, true}, RoundCase{"94", 1, "9", 3, false}),
    test::case_name);

// ---- formatted fields ----

struct TextFieldCase {
    std::string_view item;
    Integer width;  // 0: no width
    std::string_view text;
    Integer blanks;
};

std::string name_of(const TextFieldCase& c) {
    return test::name_from_text(c.item) + "_width_" + std::to_string(c.width);
}

class TextFieldOf : public ::testing::TestWithParam<TextFieldCase> {};

TEST_P(TextFieldOf, PadsOrCuts) {
    const TextFieldCase c = GetParam();
    // A zero in the table selects the call without a width, so an explicit zero never reaches the
    // other call from here; WidthZeroMeansNoWidth covers that.
    const TextField f = c.width == 0 ? text_field(c.item) : text_field(c.item, c.width);
    EXPECT_EQ(f.text, c.text);
    EXPECT_EQ(f.blanks(), c.blanks);
    // The field therefore stays usable only as long as the item's characters exist. Comparing
    // pointers works although c is a copy, because copying a string_view keeps its address.
    EXPECT_EQ(f.text.data(), c.item.data());  // the item's own characters, not a copy
}

// A text too long for its width loses its right end, "abcdef" in 3 columns giving "abc", where an
// integer would give asterisks.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFieldOf,
    ::testing::Values(TextFieldCase{"More data (Y/n)? ", 0, "More data (Y/n)? ", 0},
                      TextFieldCase{"", 0, "", 0}, TextFieldCase{"abc", 3, "abc", 0},
                      TextFieldCase{"abc", 5, "abc", 2}, TextFieldCase{"abcdef", 3, "abc", 0}),
    test::case_name);

TEST(TextFieldOf, WidthZeroMeansNoWidth) {
    const TextField f = text_field("abc", 0);
    EXPECT_EQ(f.text, "abc");
    EXPECT_EQ(f.blanks(), 0);
}

struct IntegerFieldWidthCase {
    Integer value;
    // Passed on as it stands, so 0 really asks for a field of no columns here, unlike in the text
    // cases.
    Integer width;
    std::string_view text;
    Integer blanks;
};

std::string name_of(const IntegerFieldWidthCase& c) {
    return test::name_from_integer(c.value) + "_in_" + std::to_string(c.width);
}

class IntegerFieldOf : public ::testing::TestWithParam<IntegerFieldWidthCase> {};

TEST_P(IntegerFieldOf, RightAlignsOrGivesAsterisks) {
    const IntegerFieldWidthCase c = GetParam();
    const Field f = integer_field(c.value, c.width);
    EXPECT_EQ(f.text.view(), c.text) << c.value << " in " << c.width;
    EXPECT_EQ(f.blanks(), c.blanks) << c.value << " in " << c.width;
}

// The minus sign needs a column as well: -9 just fits in two, while -10 needs three and becomes
// asterisks, as many as the field is wide.
INSTANTIATE_TEST_SUITE_P(
    WidthTwo, IntegerFieldOf,
    ::testing::Values(IntegerFieldWidthCase{1, 2, "1", 1}, IntegerFieldWidthCase{9, 2, "9", 1},
                      IntegerFieldWidthCase{10, 2, "10", 0}, IntegerFieldWidthCase{42, 2, "42", 0},
                      IntegerFieldWidthCase{99, 2, "99", 0}, IntegerFieldWidthCase{100, 2, "**", 0},
                      IntegerFieldWidthCase{1000, 2, "**", 0}, IntegerFieldWidthCase{0, 2, "0", 1},
                      IntegerFieldWidthCase{-1, 2, "-1", 0}, IntegerFieldWidthCase{-9, 2, "-9", 0},
                      IntegerFieldWidthCase{-10, 2, "**", 0},
                      IntegerFieldWidthCase{-2147483647 - 1, 2, "**", 0}),
    test::case_name);

// With width 0 the 5 does not fit either, and a field of zero asterisks is an empty text. The
// smallest integer needs 11 columns, so 10 is one too few.
INSTANTIATE_TEST_SUITE_P(
    OtherWidths, IntegerFieldOf,
    ::testing::Values(IntegerFieldWidthCase{-2147483647 - 1, 11, "-2147483648", 0},
                      IntegerFieldWidthCase{-2147483647 - 1, 10, "**********", 0},
                      IntegerFieldWidthCase{5, 6, "5", 5}, IntegerFieldWidthCase{5, 0, "", 0}),
    test::case_name);

// ---- reference cases ----

TEST(PrintVectors, MatchTheReferenceCases) {
    const auto cases =
        test::read_json_lines(std::string(LINEFIT_TEST_DATA) + "/vectors/print.jsonl");
    // Without this an empty list would pass, as the loop below would check nothing.
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        // The pattern is hexadecimal text that can go up to FFFFFFFF, beyond a signed 32-bit
        // number, so it is read as unsigned.
        const std::uint32_t bits =
            static_cast<std::uint32_t>(std::stoul(c.at("bits").get<std::string>(), nullptr, 16));
        const Real x = real_from_bits(bits);
        if (c.at("result").get<std::string>() == "fault") {
            try {
                (void)real_list_text(x);
                ADD_FAILURE() << c.dump();
            } catch (const MathFaultError& fault) {
                // The data holds the kind as a number, so the values of the MathFault enumerators
                // must stay in step with it.
                EXPECT_EQ(static_cast<int>(fault.kind), c.at("fault").get<long long>()) << c.dump();
            }
            // A case that faults has no printed form to compare, so the checks below are left out
            // for it.
            continue;
        }
        // Cases marked ambiguous turn on a tie in the 17th digit; the expansion sends ties to
        // the even 16th digit, so they are checked in full as well.
        const Field f = real_list_field(x);
        EXPECT_EQ(f.text.view(), c.at("text").get<std::string>()) << c.dump();
        // Rebuilds the whole field as it would appear in a line, blanks first, so a wrong blank
        // count shows even when the text is right.
        EXPECT_EQ(
            std::string(static_cast<std::size_t>(f.blanks()), ' ') + std::string(f.text.view()),
            c.at("field").get<std::string>())
            << c.dump();
        // The expansion is checked by itself as well, before any rounding to the printed digits,
        // so an error in a later digit is found even if the text hides it.
        const DecimalDigits d = decimal_digits(x);
        EXPECT_EQ(d.exponent, c.at("E").get<long long>()) << c.dump();
        // A value that is not finite has no digits to view; its word stands in for them, and the
        // data's digits entry is compared with that.
        EXPECT_EQ(d.finite ? test::digit_view(d) : d.special, c.at("digits").get<std::string>())
            << c.dump();
    }
}

}  // namespace
}  // namespace linefit
