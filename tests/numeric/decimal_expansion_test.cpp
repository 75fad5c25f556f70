// The exact decimal expansion: 16 digits and the exponent of finite values, the 16th rounded
// from the exact value, the special words of the values that are not finite, and the
// signalling NaN that cannot be widened.
#include "numeric/decimal_expansion.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "numeric/math_fault.h"
#include "support/bit_patterns.h"
#include "support/case_names.h"
#include "support/expansion_digits.h"

namespace linefit {
namespace {

using test::PrintTo;

struct DigitsCase {
    std::uint32_t bits;
    bool negative;
    Integer exponent;
    std::string_view digits;
};

std::string name_of(const DigitsCase& c) {
    return bits_hex(c.bits);
}

class DecimalDigitsOf : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(DecimalDigitsOf, GivesSixteenDigitExpansion) {
    const DigitsCase c = GetParam();
    const DecimalDigits d = decimal_digits(real_from_bits(c.bits));
    EXPECT_TRUE(d.finite);
    EXPECT_EQ(d.negative, c.negative) << bits_hex(c.bits);
    EXPECT_EQ(d.exponent, c.exponent) << bits_hex(c.bits);
    EXPECT_EQ(test::digit_view(d), c.digits) << bits_hex(c.bits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalDigitsOf,
    ::testing::Values(DigitsCase{0x00000000, false, 0, "0"},
                      DigitsCase{0x80000000, false, 0, "0"},  // negative zero has no sign
                      DigitsCase{0x3F800000, false, 1, "1"}, DigitsCase{0xBFA00000, true, 1, "125"},
                      DigitsCase{0x3DCCCCCD, false, 0, "1000000014901161"},  // 0.1f
                      DigitsCase{0x542E9F7C, false, 13, "3000000053248"},
                      DigitsCase{0x00000001, false, -44, "1401298464324817"},
                      DigitsCase{0x7F7FFFFF, false, 39, "3402823466385289"},
                      // 9.999999747378751635...E-06: the 16th digit rounds up
                      DigitsCase{0x3727C5AC, false, -5, "9999999747378752"}),
    test::case_name);

TEST(DecimalDigitsOf, NotFiniteGivesTheSpecialWord) {
    const struct {
        std::uint32_t bits;
        std::string_view special;
    } cases[] = {{0x7F800000, "1#INF"}, {0xFFC00000, "1#IND"}, {0x7FC00000, "1#QNAN"}};
    for (const auto& c : cases) {
        const DecimalDigits d = decimal_digits(real_from_bits(c.bits));
        EXPECT_FALSE(d.finite) << bits_hex(c.bits);
        EXPECT_FALSE(d.negative) << bits_hex(c.bits);
        EXPECT_EQ(d.special, c.special) << bits_hex(c.bits);
    }
}

TEST(DecimalDigitsOf, ASignallingNanCannotBeWidenedAndFaults) {
    for (std::uint32_t bits : {0x7F800001u, 0xFF800001u, 0x7FA00000u, 0xFFBFFFFFu}) {
        EXPECT_THROW((void)decimal_digits(real_from_bits(bits)), MathFaultError) << bits_hex(bits);
    }
}

}  // namespace
}  // namespace linefit
