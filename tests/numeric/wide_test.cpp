// The 128-bit helpers of Extended, the portable product included wherever the compiler's
// own is used instead, against the compiler's own 128-bit integers, where it has them, on random
// operands shaped for carries, borrows and the corrections of the long division; and fixed cases
// that any compiler checks.
#include "numeric/wide.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>

namespace linefit {
namespace {

constexpr std::uint64_t ALL_ONES = ~std::uint64_t{0};
constexpr std::uint64_t TOP = std::uint64_t{1} << 63;

}  // namespace

void PrintTo(const Wide& x, std::ostream* os) {
    char text[40];
    std::snprintf(text, sizeof text, "%016llX:%016llX", static_cast<unsigned long long>(x.high),
                  static_cast<unsigned long long>(x.low));
    *os << text;
}

namespace {

// ---- Fixed cases --------------------------------------------------------------------------

struct ProductCase {
    std::uint64_t a;
    std::uint64_t b;
    Wide product;
};

TEST(WideMultiply, FixedProducts) {
    const ProductCase cases[] = {
        {0, ALL_ONES, {0, 0}},
        {1, ALL_ONES, {0, ALL_ONES}},
        {ALL_ONES, ALL_ONES, {ALL_ONES - 1, 1}},  // (2^64 - 1)^2 = 2^128 - 2^65 + 1
        {TOP, 2, {1, 0}},
        {0xFFFFFFFF, 0xFFFFFFFF, {0, 0xFFFFFFFE00000001}},
        {0x100000000, 0x100000000, {1, 0}},
        // 10 times the Extended nearest to 0.1: just above 1, by 2^-66 of the 2^127 shown.
        {0xA000000000000000, 0xCCCCCCCCCCCCCCCD, {0x8000000000000000, 0x2000000000000000}},
    };
    for (const ProductCase& c : cases) {
        EXPECT_EQ(wide_multiply(c.a, c.b), c.product) << std::hex << c.a << " * " << c.b;
        EXPECT_EQ(wide_multiply(c.b, c.a), c.product) << std::hex << c.b << " * " << c.a;
        EXPECT_EQ(wide_multiply_portable(c.a, c.b), c.product) << std::hex << c.a << " * " << c.b;
        EXPECT_EQ(wide_multiply_portable(c.b, c.a), c.product) << std::hex << c.b << " * " << c.a;
    }
}

struct ShiftCase {
    Wide x;
    int count;
    Wide left;
    Wide right_sticky;
};

TEST(WideShift, FixedShifts) {
    const ShiftCase cases[] = {
        {{1, 1}, 0, {1, 1}, {1, 1}},
        {{0, 1}, 64, {1, 0}, {0, 1}},       // the lost bit becomes the sticky bit
        {{1, 0}, 64, {0, 0}, {0, 1}},       // nothing lost
        {{TOP, 0}, 127, {0, 0}, {0, 1}},    // exactly the top bit left
        {{TOP, 1}, 127, {TOP, 0}, {0, 1}},  // the low bit is lost: sticky already set
        {{0, 2}, 1, {0, 4}, {0, 1}},        // no bit lost
        {{0, 3}, 1, {0, 6}, {0, 1}},        // one bit lost, sticky joins the kept 1
        {{0, 4}, 2, {0, 16}, {0, 1}},       // exact
        {{0, 5}, 2, {0, 20}, {0, 1}},       // lost 1, sticky
        {{ALL_ONES, 0}, 1, {ALL_ONES - 1, 0}, {ALL_ONES >> 1, TOP}},
        {{ALL_ONES, ALL_ONES}, 200, {0, 0}, {0, 1}},
        {{0, 0}, 200, {0, 0}, {0, 0}},
        {{0x8000000000000001, 0}, 65, {0, 0}, {0, 0x4000000000000000 | 1}},
    };
    for (const ShiftCase& c : cases) {
        if (c.count < 128) {
            EXPECT_EQ(wide_shift_left(c.x, c.count), c.left)
                << std::hex << c.x.high << ":" << c.x.low << " << " << c.count;
        }
        EXPECT_EQ(wide_shift_right_sticky(c.x, c.count), c.right_sticky)
            << std::hex << c.x.high << ":" << c.x.low << " >> " << std::dec << c.count;
    }
}

TEST(WideDivide, FixedQuotients) {
    std::uint64_t remainder = 0;
    // 2^64 * (d - 1) + (2^64 - 1) divided by d: the largest dividend, quotient all ones.
    EXPECT_EQ(wide_divide({TOP - 1, ALL_ONES}, TOP, remainder), ALL_ONES);
    EXPECT_EQ(remainder, TOP - 1);
    // 10^19 * 2^64 / (the largest divisor).
    EXPECT_EQ(wide_divide({0, 0}, ALL_ONES, remainder), 0u);
    EXPECT_EQ(remainder, 0u);
    EXPECT_EQ(wide_divide({1, 0}, TOP, remainder), 2u);
    EXPECT_EQ(remainder, 0u);
    // Estimates from the divisor's top half that need correcting.
    EXPECT_EQ(wide_divide({0x7FFFFFFF00000000, 0}, 0x8000000000000001, remainder),
              0xFFFFFFFDFFFFFFFEu);
    EXPECT_EQ(remainder, 0x200000002u);
}

// ---- Against the compiler's 128-bit integers ------------------------------------------------

#if defined(__SIZEOF_INT128__)

__extension__ typedef unsigned __int128 Native;

Native native(Wide x) {
    return (Native{x.high} << 64) | x.low;
}

constexpr int CASES = 1'000'000;

// Operands with long runs of ones or zeros, single bits and halves at their limits, which is
// where carries, borrows and the division's corrections happen.
std::uint64_t shaped(std::mt19937_64& rng) {
    const std::uint64_t r = rng();
    switch (r % 8) {
        case 0:
            return ALL_ONES >> (rng() % 64);
        case 1:
            return ALL_ONES << (rng() % 64);
        case 2:
            return std::uint64_t{1} << (rng() % 64);
        case 3:
            return 0xFFFFFFFF00000000 | (rng() & 0xFFFFFFFF);
        case 4:
            return rng() & 0xFFFFFFFF;
        case 5:
            return (rng() | TOP) ^ (std::uint64_t{1} << (rng() % 64));
        default:
            return rng();
    }
}

TEST(WideAgainstNative, MultiplyAddSubtractCompare) {
    std::mt19937_64 rng(0x5EED'0128);
    int mismatches = 0;
    for (int i = 0; i < CASES && mismatches < 10; ++i) {
        const std::uint64_t a = shaped(rng);
        const std::uint64_t b = shaped(rng);
        const Wide product = wide_multiply_portable(a, b);
        if (native(product) != Native{a} * b || wide_multiply(a, b) != product) {
            ADD_FAILURE() << std::hex << a << " * " << b;
            ++mismatches;
        }
        const Wide x{shaped(rng), shaped(rng)};
        const Wide y{shaped(rng) >> 1, shaped(rng)};
        const Native nx = native(x);
        const Native ny = native(y);
        if (wide_less(x, y) != (nx < ny) || (x == y) != (nx == ny)) {
            ADD_FAILURE() << "compare " << std::hex << x.high << ":" << x.low;
            ++mismatches;
        }
        if (nx >> 127 == 0 && native(wide_add(x, y)) != nx + ny) {
            ADD_FAILURE() << "add " << std::hex << x.high << ":" << x.low;
            ++mismatches;
        }
        if (nx >= ny && native(wide_subtract(x, y)) != nx - ny) {
            ADD_FAILURE() << "subtract " << std::hex << x.high << ":" << x.low;
            ++mismatches;
        }
    }
}

TEST(WideAgainstNative, ShiftsAndLeadingZeros) {
    std::mt19937_64 rng(0x5EED'0129);
    int mismatches = 0;
    for (int i = 0; i < CASES && mismatches < 10; ++i) {
        const Wide x{shaped(rng) >> (rng() % 65 == 64 ? 63 : 0), shaped(rng)};
        const Native nx = native(x);
        const int count = static_cast<int>(rng() % 140);
        if (count < 128 && native(wide_shift_left(x, count)) != nx << count) {
            ADD_FAILURE() << "shift left " << count;
            ++mismatches;
        }
        Native expected = 0;
        if (count >= 128) {
            expected = nx != 0 ? 1 : 0;
        } else if (count == 0) {
            expected = nx;
        } else {
            expected = (nx >> count) | ((nx << (128 - count)) != 0 ? 1 : 0);
        }
        if (native(wide_shift_right_sticky(x, count)) != expected) {
            ADD_FAILURE() << "shift right " << count << " of " << std::hex << x.high << ":"
                          << x.low;
            ++mismatches;
        }
        if (nx != 0) {
            int zeros = 0;
            while (((nx << zeros) >> 127) == 0)
                ++zeros;
            if (wide_leading_zeros(x) != zeros) {
                ADD_FAILURE() << "leading zeros of " << std::hex << x.high << ":" << x.low;
                ++mismatches;
            }
        }
    }
}

TEST(WideAgainstNative, Divide) {
    std::mt19937_64 rng(0x5EED'012A);
    int mismatches = 0;
    for (int i = 0; i < CASES && mismatches < 10; ++i) {
        const std::uint64_t divisor = shaped(rng) | TOP;
        const std::uint64_t high = shaped(rng) % divisor;  // the quotient fits 64 bits
        const Wide dividend{high, shaped(rng)};
        std::uint64_t remainder = 0;
        const std::uint64_t quotient = wide_divide(dividend, divisor, remainder);
        const Native n = native(dividend);
        if (quotient != static_cast<std::uint64_t>(n / divisor) ||
            remainder != static_cast<std::uint64_t>(n % divisor)) {
            ADD_FAILURE() << std::hex << high << ":" << dividend.low << " / " << divisor;
            ++mismatches;
        }
    }
}

#endif

}  // namespace
}  // namespace linefit
