// Extended: rounding ties, subnormal results, overflow and special operands, written as bit
// patterns so that every machine checks the same results.
#include "numeric/extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "support/bit_patterns.h"
#include "support/case_names.h"

namespace linefit {
namespace {

using test::PrintTo;

// Expected when an operation is exact and has no special operand to report. Flags are compared for
// equality, so a spurious flag fails a row just as a lost one does.
constexpr FpFlags NONE = 0;
constexpr FpFlags INEXACT = fp_inexact;
// Underflow is expected only together with inexact: a tiny result that is exact raises nothing, as
// exact_denormal_raises_nothing checks with a result of 0000:0080000000000000 and NONE.
constexpr FpFlags TINY = fp_underflow | fp_inexact;
// A finite result that is too large is replaced by infinity, which is never its exact value, so
// overflow comes with inexact. Infinities that come from division by zero carry fp_divide_by_zero
// alone.
constexpr FpFlags OVERFLOW = fp_overflow | fp_inexact;

enum class Op { add, subtract, multiply, divide };

// One row: a op b must give the result and exactly these flags. Rows are filled by position, and
// the high/low pairs of a, b and the result have the same types, so swapping two pairs still
// compiles and merely tests something else.
struct BinaryCase {
    const char* name;
    Op op;
    // In each high half, bit 15 is the sign and the low 15 bits are the exponent, biased by
    // 0x3FFF. 0xC000 with significand 0x8000000000000000 is therefore -2.
    std::uint16_t a_high;
    // The leading bit of the significand is stored, not implied: a normal number has bit 63 set,
    // and a nonzero exponent with bit 63 clear is the invalid operand of
    // unnormal_operand_is_invalid.
    std::uint64_t a_low;
    std::uint16_t b_high;
    std::uint64_t b_low;
    std::uint16_t result_high;
    std::uint64_t result_low;
    FpFlags flags;
};

// Maps the Op of a row to the function under test. The order of a and b is kept, which matters for
// subtract and divide, and the caller's flags go straight through to the operation.
Extended apply(Op op, Extended a, Extended b, FpFlags& flags) {
    switch (op) {
        case Op::add:
            return extended_add(a, b, flags);
        case Op::subtract:
            return extended_subtract(a, b, flags);
        case Op::multiply:
            return extended_multiply(a, b, flags);
        case Op::divide:
            return extended_divide(a, b, flags);
    }
    // Reached only if op holds none of the four enumerators; it keeps control from running off the
    // end of a function that returns a value.
    return {};
}

class ExtendedArithmetic : public ::testing::TestWithParam<BinaryCase> {};

// Runs once per row of every suite instantiated on this fixture. Both checks are EXPECT, so a
// wrong result still lets the flags be reported in the same run.
TEST_P(ExtendedArithmetic, GivesTheRoundedResultAndFlags) {
    const BinaryCase& c = GetParam();
    // Starts from zero so that what is compared below comes from this one operation.
    FpFlags flags = 0;
    const Extended result = apply(c.op, extended_from_bits(c.a_high, c.a_low),
                                  extended_from_bits(c.b_high, c.b_low), flags);
    // Some rows expect a NaN, so this comparison has to go by the stored fields; under
    // floating-point equality a NaN would not even match itself.
    EXPECT_EQ(result, extended_from_bits(c.result_high, c.result_low));
    EXPECT_EQ(flags, c.flags);
}

// 3FFF:8000000000000000 is 1; each step of the exponent field is one binade.
INSTANTIATE_TEST_SUITE_P(
    RoundingTies, ExtendedArithmetic,
    ::testing::Values(
        BinaryCase{"one_plus_half_step_stays_even", Op::add, 0x3FFF, 0x8000000000000000, 0x3FBF,
                   0x8000000000000000, 0x3FFF, 0x8000000000000000, INEXACT},
        BinaryCase{"odd_plus_half_step_goes_up", Op::add, 0x3FFF, 0x8000000000000001, 0x3FBF,
                   0x8000000000000000, 0x3FFF, 0x8000000000000002, INEXACT},
        BinaryCase{"past_the_half_step_goes_up", Op::add, 0x3FFF, 0x8000000000000000, 0x3FBF,
                   0x8000000000000001, 0x3FFF, 0x8000000000000001, INEXACT},
        BinaryCase{"tie_carries_into_next_binade", Op::add, 0x3FFF, 0xFFFFFFFFFFFFFFFF, 0x3FBF,
                   0x8000000000000000, 0x4000, 0x8000000000000000, INEXACT},
        BinaryCase{"sticky_bits_below_the_tie_round_down", Op::subtract, 0x3FFF, 0x8000000000000000,
                   0x3FBE, 0x8000000000000001, 0x3FFE, 0xFFFFFFFFFFFFFFFF, INEXACT},
        BinaryCase{"far_smaller_operand_only_inexact", Op::subtract, 0x3FFF, 0x8000000000000000,
                   0x3F37, 0x8000000000000000, 0x3FFF, 0x8000000000000000, INEXACT},
        BinaryCase{"product_tie_to_even", Op::multiply, 0x3FFF, 0x8000000000000001, 0x3FFF,
                   0xC000000000000000, 0x3FFF, 0xC000000000000002, INEXACT},
        BinaryCase{"quotient_rounds_to_nearest", Op::divide, 0x3FFF, 0x8000000000000000, 0x4000,
                   0xC000000000000000, 0x3FFD, 0xAAAAAAAAAAAAAAAB, INEXACT}));

// Zero results differ only in the sign held in the high half. Equal operands cancel to plus zero
// even when both are negative, a sum of zeros is minus zero only if both are, and products and
// quotients combine the signs: 0 times -2 gives 8000:0.
INSTANTIATE_TEST_SUITE_P(
    ZerosAndCancellation, ExtendedArithmetic,
    ::testing::Values(
        BinaryCase{"exact_cancellation_is_plus_zero", Op::subtract, 0xBFFF, 0x8000000000000000,
                   0xBFFF, 0x8000000000000000, 0x0000, 0, NONE},
        BinaryCase{"minus_zero_plus_minus_zero", Op::add, 0x8000, 0, 0x8000, 0, 0x8000, 0, NONE},
        BinaryCase{"minus_zero_plus_zero", Op::add, 0x8000, 0, 0x0000, 0, 0x0000, 0, NONE},
        BinaryCase{"zero_minus_zero", Op::subtract, 0x0000, 0, 0x0000, 0, 0x0000, 0, NONE},
        BinaryCase{"zero_times_negative", Op::multiply, 0x0000, 0, 0xC000, 0x8000000000000000,
                   0x8000, 0, NONE},
        BinaryCase{"zero_over_negative", Op::divide, 0x0000, 0, 0xC000, 0x8000000000000000, 0x8000,
                   0, NONE}));

// The smallest denormal is 0000:0000000000000001, 2^-16445; the smallest normal 0001:8000...
INSTANTIATE_TEST_SUITE_P(
    SubnormalResults, ExtendedArithmetic,
    ::testing::Values(
        BinaryCase{"exact_denormal_raises_nothing", Op::multiply, 0x20BF, 0x8000000000000000,
                   0x1F39, 0x8000000000000000, 0x0000, 0x0080000000000000, NONE},
        BinaryCase{"half_the_smallest_ties_to_zero", Op::multiply, 0x20BF, 0x8000000000000000,
                   0x1F01, 0x8000000000000000, 0x0000, 0, TINY},
        BinaryCase{"three_quarters_of_smallest_rounds_up", Op::multiply, 0x20BF, 0xC000000000000000,
                   0x1F01, 0x8000000000000000, 0x0000, 0x0000000000000001, TINY},
        BinaryCase{"rounding_up_to_smallest_normal_is_not_tiny", Op::multiply, 0x0000,
                   0x7FFFFFFFFFFFFFFF, 0x3FFF, 0x8000000000000001, 0x0001, 0x8000000000000000,
                   fp_denormal | INEXACT},
        BinaryCase{"denormal_operand_is_flagged", Op::add, 0x0000, 0x0000000000001234, 0x0000, 0,
                   0x0000, 0x0000000000001234, fp_denormal},
        BinaryCase{"denormals_add_into_normal", Op::add, 0x0000, 0x4000000000000000, 0x0000,
                   0x4000000000000000, 0x0001, 0x8000000000000000, fp_denormal},
        BinaryCase{"quotient_below_smallest_denormal", Op::divide, 0x0001, 0x8000000000000000,
                   0x4040, 0x8000000000000000, 0x0000, 0, TINY}));

// Infinity is 7FFF:8000000000000000, and an invalid operation gives the default NaN
// FFFF:C000000000000000 whatever the operand signs. In sum_rounds_past_the_largest, 0xFFBE lies 64
// binades below 0xFFFE, so the second operand is half a step of the first; the all-ones
// significand is odd, the tie goes up, and the carry leaves the finite range. A denormal divided
// by zero reports the division by zero without fp_denormal.
INSTANTIATE_TEST_SUITE_P(
    OverflowAndInvalid, ExtendedArithmetic,
    ::testing::Values(
        BinaryCase{"product_past_the_largest", Op::multiply, 0x7FFE, 0x8000000000000000, 0x4000,
                   0x8000000000000000, 0x7FFF, 0x8000000000000000, OVERFLOW},
        BinaryCase{"sum_rounds_past_the_largest", Op::add, 0xFFFE, 0xFFFFFFFFFFFFFFFF, 0xFFBE,
                   0x8000000000000000, 0xFFFF, 0x8000000000000000, OVERFLOW},
        BinaryCase{"one_over_zero", Op::divide, 0x3FFF, 0x8000000000000000, 0x0000, 0, 0x7FFF,
                   0x8000000000000000, fp_divide_by_zero},
        BinaryCase{"denormal_over_minus_zero", Op::divide, 0x0000, 0x0000000000000001, 0x8000, 0,
                   0xFFFF, 0x8000000000000000, fp_divide_by_zero},
        BinaryCase{"zero_over_zero", Op::divide, 0x0000, 0, 0x8000, 0, 0xFFFF, 0xC000000000000000,
                   fp_invalid},
        BinaryCase{"infinity_over_infinity", Op::divide, 0x7FFF, 0x8000000000000000, 0x7FFF,
                   0x8000000000000000, 0xFFFF, 0xC000000000000000, fp_invalid},
        BinaryCase{"infinity_minus_infinity", Op::subtract, 0x7FFF, 0x8000000000000000, 0x7FFF,
                   0x8000000000000000, 0xFFFF, 0xC000000000000000, fp_invalid},
        BinaryCase{"zero_times_infinity", Op::multiply, 0x0000, 0, 0xFFFF, 0x8000000000000000,
                   0xFFFF, 0xC000000000000000, fp_invalid},
        BinaryCase{"infinity_over_zero_is_no_division_by_zero", Op::divide, 0xFFFF,
                   0x8000000000000000, 0x0000, 0, 0xFFFF, 0x8000000000000000, NONE},
        BinaryCase{"unnormal_operand_is_invalid", Op::add, 0x3FFF, 0x4000000000000000, 0x3FFF,
                   0x8000000000000000, 0xFFFF, 0xC000000000000000, fp_invalid}));

// Bit 62 marks a quiet NaN, so quieting turns 8000000000001234 into C000000000001234 and raises
// fp_invalid. Between two quiet NaNs the larger significand is returned with its own sign, which
// subtract does not flip. A quiet NaN beats a signalling one regardless of size: A000000000000000
// would become E000000000000000 when quieted, yet C000000000000001 is the result.
INSTANTIATE_TEST_SUITE_P(
    NotANumber, ExtendedArithmetic,
    ::testing::Values(
        BinaryCase{"quiet_nan_passes_through", Op::add, 0x3FFF, 0x8000000000000000, 0x7FFF,
                   0xC000000000001234, 0x7FFF, 0xC000000000001234, NONE},
        BinaryCase{"signalling_nan_is_quieted", Op::multiply, 0xFFFF, 0x8000000000001234, 0x3FFF,
                   0x8000000000000000, 0xFFFF, 0xC000000000001234, fp_invalid},
        BinaryCase{"quiet_nan_wins_over_signalling", Op::divide, 0x7FFF, 0xA000000000000000, 0x7FFF,
                   0xC000000000000001, 0x7FFF, 0xC000000000000001, fp_invalid},
        BinaryCase{"larger_significand_wins", Op::subtract, 0x7FFF, 0xC000000000000001, 0xFFFF,
                   0xC000000000000002, 0xFFFF, 0xC000000000000002, NONE}));

// One extended operand with its expected bits and flags in both narrower formats. The flags are
// kept apart because a value can be inexact as a Real and exact as a double.
struct NarrowingCase {
    const char* name;
    std::uint16_t high;
    std::uint64_t low;
    std::uint32_t real;
    std::uint64_t real_flags;
    std::uint64_t double_bits;
    FpFlags double_flags;
};

class ExtendedNarrowing : public ::testing::TestWithParam<NarrowingCase> {};

// Both conversions start from the same x; going to Real by way of double would round twice.
// just_past_real_tie shows the difference: 8000008000000001 lies just above a Real tie and gives
// 3F800001, but a double drops the last bit, leaving an exact tie that would go to the even
// 3F800000.
TEST_P(ExtendedNarrowing, RoundsOnceToEachFormat) {
    const NarrowingCase& c = GetParam();
    const Extended x = extended_from_bits(c.high, c.low);
    FpFlags flags = 0;
    // The hex text is compared rather than the values, since a NaN never equals itself and minus
    // zero equals plus zero.
    EXPECT_EQ(real_hex(extended_to_real(x, flags)), real_hex(real_from_bits(c.real)));
    EXPECT_EQ(flags, c.real_flags);
    // Cleared so that flags from the Real conversion cannot leak into the double's check;
    // real_tie_stays_even expects INEXACT above and NONE here.
    flags = 0;
    EXPECT_EQ(double_hex(extended_to_double(x, flags)),
              double_hex(double_from_bits(c.double_bits)));
    EXPECT_EQ(flags, c.double_flags);
}

// A Real keeps 24 significand bits and drops 40, so its tie is a remainder of 0x8000000000; a
// double keeps 53 and drops 11, so its tie is 0x400. In 8000000000000C00 the last kept bit, 0x800,
// is odd and the rest is 0x400, so it rounds up and the double ends in 2.
INSTANTIATE_TEST_SUITE_P(
    Ties, ExtendedNarrowing,
    ::testing::Values(NarrowingCase{"real_tie_stays_even", 0x3FFF, 0x8000008000000000, 0x3F800000,
                                    INEXACT, 0x3FF0000010000000, NONE},
                      NarrowingCase{"real_tie_from_odd_goes_up", 0x3FFF, 0x8000018000000000,
                                    0x3F800002, INEXACT, 0x3FF0000030000000, NONE},
                      NarrowingCase{"just_past_real_tie", 0x3FFF, 0x8000008000000001, 0x3F800001,
                                    INEXACT, 0x3FF0000010000000, INEXACT},
                      NarrowingCase{"double_tie_stays_even", 0x3FFF, 0x8000000000000400, 0x3F800000,
                                    INEXACT, 0x3FF0000000000000, INEXACT},
                      NarrowingCase{"double_tie_from_odd_goes_up", 0xBFFF, 0x8000000000000C00,
                                    0xBF800000, INEXACT, 0xBFF0000000000002, INEXACT},
                      NarrowingCase{"real_tie_carries_into_next_binade", 0x3FFF, 0xFFFFFF8000000000,
                                    0x40000000, INEXACT, 0x3FFFFFFFF0000000, NONE},
                      NarrowingCase{"double_tie_carries_into_next_binade", 0xBFFF,
                                    0xFFFFFFFFFFFFFC00, 0xC0000000, INEXACT, 0xC000000000000000,
                                    INEXACT}));

// 0x3F6A is 149 below the bias, so the first row is 2^-149, the smallest Real subnormal. Tininess
// is judged after rounding: 3F80:FFFFFF8000000000 rounds at 24 bits to 2^-126, a normal number, so
// it is inexact without underflow. At the top, the tie above the largest Real goes to infinity,
// while one unit less in the significand stays at 7F7FFFFF. An extended denormal that narrows to
// zero raises no fp_denormal.
INSTANTIATE_TEST_SUITE_P(
    SubnormalAndOverflow, ExtendedNarrowing,
    ::testing::Values(NarrowingCase{"smallest_real_subnormal", 0x3F6A, 0x8000000000000000,
                                    0x00000001, NONE, 0x36A0000000000000, NONE},
                      NarrowingCase{"half_smallest_real_ties_to_zero", 0x3F69, 0x8000000000000000,
                                    0x00000000, TINY, 0x3690000000000000, NONE},
                      NarrowingCase{"three_halves_of_that_round_up", 0xBF69, 0xC000000000000000,
                                    0x80000001, TINY, 0xB698000000000000, NONE},
                      NarrowingCase{"rounds_up_to_smallest_normal_real", 0x3F80, 0xFFFFFF8000000000,
                                    0x00800000, INEXACT, 0x380FFFFFF0000000, NONE},
                      NarrowingCase{"real_overflow_at_the_tie", 0x407E, 0xFFFFFF8000000000,
                                    0x7F800000, OVERFLOW, 0x47EFFFFFF0000000, NONE},
                      NarrowingCase{"largest_real_below_the_tie", 0x407E, 0xFFFFFF7FFFFFFFFF,
                                    0x7F7FFFFF, INEXACT, 0x47EFFFFFF0000000, INEXACT},
                      NarrowingCase{"double_overflow", 0xC3FE, 0xFFFFFFFFFFFFFC00, 0xFF800000,
                                    OVERFLOW, 0xFFF0000000000000, OVERFLOW},
                      NarrowingCase{"double_subnormal", 0x3BCD, 0xC000000000000000, 0x00000000,
                                    TINY, 0x0000000000000002, TINY},
                      NarrowingCase{"extended_denormal_to_zero", 0x0000, 0x0000000000000001,
                                    0x00000000, TINY, 0x0000000000000000, TINY}));

// Quieting keeps the leading payload bits: A000000000000000 becomes E000000000000000, whose two
// bits below the leading one give 7FE00000 and 7FFC000000000000. A NaN that is already quiet
// converts without flags.
INSTANTIATE_TEST_SUITE_P(
    Specials, ExtendedNarrowing,
    ::testing::Values(NarrowingCase{"minus_zero", 0x8000, 0, 0x80000000, NONE, 0x8000000000000000,
                                    NONE},
                      NarrowingCase{"minus_infinity", 0xFFFF, 0x8000000000000000, 0xFF800000, NONE,
                                    0xFFF0000000000000, NONE},
                      NarrowingCase{"default_nan", 0xFFFF, 0xC000000000000000, 0xFFC00000, NONE,
                                    0xFFF8000000000000, NONE},
                      NarrowingCase{"signalling_nan_is_quieted", 0x7FFF, 0xA000000000000000,
                                    0x7FE00000, fp_invalid, 0x7FFC000000000000, fp_invalid}));

// The larger exponent range turns Real subnormals into normal extended numbers: 00000001 is 2^-149
// and becomes 3F6A:8000000000000000. The value is exact, but the subnormal operand still raises
// fp_denormal. Only a signalling NaN has its bits altered, by being quieted.
TEST(ExtendedWidening, RealConvertsExactly) {
    struct Case {
        std::uint32_t real;
        std::uint16_t high;
        std::uint64_t low;
        FpFlags flags;
    };
    const Case cases[] = {
        {0x3F800000, 0x3FFF, 0x8000000000000000, NONE},
        {0xC0490FDB, 0xC000, 0xC90FDB0000000000, NONE},
        {0x7F7FFFFF, 0x407E, 0xFFFFFF0000000000, NONE},
        {0x00000001, 0x3F6A, 0x8000000000000000, fp_denormal},
        {0x807FFFFF, 0xBF80, 0xFFFFFE0000000000, fp_denormal},
        {0x80000000, 0x8000, 0, NONE},
        {0x7F800000, 0x7FFF, 0x8000000000000000, NONE},
        {0x7F800001, 0x7FFF, 0xC000010000000000, fp_invalid},
        {0xFFC00000, 0xFFFF, 0xC000000000000000, NONE},
    };
    for (const Case& c : cases) {
        FpFlags flags = 0;
        // These rows have no names, so the streamed pattern is what identifies a failing one.
        EXPECT_EQ(extended_from_real(real_from_bits(c.real), flags),
                  extended_from_bits(c.high, c.low))
            << real_hex(real_from_bits(c.real));
        EXPECT_EQ(flags, c.flags) << real_hex(real_from_bits(c.real));
    }
}

TEST(ExtendedWidening, DoubleConvertsExactly) {
    // Not cleared between the two conversions. The first operand is a normal double and the second
    // the negative subnormal of smallest magnitude, so the one flag expected at the end belongs to
    // the second.
    FpFlags flags = 0;
    EXPECT_EQ(extended_from_double(double_from_bits(0x3FB999999999999A), flags),
              extended_from_bits(0x3FFB, 0xCCCCCCCCCCCCD000));
    EXPECT_EQ(extended_from_double(double_from_bits(0x8000000000000001), flags),
              extended_from_bits(0xBBCD, 0x8000000000000000));
    EXPECT_EQ(flags, fp_denormal);
}

// A 64-bit significand holds every 64-bit integer, so nothing is rounded and these conversions
// take no flags. The exponent follows the highest set bit: 1000 has it at bit 9, giving 0x3FFF + 9
// = 0x4008, and 0x3E8 shifted left by 54 is FA00000000000000.
TEST(ExtendedWidening, IntegersConvertExactly) {
    struct Case {
        std::int64_t n;
        std::uint16_t high;
        std::uint64_t low;
    };
    // Zero has no leading bit to normalize on and must come out as all zero fields. The minimum
    // has the magnitude 2^63, which std::int64_t cannot hold, so it cannot be converted by
    // negating it in that type.
    const Case cases[] = {
        {0, 0x0000, 0},
        {1, 0x3FFF, 0x8000000000000000},
        {-1, 0xBFFF, 0x8000000000000000},
        {1000, 0x4008, 0xFA00000000000000},
        {std::numeric_limits<std::int64_t>::max(), 0x403D, 0xFFFFFFFFFFFFFFFE},
        {std::numeric_limits<std::int64_t>::min(), 0xC03E, 0x8000000000000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(extended_from_integer(c.n), extended_from_bits(c.high, c.low)) << c.n;
    }
    // 2^64 - 1 is beyond the signed range and fills all 64 significand bits; its highest bit is
    // bit 63, hence 0x3FFF + 63 = 0x403E.
    EXPECT_EQ(extended_from_unsigned(~std::uint64_t{0}),
              extended_from_bits(0x403E, 0xFFFFFFFFFFFFFFFF));
}

}  // namespace
}  // namespace linefit
