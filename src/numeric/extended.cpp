// Extended arithmetic in software: unpack each operand into sign, exponent and an integer
// significand, form the exact result (or an exact enough one with a sticky bit), and round
// it once to the target format (extended_rounding.h). The rules for special operands follow the
// 80-bit format of the x86 floating-point unit with every exception masked, so that the results
// match that unit bit for bit on any host.
#include "numeric/extended.h"

#include <bit>
#include <utility>

#include "numeric/extended_rounding.h"
#include "numeric/wide.h"

namespace linefit {

namespace {

// Extended as rounding sees it: 64 significand bits with the leading one, 15 exponent bits.
constexpr BinaryFormat EXTENDED_FORMAT{64, 1 - Extended::EXPONENT_BIAS,
                                       Extended::EXPONENT_MAX - 1 - Extended::EXPONENT_BIAS, 15};

// A rounded value in the Extended format (an explicit leading bit; exponent field 0 for a
// subnormal).
Extended pack_extended(const Rounded& r) {
    switch (r.kind) {
        case Rounded::Kind::zero:
            return {r.negative, 0, 0};
        case Rounded::Kind::infinity:
            return {r.negative, Extended::EXPONENT_MAX, (std::uint64_t{1} << 63)};
        case Rounded::Kind::finite:
            break;
    }
    const bool normal = (r.significand & (std::uint64_t{1} << 63)) != 0;
    const auto field =
        static_cast<std::uint16_t>(normal ? r.exponent + Extended::EXPONENT_BIAS : 0);
    return {r.negative, field, r.significand};
}

constexpr std::uint64_t LEADING_BIT = std::uint64_t{1} << 63;
constexpr std::uint64_t QUIET_BIT = std::uint64_t{1} << 62;

// The default NaN (the "indefinite"): the result of every invalid operation without a NaN
// operand.
constexpr Extended DEFAULT_NAN{true, Extended::EXPONENT_MAX, LEADING_BIT | QUIET_BIT};

// An Extended operand taken apart. `exponent` is that of bit 63 of `significand`, which is
// normalized (bit 63 set) for a finite nonzero value, a denormal included.
struct Unpacked {
    enum class Kind { zero, finite, infinity, quiet_nan, signalling_nan, unsupported } kind;
    bool negative;
    int exponent;
    std::uint64_t significand;
    bool denormal;
};

// A finite value with its leading bit set and an exponent field neither 0 nor all ones: the
// operands and results of nearly every operation, which need no special handling.
bool is_normal(Extended x) {
    return static_cast<unsigned>(x.exponent) - 1 < Extended::EXPONENT_MAX - 1 &&
           (x.significand & LEADING_BIT) != 0;
}

Unpacked unpack_normal(Extended x) {
    return {Unpacked::Kind::finite, x.negative, x.exponent - Extended::EXPONENT_BIAS, x.significand,
            false};
}

Unpacked unpack(Extended x) {
    Unpacked u{Unpacked::Kind::finite, x.negative, 0, x.significand, false};
    const bool leading = (x.significand & LEADING_BIT) != 0;
    if (x.exponent == Extended::EXPONENT_MAX) {
        // Without the leading bit these encodings are not valid operands.
        if (!leading) {
            u.kind = Unpacked::Kind::unsupported;
        } else if ((x.significand << 1) == 0) {
            u.kind = Unpacked::Kind::infinity;
        } else {
            u.kind = (x.significand & QUIET_BIT) != 0 ? Unpacked::Kind::quiet_nan
                                                      : Unpacked::Kind::signalling_nan;
        }
        return u;
    }
    if (x.exponent == 0) {
        if (x.significand == 0) {
            u.kind = Unpacked::Kind::zero;
            return u;
        }
        // A denormal, or a pseudo-denormal with the leading bit set: both scale as the
        // smallest normal binade does.
        const int zeros = std::countl_zero(x.significand);
        u.significand = x.significand << zeros;
        u.exponent = EXTENDED_FORMAT.min_exponent - zeros;
        u.denormal = true;
        return u;
    }
    if (!leading) {  // an unnormal: not a valid operand
        u.kind = Unpacked::Kind::unsupported;
        return u;
    }
    u.exponent = x.exponent - Extended::EXPONENT_BIAS;
    return u;
}

bool is_nan(const Unpacked& u) {
    return u.kind == Unpacked::Kind::quiet_nan || u.kind == Unpacked::Kind::signalling_nan;
}

Extended quieted(Extended x) {
    x.significand |= QUIET_BIT;
    return x;
}

// The result of an operation with at least one NaN operand: a signalling NaN raises invalid;
// a quiet NaN is preferred to a signalling one; of two NaNs of the same kind the one with
// the larger significand wins, and of two with equal significands the positive one.
Extended propagate_nan(Extended a, const Unpacked& ua, Extended b, const Unpacked& ub,
                       FpFlags& flags) {
    if (ua.kind == Unpacked::Kind::signalling_nan || ub.kind == Unpacked::Kind::signalling_nan) {
        flags |= fp_invalid;
    }
    if (!is_nan(ub)) return quieted(a);
    if (!is_nan(ua)) return quieted(b);
    if (ua.kind != ub.kind) return ua.kind == Unpacked::Kind::quiet_nan ? a : b;
    if (a.significand != b.significand) {
        return quieted(a.significand > b.significand ? a : b);
    }
    return quieted(a.negative ? b : a);
}

// Handles the operands that need no arithmetic: unsupported encodings and NaNs. Returns true
// with `result` set when one of them decided the result.
bool special_operands(Extended a, const Unpacked& ua, Extended b, const Unpacked& ub,
                      Extended& result, FpFlags& flags) {
    if (ua.kind == Unpacked::Kind::unsupported || ub.kind == Unpacked::Kind::unsupported) {
        flags |= fp_invalid;
        result = DEFAULT_NAN;
        return true;
    }
    if (is_nan(ua) || is_nan(ub)) {
        result = propagate_nan(a, ua, b, ub, flags);
        return true;
    }
    return false;
}

// A denormal operand of an operation that computes its result raises the denormal flag; a
// division by zero does not get that far.
void note_denormal(const Unpacked& ua, const Unpacked& ub, FpFlags& flags) {
    if (ua.denormal || ub.denormal) flags |= fp_denormal;
}

Extended invalid_operation(FpFlags& flags) {
    flags |= fp_invalid;
    return DEFAULT_NAN;
}

Extended signed_zero(bool negative) {
    return {negative, 0, 0};
}
Extended signed_infinity(bool negative) {
    return {negative, Extended::EXPONENT_MAX, LEADING_BIT};
}

// A finite nonzero operand rounded to Extended: a denormal comes back as it was, a
// pseudo-denormal in its proper encoding.
Extended canonical(const Unpacked& u, FpFlags& flags) {
    return pack_extended(round_to_format(u.negative, Wide{0, u.significand}, u.exponent - 63,
                                         EXTENDED_FORMAT, flags));
}

// a + b, with b's sign already inverted for a subtraction.
[[gnu::always_inline]] inline Extended add_magnitudes(Unpacked ua, Unpacked ub, FpFlags& flags) {
    if (ua.kind == Unpacked::Kind::infinity || ub.kind == Unpacked::Kind::infinity) {
        if (ua.kind == Unpacked::Kind::infinity && ub.kind == Unpacked::Kind::infinity &&
            ua.negative != ub.negative) {
            return invalid_operation(flags);
        }
        return signed_infinity(ua.kind == Unpacked::Kind::infinity ? ua.negative : ub.negative);
    }
    if (ua.kind == Unpacked::Kind::zero && ub.kind == Unpacked::Kind::zero) {
        return signed_zero(ua.negative && ub.negative);
    }
    if (ub.kind == Unpacked::Kind::zero) return canonical(ua, flags);
    if (ua.kind == Unpacked::Kind::zero) return canonical(ub, flags);

    // Both finite and nonzero: let a be the larger magnitude.
    if (ua.exponent < ub.exponent ||
        (ua.exponent == ub.exponent && ua.significand < ub.significand)) {
        std::swap(ua, ub);
    }
    // 63 bits below each significand keep the sum exact for a distance up to 63 bits; past
    // that, b lies wholly below the rounding position and the sticky bit stands for it.
    const Wide larger = wide_shift_left(Wide{0, ua.significand}, 63);
    const Wide smaller = wide_shift_right_sticky(wide_shift_left(Wide{0, ub.significand}, 63),
                                                 ua.exponent - ub.exponent);
    const Wide sum =
        ua.negative == ub.negative ? wide_add(larger, smaller) : wide_subtract(larger, smaller);
    if (wide_is_zero(sum))
        return signed_zero(false);  // exact cancellation gives +0 when rounding to nearest
    return pack_extended(
        round_to_format(ua.negative, sum, ua.exponent - 126, EXTENDED_FORMAT, flags));
}

Extended add_or_subtract(Extended a, Extended b, bool subtract, FpFlags& flags) {
    if (is_normal(a) && is_normal(b)) {  // the usual case: no special operand to look for
        Unpacked ub = unpack_normal(b);
        if (subtract) ub.negative = !ub.negative;
        return add_magnitudes(unpack_normal(a), ub, flags);
    }
    const Unpacked ua = unpack(a);
    Unpacked ub = unpack(b);
    Extended result;
    if (special_operands(a, ua, b, ub, result, flags)) return result;
    note_denormal(ua, ub, flags);
    if (subtract) ub.negative = !ub.negative;
    return add_magnitudes(ua, ub, flags);
}

// Widens an IEEE interchange value (sign, biased exponent field, fraction) exactly.
Extended widen(bool negative, int field, std::uint64_t fraction, BinaryFormat format,
               FpFlags& flags) {
    const int fraction_bits = format.precision - 1;
    const int max_field = 2 * format.max_exponent + 1;
    if (field == max_field) {
        if (fraction == 0) return signed_infinity(negative);
        Extended nan{negative, Extended::EXPONENT_MAX,
                     LEADING_BIT | (fraction << (63 - fraction_bits))};
        if ((nan.significand & QUIET_BIT) == 0) {
            flags |= fp_invalid;
            nan = quieted(nan);
        }
        return nan;
    }
    if (field == 0) {
        if (fraction == 0) return signed_zero(negative);
        flags |= fp_denormal;
        const int zeros = std::countl_zero(fraction);
        const int exponent = format.min_exponent - fraction_bits + (63 - zeros);
        return {negative, static_cast<std::uint16_t>(exponent + Extended::EXPONENT_BIAS),
                fraction << zeros};
    }
    return {negative,
            static_cast<std::uint16_t>(field - format.max_exponent + Extended::EXPONENT_BIAS),
            LEADING_BIT | (fraction << (63 - fraction_bits))};
}

// narrow for a value that is not normal, or lies outside the format's normal range: unpacked,
// the special values settled first. Kept out of the usual case's way.
[[gnu::noinline]] std::uint64_t narrow_unpacked(Extended x, BinaryFormat format, FpFlags& flags) {
    const int fraction_bits = format.precision - 1;
    const int exponent_bits = format.exponent_bits;
    const std::uint64_t sign = std::uint64_t{x.negative} << (fraction_bits + exponent_bits);
    const Unpacked u = unpack(x);
    const std::uint64_t max_field = (std::uint64_t{1} << exponent_bits) - 1;
    const std::uint64_t quiet = std::uint64_t{1} << (fraction_bits - 1);
    switch (u.kind) {
        case Unpacked::Kind::unsupported:
            flags |= fp_invalid;
            return (std::uint64_t{1} << (fraction_bits + exponent_bits)) |
                   (max_field << fraction_bits) | quiet;
        case Unpacked::Kind::signalling_nan:
            flags |= fp_invalid;
            [[fallthrough]];
        case Unpacked::Kind::quiet_nan: {
            const std::uint64_t fraction = (x.significand << 1) >> (64 - fraction_bits);
            return sign | (max_field << fraction_bits) | fraction | quiet;
        }
        case Unpacked::Kind::infinity:
            return sign | (max_field << fraction_bits);
        case Unpacked::Kind::zero:
            return sign;
        case Unpacked::Kind::finite:
            break;
    }
    return pack_interchange(
        round_to_format(u.negative, Wide{0, u.significand}, u.exponent - 63, format, flags),
        format);
}

// a * b for operands that are not both normal, or a product outside the normal range: the
// operands unpacked and the special ones settled first. Kept out of the usual case's way.
[[gnu::noinline]] Extended multiply_unpacked(Extended a, Extended b, FpFlags& flags) {
    const Unpacked ua = unpack(a);
    const Unpacked ub = unpack(b);
    Extended result;
    if (special_operands(a, ua, b, ub, result, flags)) return result;
    note_denormal(ua, ub, flags);
    const bool negative = ua.negative != ub.negative;
    const bool a_zero = ua.kind == Unpacked::Kind::zero;
    const bool b_zero = ub.kind == Unpacked::Kind::zero;
    if (ua.kind == Unpacked::Kind::infinity || ub.kind == Unpacked::Kind::infinity) {
        if (a_zero || b_zero) return invalid_operation(flags);
        return signed_infinity(negative);
    }
    if (a_zero || b_zero) return signed_zero(negative);
    // Two 64-bit significands multiply exactly into 128 bits.
    const Wide product = wide_multiply(ua.significand, ub.significand);
    return pack_extended(round_to_format(negative, product, ua.exponent + ub.exponent - 126,
                                         EXTENDED_FORMAT, flags));
}

// Narrows to an IEEE interchange format; returns its bits.
std::uint64_t narrow(Extended x, BinaryFormat format, FpFlags& flags) {
    // The usual case: a normal value within the format's normal range, which needs no
    // unpacking; the rounding settles a carry past the largest value too.
    const int exponent = x.exponent - Extended::EXPONENT_BIAS;
    if ((x.significand & LEADING_BIT) != 0 && exponent >= format.min_exponent &&
        exponent <= format.max_exponent) {
        return pack_interchange(
            round_normalized(x.negative, Wide{x.significand, 0}, exponent, format, flags), format);
    }
    return narrow_unpacked(x, format, flags);
}

}  // namespace

Extended extended_from_real(Real x, FpFlags& flags) {
    const std::uint32_t bits = real_bits(x);
    return widen((bits >> 31) != 0, static_cast<int>((bits >> 23) & 0xFF), bits & 0x7FFFFF,
                 REAL_FORMAT, flags);
}

Extended extended_from_double(double x, FpFlags& flags) {
    const std::uint64_t bits = double_bits(x);
    return widen((bits >> 63) != 0, static_cast<int>((bits >> 52) & 0x7FF), bits & 0xFFFFFFFFFFFFF,
                 DOUBLE_FORMAT, flags);
}

Extended extended_from_unsigned(std::uint64_t n) {
    if (n == 0) return signed_zero(false);
    const int zeros = std::countl_zero(n);
    return {false, static_cast<std::uint16_t>(63 - zeros + Extended::EXPONENT_BIAS), n << zeros};
}

Extended extended_from_integer(std::int64_t n) {
    // The magnitude of the most negative value, 2^63, still fits the unsigned significand.
    const std::uint64_t magnitude =
        n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    Extended x = extended_from_unsigned(magnitude);
    x.negative = n < 0;
    return x;
}

Extended extended_add(Extended a, Extended b, FpFlags& flags) {
    return add_or_subtract(a, b, false, flags);
}

Extended extended_subtract(Extended a, Extended b, FpFlags& flags) {
    return add_or_subtract(a, b, true, flags);
}

Extended extended_multiply(Extended a, Extended b, FpFlags& flags) {
    // The usual case: two normal operands, which need no unpacking and raise no denormal
    // flag. The exact product of the significands lies in [2^126, 2^128): its leading bit, at
    // 127 or 126, is moved to 127.
    if (is_normal(a) && is_normal(b)) {
        const Wide product = wide_multiply(a.significand, b.significand);
        const int top = static_cast<int>(product.high >> 63);
        const Wide normalized = top != 0 ? product : wide_shift_left(product, 1);
        const int exponent = a.exponent + b.exponent - 2 * Extended::EXPONENT_BIAS + top;
        return pack_extended(round_normalized(a.negative != b.negative, normalized, exponent,
                                              EXTENDED_FORMAT, flags));
    }
    return multiply_unpacked(a, b, flags);
}

Extended extended_divide(Extended a, Extended b, FpFlags& flags) {
    const Unpacked ua = unpack(a);
    const Unpacked ub = unpack(b);
    Extended result;
    if (special_operands(a, ua, b, ub, result, flags)) return result;
    const bool negative = ua.negative != ub.negative;
    const bool a_infinite = ua.kind == Unpacked::Kind::infinity;
    const bool b_infinite = ub.kind == Unpacked::Kind::infinity;
    const bool a_zero = ua.kind == Unpacked::Kind::zero;
    const bool b_zero = ub.kind == Unpacked::Kind::zero;
    if ((a_infinite && b_infinite) || (a_zero && b_zero)) return invalid_operation(flags);
    if (b_zero && !a_infinite) {
        flags |= fp_divide_by_zero;
        return signed_infinity(negative);
    }
    note_denormal(ua, ub, flags);
    if (a_infinite) return signed_infinity(negative);
    if (b_infinite || a_zero) return signed_zero(negative);
    // Long division in two 64-bit steps gives 128 or 129 quotient bits; the last two and the
    // final remainder fold into the sticky bit, which leaves at least 126 exact bits.
    // The first step's quotient has 65 bits when the dividend's significand is the larger:
    // its top bit comes from one subtraction, the rest from a 64-bit step.
    const std::uint64_t divisor = ub.significand;
    const bool first_top = ua.significand >= divisor;
    const std::uint64_t first_dividend = first_top ? ua.significand - divisor : ua.significand;
    std::uint64_t first_remainder = 0;
    const std::uint64_t first = wide_divide(Wide{first_dividend, 0}, divisor, first_remainder);
    std::uint64_t second_remainder = 0;
    const std::uint64_t second = wide_divide(Wide{first_remainder, 0}, divisor, second_remainder);
    const bool sticky = (second & 3) != 0 || second_remainder != 0;
    const Wide quotient{(first_top ? std::uint64_t{1} << 62 : 0) | (first >> 2),
                        (first << 62) | (second >> 2) | (sticky ? 1u : 0u)};
    return pack_extended(round_to_format(negative, quotient, ua.exponent - ub.exponent - 126,
                                         EXTENDED_FORMAT, flags));
}

double extended_to_double(Extended x, FpFlags& flags) {
    return double_from_bits(narrow(x, DOUBLE_FORMAT, flags));
}

Real extended_to_real(Extended x, FpFlags& flags) {
    return real_from_bits(static_cast<std::uint32_t>(narrow(x, REAL_FORMAT, flags)));
}

}  // namespace linefit
