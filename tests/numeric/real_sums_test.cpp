// The stored sums give the bits and the run-ending flags of the Extended steps they stand for,
// whichever way they take.
#include "numeric/real_sums.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace linefit {
namespace {

constexpr FpFlags RUN_ENDING = fp_invalid | fp_divide_by_zero | fp_overflow;

// Finite Reals of every size, with exponents near each other as often as far apart, so that
// both the exact and the inexact sums are met, and subnormals and the largest values too.
Real random_real(std::mt19937_64& random, int around) {
    const std::uint32_t sign = static_cast<std::uint32_t>(random() & 1) << 31;
    int exponent = around + static_cast<int>(random() % 61) - 30;
    if (random() % 16 == 0) exponent = static_cast<int>(random() % 255);
    if (exponent < 0) exponent = 0;
    if (exponent > 254) exponent = 254;
    std::uint32_t fraction = static_cast<std::uint32_t>(random()) & 0x7FFFFF;
    if (random() % 4 == 0) fraction &= 0x7F0000;  // short significands make exact sums
    return real_from_bits(sign | static_cast<std::uint32_t>(exponent) << 23 | fraction);
}

void expect_same(Real got, FpFlags got_flags, Real want, FpFlags want_flags, Real a, Real b,
                 Real c) {
    ASSERT_EQ(real_bits(got), real_bits(want))
        << std::hex << "operands " << real_bits(a) << " " << real_bits(b) << " " << real_bits(c);
    ASSERT_EQ(got_flags & RUN_ENDING, want_flags & RUN_ENDING)
        << std::hex << "operands " << real_bits(a) << " " << real_bits(b) << " " << real_bits(c);
}

TEST(RealSums, AgreeWithTheExtendedStepsOnRandomOperands) {
    std::mt19937_64 random(20261216);
    for (int i = 0; i < 1'000'000; ++i) {
        const int around = static_cast<int>(random() % 255);
        const Real a = random_real(random, around);
        const Real b = random_real(random, around);
        const Real c = random_real(random, around * 2 - 127);
        FpFlags got_flags = 0;
        FpFlags want_flags = 0;
        const Real sum = real_sum(a, b, got_flags);
        const Real want_sum = extended_sum(a, b, want_flags);
        expect_same(sum, got_flags, want_sum, want_flags, a, b, 0);
        got_flags = 0;
        want_flags = 0;
        const Real product_sum = real_product_sum(a, b, c, got_flags);
        const Real want_product_sum = extended_product_sum(a, b, c, want_flags);
        expect_same(product_sum, got_flags, want_product_sum, want_flags, a, b, c);
    }
}

struct SumCase {
    const char* label;
    std::uint32_t a, b, c;  // c only for the product sum
    std::uint32_t sum, product_sum;
    FpFlags sum_fault, product_sum_fault;
};

// Exact sums, double roundings, the largest Real, subnormals and overflow.
TEST(RealSums, EdgeCases) {
    const SumCase cases[] = {
        {"small integers", 0x3F800000, 0x40000000, 0x40400000, 0x40400000, 0x40A00000, 0, 0},
        {"largest plus its last place overflows", 0x7F7FFFFF, 0x73800000, 0x00000000, 0x7F800000,
         0x7F800000, fp_overflow, fp_overflow},
        {"subnormals add exactly", 0x00000001, 0x00000001, 0x00000000, 0x00000002, 0x00000000, 0,
         0},
        {"opposite values give +0", 0x3F800000, 0xBF800000, 0x00000000, 0x00000000, 0xBF800000, 0,
         0},
        {"far apart rounds to the larger", 0x4B800000, 0x3F000001, 0x00000000, 0x4B800000,
         0x4B000001, 0, 0},
    };
    for (const SumCase& k : cases) {
        FpFlags flags = 0;
        const Real a = real_from_bits(k.a);
        const Real b = real_from_bits(k.b);
        const Real c = real_from_bits(k.c);
        EXPECT_EQ(real_bits(real_sum(a, b, flags)), k.sum) << k.label;
        EXPECT_EQ(flags & RUN_ENDING, k.sum_fault) << k.label;
        flags = 0;
        EXPECT_EQ(real_bits(real_product_sum(a, b, c, flags)), k.product_sum) << k.label;
        EXPECT_EQ(flags & RUN_ENDING, k.product_sum_fault) << k.label;
    }
}

}  // namespace
}  // namespace linefit
