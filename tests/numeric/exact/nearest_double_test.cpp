// Rounding exact rationals and their square roots to doubles: against the machine's own
// correctly rounded division and square root where those apply, and a table of the hard
// places (ties, the subnormal range, the top of the range) built from exact powers of two.
#include "numeric/exact/nearest_double.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "support/bit_patterns.h"

namespace linefit {
namespace {

BigInteger power_of_two(unsigned exponent) {
    return BigInteger(1) << exponent;
}

std::string shown(const NearestDouble& nearest) {
    return nearest.overflow ? std::string("overflow") : double_hex(nearest.value);
}

// ---- The machine's division and square root as references ----------------------------------

// IEEE division of two integers below 2^53, both exact doubles, is the correctly rounded
// quotient.
TEST(NearestDouble, QuotientsOfSmallIntegersMatchTheMachinesDivision) {
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 20000; ++i) {
        const int bits_p = 1 + static_cast<int>(random() % 53);
        const int bits_q = 1 + static_cast<int>(random() % 53);
        const std::uint64_t p = random() >> (64 - bits_p);
        const std::uint64_t q = (random() >> (64 - bits_q)) | 1;
        const bool negative = p != 0 && (random() & 1) != 0;  // an exact zero has no sign
        const double expected =
            (negative ? -static_cast<double>(p) : static_cast<double>(p)) / static_cast<double>(q);
        const NearestDouble got =
            nearest_double(negative ? BigInteger(-BigInteger(p)) : BigInteger(p), BigInteger(q));
        ASSERT_EQ(shown(got), double_hex(expected)) << (negative ? "-" : "") << p << " / " << q;
    }
}

// The machine's square root of an integer below 2^53 is correctly rounded, and dividing the
// radicand by 4^k divides the root by 2^k exactly.
TEST(NearestDouble, SquareRootsMatchTheMachinesSquareRoot) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const int bits = 1 + static_cast<int>(random() % 53);
        const std::uint64_t p = (random() >> (64 - bits)) | 1;
        const unsigned k = static_cast<unsigned>(random() % 200);
        const double expected = std::ldexp(std::sqrt(static_cast<double>(p)), -static_cast<int>(k));
        const NearestDouble got = nearest_double_of_square_root(BigInteger(p), power_of_two(2 * k));
        ASSERT_EQ(shown(got), double_hex(expected)) << "sqrt(" << p << " / 4^" << k << ")";
    }
}

// ---- The hard places ------------------------------------------------------------------------

struct RoundingCase {
    const char* name;
    BigInteger numerator;
    BigInteger denominator;
    const char* expected;  // the double's bits in hex, or "overflow"
};

const BigInteger TWO_53 = power_of_two(53);
// The largest double, (2^53 - 1) * 2^971, and the midpoint above it, 2^1024 - 2^970.
const BigInteger LARGEST = (power_of_two(53) - 1) * power_of_two(971);
const BigInteger PAST_LARGEST = power_of_two(1024) - power_of_two(970);

TEST(NearestDouble, QuotientsAtTheHardPlaces) {
    const RoundingCase cases[] = {
        {"zero", 0, 7, "0000000000000000"},
        {"one third", 1, 3, "3FD5555555555555"},
        {"minus one third", -1, 3, "BFD5555555555555"},
        {"tie below an even significand", TWO_53 + 1, 1, "4340000000000000"},
        {"tie above an odd significand", TWO_53 + 3, 1, "4340000000000002"},
        {"just above a tie", 2 * TWO_53 + 3, 2, "4340000000000001"},
        {"smallest subnormal", 1, power_of_two(1074), "0000000000000001"},
        {"half the smallest subnormal ties to zero", 1, power_of_two(1075), "0000000000000000"},
        {"minus half the smallest subnormal", -1, power_of_two(1075), "8000000000000000"},
        {"three quarters of the smallest subnormal", 3, power_of_two(1076), "0000000000000001"},
        {"just above half the smallest subnormal", 1, power_of_two(1075) - 1, "0000000000000001"},
        {"tie between the largest subnormal and the smallest normal", 2 * power_of_two(52) - 1,
         power_of_two(1075), "0010000000000000"},
        {"smallest normal", 1, power_of_two(1022), "0010000000000000"},
        {"a third of the smallest subnormal", 1, 3 * power_of_two(1074), "0000000000000000"},
        {"largest double", LARGEST, 1, "7FEFFFFFFFFFFFFF"},
        {"just below the midpoint past the largest", PAST_LARGEST - 1, 1, "7FEFFFFFFFFFFFFF"},
        {"the midpoint past the largest overflows", PAST_LARGEST, 1, "overflow"},
        {"far past the largest", power_of_two(2000), 3, "overflow"},
        {"a tiny denominator's quotient", 1, power_of_two(3000), "0000000000000000"},
    };
    for (const RoundingCase& c : cases) {
        EXPECT_EQ(shown(nearest_double(c.numerator, c.denominator)), c.expected) << c.name;
    }
}

TEST(NearestDouble, SquareRootsAtTheHardPlaces) {
    const BigInteger tie_even = (TWO_53 + 1) * (TWO_53 + 1);  // root 2^52 + 1/2 when over 4
    const BigInteger tie_odd = (TWO_53 + 3) * (TWO_53 + 3);   // root 2^52 + 3/2 when over 4
    const RoundingCase cases[] = {
        {"zero", 0, 5, "0000000000000000"},
        {"root of two", 2, 1, "3FF6A09E667F3BCD"},
        {"root of a quarter", 1, 4, "3FE0000000000000"},
        {"an exact root", 144, 25, "4003333333333333"},  // 2.4
        {"root halfway, rounded to the even significand", tie_even, 4, "4330000000000000"},
        {"root halfway, rounded up to the even significand", tie_odd, 4, "4330000000000002"},
        {"just above a halfway root", tie_even + 1, 4, "4330000000000001"},
        {"smallest subnormal", 1, power_of_two(2148), "0000000000000001"},
        {"half the smallest subnormal ties to zero", 1, power_of_two(2150), "0000000000000000"},
        {"root two halves of the smallest subnormal", 2, power_of_two(2150), "0000000000000001"},
        {"largest double", LARGEST * LARGEST, 1, "7FEFFFFFFFFFFFFF"},
        {"the midpoint past the largest overflows", PAST_LARGEST * PAST_LARGEST, 1, "overflow"},
        {"just below that midpoint", PAST_LARGEST * PAST_LARGEST - 1, 1, "7FEFFFFFFFFFFFFF"},
    };
    for (const RoundingCase& c : cases) {
        EXPECT_EQ(shown(nearest_double_of_square_root(c.numerator, c.denominator)), c.expected)
            << c.name;
    }
}

}  // namespace
}  // namespace linefit
