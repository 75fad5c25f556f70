// The exact decimal expansion of a Real: |x| = m * 2^e scaled by a power of ten, exactly, in
// a WideNatural.
#include "numeric/decimal_expansion.h"

#include "numeric/math_fault.h"
#include "numeric/wide_natural.h"

namespace linefit {

namespace {

constexpr std::uint64_t TEN_TO_15 = 1'000'000'000'000'000ull;
constexpr std::uint64_t TEN_TO_16 = 10'000'000'000'000'000ull;

// Where the dropped part of a scaled value stands against one half of the last place kept.
enum class Rest : std::uint8_t { below_half, exactly_half, above_half };

struct Scaled {
    std::uint64_t whole;  // floor(|x| * 10^(16 - E)), or UINT64_MAX when far too large
    Rest rest;
};

// |x| = m * 2^e scaled by 10^(16 - E), split into its integer part and the rest, exactly.
Scaled scale_to_expansion(std::uint32_t m, int e, int E) {
    const int k = EXPANSION_DIGITS - E;
    if (k >= 0) {
        // m * 5^k * 2^(e + k): a shift of an exact product.
        WideNatural n(m);
        n.multiply_pow5(k);
        const int shift = e + k;
        if (shift >= 0) {
            const std::uint64_t whole = n.shifted_right(0);
            if (shift >= 64 || whole > (UINT64_MAX >> shift)) return {UINT64_MAX, Rest::below_half};
            return {whole << shift, Rest::below_half};
        }
        const int dropped = -shift;
        Rest rest = Rest::below_half;
        if (n.bit(dropped - 1)) {
            rest = n.any_below(dropped - 1) ? Rest::above_half : Rest::exactly_half;
        }
        return {n.shifted_right(dropped), rest};
    }
    // E > 16, so |x| >= 10^16 and e >= 30 > E - 16: m * 2^(e - j) / 5^j with j = E - 16 <= 23.
    const int j = -k;
    WideNatural n(m);
    n.shift_left(e - j);
    // Divide by 5^j in two steps; the remainder of the whole division is r2 * d1 + r1.
    const int first = j < FIVE_CHUNK ? j : FIVE_CHUNK;
    const std::uint32_t d1 = pow5_small(first);
    const std::uint32_t d2 = pow5_small(j - first);
    const std::uint64_t r1 = n.divide(d1);
    const std::uint64_t r2 = n.divide(d2);
    const std::uint64_t rest = r2 * d1 + r1;
    const std::uint64_t divisor = std::uint64_t{d1} * d2;  // odd, so never exactly one half
    return {n.shifted_right(0), 2 * rest > divisor ? Rest::above_half : Rest::below_half};
}

// floor(log10(2^e2)) for every binary exponent a Real can have (-149 to 127): 78913 / 2^18
// is close enough to log10(2) to give the exact floor over that range.
int floor_log10_pow2(int e2) {
    return (e2 * 78913) >> 18;
}

int bit_length(std::uint32_t v) {
    int n = 0;
    for (; v != 0; v >>= 1)
        ++n;
    return n;
}

void set_special(DecimalDigits& d, std::string_view text) {
    d.finite = false;
    d.special = text;
    d.digit_count = 0;
}

}  // namespace

DecimalDigits decimal_digits(Real x) {
    constexpr std::uint32_t QUIET_BIT = 1u << 22;
    constexpr std::uint32_t INDEFINITE = 0xFFC00000u;
    const std::uint32_t bits = real_bits(x);
    const std::uint32_t biased = (bits >> 23) & 0xFFu;
    const std::uint32_t fraction = bits & 0x7FFFFFu;
    DecimalDigits d;

    // Step 1, a signalling NaN: widening it is an invalid operation.
    if (biased == 0xFFu && fraction != 0 && (fraction & QUIET_BIT) == 0) {
        throw MathFaultError{MathFault::invalid};
    }
    // Step 2, zero of either sign: the single digit "0".
    if (biased == 0 && fraction == 0) {
        d.digits[0] = '0';
        d.digit_count = 1;
        return d;
    }
    // Step 3, infinities and quiet NaNs: their special texts.
    if (biased == 0xFFu) {
        set_special(d, fraction == 0 ? "1#INF" : bits == INDEFINITE ? "1#IND" : "1#QNAN");
        return d;
    }
    // Step 4, the finite nonzero value: |x| = m * 2^e exactly; find E and the 16 digits with the
    // 16th rounded to nearest.
    const std::uint32_t m = biased == 0 ? fraction : fraction | (1u << 23);
    const int e = biased == 0 ? -149 : static_cast<int>(biased) - 150;
    // 2^e2 <= |x| < 2^(e2+1), so 10^(E-1) <= |x| gives E = floor(log10 2^e2) + 1 or one more.
    int E = floor_log10_pow2(e + bit_length(m) - 1) + 1;
    Scaled s = scale_to_expansion(m, e, E);
    if (s.whole >= TEN_TO_16) s = scale_to_expansion(m, e, ++E);
    std::uint64_t q = s.whole;
    // A remainder of exactly one half goes to the even 16th digit, as the working precision
    // rounds its own ties; the 7-digit text never depends on that choice.
    if (s.rest == Rest::above_half || (s.rest == Rest::exactly_half && (q & 1u) != 0)) ++q;
    if (q == TEN_TO_16) {  // just below a power of ten: the rounding carried
        q = TEN_TO_15;
        ++E;
    }
    d.negative = (bits >> 31) != 0;
    d.exponent = E;
    for (int i = EXPANSION_DIGITS - 1; i >= 0; --i, q /= 10) {
        d.digits[i] = static_cast<char>('0' + q % 10);
    }
    d.digit_count = EXPANSION_DIGITS;
    while (d.digit_count > 1 && d.digits[d.digit_count - 1] == '0')
        --d.digit_count;
    return d;
}

}  // namespace linefit
