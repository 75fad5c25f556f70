// Unsigned 128-bit integers as two 64-bit halves: the exact products, shifts, sums and the
// long division step that Extended arithmetic needs, written in plain 64-bit operations so
// that every compiler builds them, whether or not it has a 128-bit integer type (only the
// product uses that type, where there is one, for speed).
#pragma once

#include <bit>
#include <cstdint>

namespace linefit {

struct Wide {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    friend constexpr bool operator==(const Wide&, const Wide&) = default;
};

constexpr bool wide_is_zero(Wide x) {
    return (x.high | x.low) == 0;
}

constexpr bool wide_less(Wide a, Wide b) {
    return a.high < b.high || (a.high == b.high && a.low < b.low);
}

// a + b, and a - b for a >= b; neither may wrap.
constexpr Wide wide_add(Wide a, Wide b) {
    const std::uint64_t low = a.low + b.low;
    return {a.high + b.high + (low < a.low ? 1 : 0), low};
}
constexpr Wide wide_subtract(Wide a, Wide b) {
    return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}

// The exact product of two 64-bit values, from four 32-bit partial products. The middle
// column cannot carry out of 64 bits: (2^32 - 1)^2 + 2 * (2^32 - 1) = 2^64 - 1.
constexpr Wide wide_multiply_portable(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t MASK = 0xFFFFFFFF;
    const std::uint64_t a_low = a & MASK;
    const std::uint64_t a_high = a >> 32;
    const std::uint64_t b_low = b & MASK;
    const std::uint64_t b_high = b >> 32;
    const std::uint64_t low_low = a_low * b_low;
    const std::uint64_t high_low = a_high * b_low;
    const std::uint64_t low_high = a_low * b_high;
    const std::uint64_t middle = (low_low >> 32) + (high_low & MASK) + low_high;
    return {a_high * b_high + (high_low >> 32) + (middle >> 32), (middle << 32) | (low_low & MASK)};
}

// The exact product of two 64-bit values: the compiler's own 128-bit product where it has one
// (a single instruction on 64-bit machines, measurably faster in Extended multiplication),
// the portable one elsewhere. Both give the same bits; the tests compare them.
constexpr Wide wide_multiply(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 Product;
    const Product product = static_cast<Product>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
    return wide_multiply_portable(a, b);
#endif
}

constexpr int wide_leading_zeros(Wide x) {
    return x.high != 0 ? std::countl_zero(x.high) : 64 + std::countl_zero(x.low);
}

// x shifted left by 0 to 127 bits; bits shifted out of the top are lost.
constexpr Wide wide_shift_left(Wide x, int count) {
    if (count == 0) return x;
    if (count >= 64) return {x.low << (count - 64), 0};
    return {(x.high << count) | (x.low >> (64 - count)), x.low << count};
}

// x shifted right by `count` bits (any count from 0); any nonzero bit shifted out is kept in
// bit 0, so that a rounding still sees that the value lies above the truncated one.
constexpr Wide wide_shift_right_sticky(Wide x, int count) {
    if (count == 0) return x;
    if (count >= 128) return {0, wide_is_zero(x) ? 0u : 1u};
    if (count >= 64) {
        const int within = count - 64;
        const bool lost = x.low != 0 || (within != 0 && (x.high << (64 - within)) != 0);
        return {0, (x.high >> within) | (lost ? 1u : 0u)};
    }
    const bool lost = (x.low << (64 - count)) != 0;
    return {x.high >> count, ((x.low >> count) | (x.high << (64 - count))) | (lost ? 1u : 0u)};
}

// One step of long division: the quotient of (high * 2^64 + low) by a divisor whose top bit
// is set, with high below the divisor so that the quotient fits 64 bits, and its remainder.
// Two 32-bit quotient digits, each estimated from the divisor's top half and corrected at
// most twice (Knuth's algorithm D, with the divisor already normalized).
constexpr std::uint64_t wide_divide(Wide dividend, std::uint64_t divisor,
                                    std::uint64_t& remainder) {
    constexpr std::uint64_t BASE = std::uint64_t{1} << 32;
    constexpr std::uint64_t MASK = BASE - 1;
    const std::uint64_t divisor_high = divisor >> 32;
    const std::uint64_t divisor_low = divisor & MASK;
    const std::uint64_t dividend_1 = dividend.low >> 32;
    const std::uint64_t dividend_0 = dividend.low & MASK;

    // The first digit, from the top 96 bits of the dividend.
    std::uint64_t digit_1 = dividend.high / divisor_high;
    std::uint64_t rest = dividend.high - digit_1 * divisor_high;
    while (digit_1 >= BASE || digit_1 * divisor_low > ((rest << 32) | dividend_1)) {
        --digit_1;
        rest += divisor_high;
        if (rest >= BASE) break;
    }
    const std::uint64_t partial = (dividend.high << 32) + dividend_1 - digit_1 * divisor;

    // The second digit, from what is left and the last 32 bits.
    std::uint64_t digit_0 = partial / divisor_high;
    rest = partial - digit_0 * divisor_high;
    while (digit_0 >= BASE || digit_0 * divisor_low > ((rest << 32) | dividend_0)) {
        --digit_0;
        rest += divisor_high;
        if (rest >= BASE) break;
    }
    remainder = (partial << 32) + dividend_0 - digit_0 * divisor;
    return (digit_1 << 32) | digit_0;
}

}  // namespace linefit
