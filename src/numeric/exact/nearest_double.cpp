// Correct rounding of exact rationals and their square roots to doubles.
//
// Both work the same way. Step 1: find the binary exponent e at which the value, divided by
// 2^e, has 53 bits before the point (or fewer, at the bottom of the subnormal range, where e
// stops at -1074). Step 2: take the integer part m of value / 2^e exactly, by one big division
// (and, for a square root, one integer square root). Step 3: round m by comparing the part
// left over with one half, exactly. Step 4: put m and e together as a double's bits.
#include "numeric/exact/nearest_double.h"

#include <bit>
#include <cstdint>

namespace linefit {

namespace {

constexpr int SIGNIFICAND_BITS = 53;
// The weight of the last significand bit: of the smallest subnormal, 2^-1074, and of the
// largest finite double, (2^53 - 1) * 2^971.
constexpr int LOWEST_EXPONENT = -1074;
constexpr int HIGHEST_EXPONENT = 971;
constexpr std::uint64_t HIDDEN_BIT = std::uint64_t{1} << (SIGNIFICAND_BITS - 1);
constexpr std::uint64_t SIGNIFICAND_LIMIT = std::uint64_t{1} << SIGNIFICAND_BITS;

// Step 4: m * 2^e, with 2^52 <= m < 2^53, or m < 2^52 only where e is the lowest exponent (a
// subnormal). The biased exponent field is e + 1075 for a normal value; writing it as
// (e + 1074) plus the significand's own leading bit gives both forms with one sum.
NearestDouble compose(std::uint64_t m, int e, bool negative) {
    if (e > HIGHEST_EXPONENT) {
        const double infinity = std::bit_cast<double>(std::uint64_t{0x7FF0000000000000});
        return {negative ? -infinity : infinity, true};
    }
    const std::uint64_t magnitude = (static_cast<std::uint64_t>(e - LOWEST_EXPONENT) << 52) + m;
    const std::uint64_t sign = negative ? std::uint64_t{1} << 63 : 0;
    return {std::bit_cast<double>(sign | magnitude), false};
}

// Step 3's ending: m rounded up when the part left over is above one half (half_comparison
// positive), or exactly one half (zero) and m odd; a carry out of the 53 bits moves e up.
NearestDouble round_and_compose(std::uint64_t m, int e, int half_comparison, bool negative) {
    if (half_comparison > 0 || (half_comparison == 0 && (m & 1) != 0)) ++m;
    if (m == SIGNIFICAND_LIMIT) {
        m = HIDDEN_BIT;
        ++e;
    }
    return compose(m, e, negative);
}

// p / q with p scaled by 2^shift, as a pair of integers: a negative shift scales q up instead.
void scale_pair(const BigInteger& p, const BigInteger& q, long shift, BigInteger& scaled_p,
                BigInteger& scaled_q) {
    scaled_p = shift > 0 ? BigInteger(p << static_cast<unsigned>(shift)) : p;
    scaled_q = shift < 0 ? BigInteger(q << static_cast<unsigned>(-shift)) : q;
}

int compare(const BigInteger& a, const BigInteger& b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

long bit_length(const BigInteger& x) {
    return static_cast<long>(boost::multiprecision::msb(x)) + 1;
}

}  // namespace

NearestDouble nearest_double(const BigInteger& numerator, const BigInteger& denominator) {
    if (numerator == 0) return {0.0, false};
    const bool negative = numerator < 0;
    const BigInteger p = negative ? BigInteger(-numerator) : numerator;
    const BigInteger& q = denominator;

    // Step 1: p / q lies in (2^(lp - lq - 1), 2^(lp - lq + 1)) for bit lengths lp and lq, so
    // with e = lp - lq - 52 the quotient p / q / 2^e lies in (2^51, 2^53); where it is below
    // 2^52, one step down doubles it.
    long e = bit_length(p) - bit_length(q) - SIGNIFICAND_BITS + 1;
    if (e < LOWEST_EXPONENT) e = LOWEST_EXPONENT;
    BigInteger scaled_p, scaled_q, m, rest;
    for (;;) {
        // Step 2: m = floor(p / q / 2^e) and what is left, rest / scaled_q.
        scale_pair(p, q, -e, scaled_p, scaled_q);
        boost::multiprecision::divide_qr(scaled_p, scaled_q, m, rest);
        if (m >= HIDDEN_BIT || e == LOWEST_EXPONENT) break;
        --e;
    }
    // Step 3: the part left over against one half: 2 * rest against scaled_q.
    const int half = compare(BigInteger(rest << 1), scaled_q);
    return round_and_compose(static_cast<std::uint64_t>(m), static_cast<int>(e), half, negative);
}

NearestDouble nearest_double_of_square_root(const BigInteger& numerator,
                                            const BigInteger& denominator) {
    if (numerator == 0) return {0.0, false};
    const BigInteger& p = numerator;
    const BigInteger& q = denominator;

    // Step 1: sqrt(p / q) / 2^e = sqrt(p / q / 4^e). With 2e = d or d - 1 for d = lp - lq - 104
    // the radicand p / q / 4^e lies in [2^103, 2^106), its root in [2^51.5, 2^53); one step
    // down brings a root below 2^52 up.
    const long d = bit_length(p) - bit_length(q) - 2 * SIGNIFICAND_BITS + 2;
    long e = d >= 0 ? d / 2 : -((1 - d) / 2);  // the floor of d / 2
    if (e < LOWEST_EXPONENT) e = LOWEST_EXPONENT;
    BigInteger scaled_p, scaled_q, m;
    for (;;) {
        // Step 2: m = floor(sqrt(p / q / 4^e)), which is the integer root of the radicand's
        // integer part.
        scale_pair(p, q, -2 * e, scaled_p, scaled_q);
        m = boost::multiprecision::sqrt(BigInteger(scaled_p / scaled_q));
        if (m >= HIDDEN_BIT || e == LOWEST_EXPONENT) break;
        --e;
    }
    // Step 3: the root against m + 1/2: sqrt(P / Q) > m + 1/2 exactly when 4P > (2m + 1)^2 Q.
    // A square root of a rational can be exactly halfway, so equality is a tie.
    const BigInteger odd = 2 * m + 1;
    const int half = compare(BigInteger(scaled_p << 2), BigInteger(odd * odd * scaled_q));
    return round_and_compose(static_cast<std::uint64_t>(m), static_cast<int>(e), half, false);
}

}  // namespace linefit
