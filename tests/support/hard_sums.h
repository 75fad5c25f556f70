// Operands for the stored sums (numeric/real_sums.h) where their short way is hardest to get
// right: exact results within a few units of Extended, or of a double, of a midpoint between
// two Reals (where the two roundings of the general way part from one), at both ends of the
// range of Real, subnormals among them, and running sums of random points. The tests draw a
// fixed sample from them and tools/real_sums_check draws hundreds of millions; each compares
// the short way with the general way through Extended.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "numeric/extended.h"
#include "numeric/real.h"
#include "numeric/real_sums.h"

namespace linefit::test {

struct SumOperands {
    Real a, b, c;  // a + b, and a * b + c
};

// A Real from its sign, its exponent (-126 to 127, a normal value) and its 23 fraction bits.
inline Real normal_real(bool negative, int exponent, std::uint32_t fraction) {
    const auto field = static_cast<std::uint32_t>(exponent + 127);
    return real_from_bits((negative ? 0x80000000u : 0u) | field << 23 | (fraction & 0x7FFFFF));
}

// A finite Real of any size: its exponent field near `around` as often as anywhere, its
// significand often short (so that exact sums are met too), now and then a subnormal, one of
// the largest values, or zero.
inline Real random_real(std::mt19937_64& random, int around) {
    const std::uint32_t sign = static_cast<std::uint32_t>(random() & 1) << 31;
    int field = around + static_cast<int>(random() % 61) - 30;
    if (random() % 16 == 0) field = static_cast<int>(random() % 255);
    field = std::clamp(field, 0, 254);
    std::uint32_t fraction = static_cast<std::uint32_t>(random()) & 0x7FFFFF;
    switch (random() % 32) {
        case 0:
            fraction |= 0x7FFFF0;  // near the top of its binade; with field 254, the largest
            break;
        case 1:
            return real_from_bits(sign);
        case 2:
            fraction &= 0x7F0000;
            break;
        default:
            break;
    }
    return real_from_bits(sign | static_cast<std::uint32_t>(field) << 23 | fraction);
}

// The exponent of one unit in the last place of the Reals around x (finite): 2^-149 below the
// normal range.
inline int real_unit_exponent(Real x) {
    const int field = static_cast<int>((real_bits(x) >> 23) & 0xFF);
    return field == 0 ? -149 : field - 127 - 23;
}

// Two normal Reals whose product is 2^k (1 - u^2 2^-46), just under 2^k by u^2 2^-46 of it:
// 2^i (1 + u 2^-23) times 2^(k-i) (1 - u 2^-23), the second written in the binade below. The
// split i is drawn so that both stay normal; u is below 2^22.
inline void product_just_under(std::mt19937_64& random, int k, std::uint32_t u, Real& a, Real& b) {
    const int low = std::max(-126, k - 126);  // both exponents within -126 .. 127
    const int high = std::min(127, k + 125);
    const int i = std::clamp(k / 2 + static_cast<int>(random() % 41) - 20, low, high);
    a = normal_real(false, i, u);
    b = u == 0 ? normal_real(false, k - i, 0) : normal_real(false, k - i - 1, 0x800000 - 2 * u);
}

// u for product_just_under: the distance below 2^k is u^2 2^-46 of it, which next to a
// midpoint between Reals of unit 2^(k+1) is u^2 2^-7 units of Extended. Half of the draws
// land within 32 units of Extended (u below 64: at u = 8, exactly half a unit, a tie of the
// first rounding), the rest within a few units of a double (u up to 2^11) or further.
inline std::uint32_t distance_draw(std::mt19937_64& random) {
    switch (random() % 4) {
        case 0:
        case 1:
            return static_cast<std::uint32_t>(random() % 64);
        case 2:
            return static_cast<std::uint32_t>(random() % 2048);
        default:
            return static_cast<std::uint32_t>(random() % (1u << 21));
    }
}

// a * b + c where the exact result lies a hair from a midpoint between two Reals: c a random
// Real and a * b within a few units of Extended or of a double of half c's unit (or of a
// quarter or a whole one, for the binade edges), on either side of c. With c among the
// largest Reals the midpoint is the overflow threshold; with c subnormal, a midpoint between
// subnormals.
inline SumOperands product_sum_near_midpoint(std::mt19937_64& random) {
    const Real c = random_real(random, static_cast<int>(random() % 255));
    const int k = real_unit_exponent(c) - 1 + static_cast<int>(random() % 3) - 1;
    Real a = 0.0f;
    Real b = 0.0f;
    product_just_under(random, k, distance_draw(random), a, b);
    if (random() & 1) a = -a;
    return {a, b, c};
}

// a + b where b is half a unit of a's Reals (or a quarter, or a whole one), or a few units of
// b's last place more or less: the ties of the second rounding.
inline SumOperands sum_near_midpoint(std::mt19937_64& random) {
    const Real a = random_real(random, static_cast<int>(random() % 255));
    const int k = std::max(real_unit_exponent(a) - 1 + static_cast<int>(random() % 3) - 1, -149);
    const auto fraction = static_cast<std::uint32_t>(random() % 4);
    const bool negative = (random() & 1) != 0;
    const Real b = k >= -126 ? normal_real(negative, k, fraction)
                             : real_from_bits((negative ? 0x80000000u : 0u) |
                                              ((std::uint32_t{1} << (k + 149)) + fraction));
    return {a, b, 0.0f};
}

// Two doubles whose exact sum lies within a few units of Extended of a midpoint between two
// Reals, or a few units of a double away from one: made into a pair by short_sums::exact_sum,
// it is what the short way's decision sees, for values that sums of Reals reach only rarely.
struct DoubleOperands {
    double x, y;
};

inline DoubleOperands doubles_near_midpoint(std::mt19937_64& random) {
    const Real c = random_real(random, static_cast<int>(random() % 255));
    const int unit = real_unit_exponent(c);
    const double half = std::ldexp(1.0, unit - 1);
    double x = static_cast<double>(c) + ((random() & 1) ? half : -half);
    const int exponent = std::ilogb(x == 0.0 ? half : x);
    // One double unit to either side now and then; y anything up to a double unit, in steps
    // of 2^-8 of a unit of Extended.
    if (random() % 4 == 0) x += std::ldexp(static_cast<double>(random() % 5) - 2.0, exponent - 52);
    const double step = std::ldexp(1.0, exponent - 63 - 8);
    const double y = static_cast<double>(random() % (random() & 1 ? 4096 : (1u << 19))) * step;
    return {x, (random() & 1) ? y : -y};
}

}  // namespace linefit::test
