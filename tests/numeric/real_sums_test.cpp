// The stored sums give the bits and the run-ending flags of the Extended steps they stand for,
// whichever way they take: on random operands, on operands whose exact result lies a hair from
// a midpoint between two Reals (where the short way must hand the value to Extended), and on
// the short way's own decision for exact values given as pairs of doubles.
#include "numeric/real_sums.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "support/bit_patterns.h"
#include "support/hard_sums.h"

namespace linefit {
namespace {

constexpr FpFlags RUN_ENDING = fp_invalid | fp_divide_by_zero | fp_overflow;

std::string operands_hex(const test::SumOperands& k) {
    return "operands " + real_hex(k.a) + " " + real_hex(k.b) + " " + real_hex(k.c);
}

void expect_same(Real got, FpFlags got_flags, Real want, FpFlags want_flags,
                 const std::string& operands) {
    ASSERT_EQ(real_hex(got), real_hex(want)) << operands;
    ASSERT_EQ(got_flags & RUN_ENDING, want_flags & RUN_ENDING) << operands;
}

// Both sums of the operands, each against its Extended steps.
void expect_both_sums_agree(const test::SumOperands& k) {
    FpFlags got_flags = 0;
    FpFlags want_flags = 0;
    const Real sum = real_sum(k.a, k.b, got_flags);
    const Real want_sum = extended_sum(k.a, k.b, want_flags);
    expect_same(sum, got_flags, want_sum, want_flags, operands_hex(k));
    got_flags = 0;
    want_flags = 0;
    const Real product_sum = real_product_sum(k.a, k.b, k.c, got_flags);
    const Real want_product_sum = extended_product_sum(k.a, k.b, k.c, want_flags);
    expect_same(product_sum, got_flags, want_product_sum, want_flags, operands_hex(k));
}

TEST(RealSums, AgreeWithTheExtendedStepsOnRandomOperands) {
    std::mt19937_64 random(20261216);
    for (int i = 0; i < 1'000'000; ++i) {
        const int around = static_cast<int>(random() % 255);
        const test::SumOperands k{test::random_real(random, around),
                                  test::random_real(random, around),
                                  test::random_real(random, around * 2 - 127)};
        ASSERT_NO_FATAL_FAILURE(expect_both_sums_agree(k));
    }
}

// Exact results a hair from a midpoint: the short way settles those it can tell (a double
// part off the midpoint, or no rest below it) and hands the others to Extended; both kinds
// must come up in the sample, and every result must be the general way's.
TEST(RealSums, AgreeNearMidpointsBetweenReals) {
    std::mt19937_64 random(20261218);
    long settled = 0;
    long handed_on = 0;
    for (int i = 0; i < 300'000; ++i) {
        const test::SumOperands product_sum = test::product_sum_near_midpoint(random);
        ASSERT_NO_FATAL_FAILURE(expect_both_sums_agree(product_sum));
        const test::SumOperands sum = test::sum_near_midpoint(random);
        ASSERT_NO_FATAL_FAILURE(expect_both_sums_agree(sum));

        const double product = static_cast<double>(product_sum.a) * product_sum.b;
        Real ignored = 0.0f;
        FpFlags flags = 0;
        if (short_sums::store_exact_pair(short_sums::exact_sum(product, product_sum.c), ignored,
                                         flags)) {
            ++settled;
        } else {
            ++handed_on;
        }
    }
    EXPECT_GT(settled, 0);
    EXPECT_GT(handed_on, 0);
}

// The decision itself, on exact values x + y given as pairs: wherever it answers, its Real
// and its overflow are those of rounding x + y to 64 bits and then storing it.
TEST(RealSums, PairDecisionMatchesBothRoundings) {
    std::mt19937_64 random(20261219);
    for (int i = 0; i < 1'000'000; ++i) {
        const test::DoubleOperands k = test::doubles_near_midpoint(random);
        Real got = 0.0f;
        FpFlags got_flags = 0;
        if (!short_sums::store_exact_pair(short_sums::exact_sum(k.x, k.y), got, got_flags)) {
            continue;
        }
        FpFlags want_flags = 0;
        const Extended rounded = extended_add(extended_from_double(k.x, want_flags),
                                              extended_from_double(k.y, want_flags), want_flags);
        const Real want = extended_to_real(rounded, want_flags);
        ASSERT_NO_FATAL_FAILURE(expect_same(got, got_flags, want, want_flags,
                                            "doubles " + double_hex(k.x) + " " + double_hex(k.y)));
    }
}

struct SumCase {
    const char* label;
    std::uint32_t a, b, c;  // c only for the product sum
    std::uint32_t sum, product_sum;
    FpFlags sum_fault, product_sum_fault;
};

// Exact sums, double roundings, the largest Real, subnormals and overflow. The product sums
// near a midpoint have a * b = 2^k (1 - u^2 2^-46) just under half a unit of c: u = 9 lies
// 81/128 of a unit of Extended under the midpoint, u = 8 exactly half a unit under it.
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
        {"past half a unit of Extended under a midpoint rounds down", 0x3F800009, 0x337FFFEE,
         0x3F800001, 0x3F800009, 0x3F800001, 0, 0},
        {"half a unit of Extended under a midpoint ties twice, to even", 0x3F800008, 0x337FFFF0,
         0x3F800001, 0x3F800008, 0x3F800002, 0, 0},
        {"a hair under the overflow threshold stays finite", 0x59800009, 0x58FFFFEE, 0x7F7FFFFF,
         0x59C00004, 0x7F7FFFFF, 0, 0},
        {"half a unit of Extended under the threshold overflows", 0x59800008, 0x58FFFFF0,
         0x7F7FFFFF, 0x59C00004, 0x7F800000, 0, fp_overflow},
        {"a hair under a midpoint between subnormals rounds down", 0x1A000009, 0x19FFFFEE,
         0x00000001, 0x1A800000, 0x00000001, 0, 0},
    };
    for (const SumCase& k : cases) {
        FpFlags flags = 0;
        const Real a = real_from_bits(k.a);
        const Real b = real_from_bits(k.b);
        const Real c = real_from_bits(k.c);
        EXPECT_EQ(real_hex(real_sum(a, b, flags)), bits_hex(k.sum)) << k.label;
        EXPECT_EQ(flags & RUN_ENDING, k.sum_fault) << k.label;
        flags = 0;
        EXPECT_EQ(real_hex(extended_sum(a, b, flags)), bits_hex(k.sum))
            << k.label << " (the general way)";
        flags = 0;
        EXPECT_EQ(real_hex(real_product_sum(a, b, c, flags)), bits_hex(k.product_sum)) << k.label;
        EXPECT_EQ(flags & RUN_ENDING, k.product_sum_fault) << k.label;
        flags = 0;
        EXPECT_EQ(real_hex(extended_product_sum(a, b, c, flags)), bits_hex(k.product_sum))
            << k.label << " (the general way)";
    }
}

}  // namespace
}  // namespace linefit
