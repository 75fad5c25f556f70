// The one rounding of Extended arithmetic: an exact binary result (or one exact enough, its
// lowest bit standing for everything below it) rounded to the nearest value of a format, ties
// to even, with gradual underflow and overflow to an infinity, and the IEEE flags that raises.
// Every Extended operation and every narrowing store ends here; the formats are Extended
// itself (described where it is defined), double and Real. The usual case, a result in the
// format's normal range, is inline; a result below it is rounded out of line.
#pragma once

#include <cstdint>

#include "numeric/fp_flags.h"
#include "numeric/wide.h"

namespace linefit {

// A binary floating-point format as far as rounding sees it: significand bits (the leading
// bit included), the exponents of its smallest and largest normal binades, and the width of
// its exponent field when stored.
struct BinaryFormat {
    int precision;
    int min_exponent;
    int max_exponent;
    int exponent_bits;
};

inline constexpr BinaryFormat DOUBLE_FORMAT{53, -1022, 1023, 11};
inline constexpr BinaryFormat REAL_FORMAT{24, -126, 127, 8};

// What rounding delivers: a zero, an infinity, or a significand of at most `precision` bits
// whose leading bit stands at precision - 1 when the value is normal. A subnormal value has
// `exponent` equal to the format's min_exponent and a smaller significand.
struct Rounded {
    enum class Kind { zero, finite, infinity } kind;
    bool negative;
    int exponent;
    std::uint64_t significand;
};

// The bits of a normalized significand (leading bit at 127) above its lowest `drop` ones,
// rounded to nearest with ties to even; `drop` is at least 64, since no format keeps more
// than 64 bits. A carry may take the kept bits one bit wider. `inexact` tells whether a
// dropped bit was set. Past 128 every bit is dropped, and the value, below half the smallest
// step, never rounds up.
inline Wide round_off(Wide significand, int drop, bool& inexact) {
    if (drop > 128) {
        inexact = true;
        return {};
    }
    const int high_drop = drop - 64;  // of the dropped bits, those in the high half
    const std::uint64_t kept = high_drop == 64 ? 0 : significand.high >> high_drop;
    const std::uint64_t rest_high = high_drop == 64
                                        ? significand.high
                                        : significand.high & ((std::uint64_t{1} << high_drop) - 1);
    const Wide rest{rest_high, significand.low};
    const Wide half = high_drop == 0 ? Wide{0, std::uint64_t{1} << 63}
                                     : Wide{std::uint64_t{1} << (high_drop - 1), 0};
    inexact = !wide_is_zero(rest);
    const bool up = wide_less(half, rest) || (rest == half && (kept & 1) != 0);
    return up ? wide_add(Wide{0, kept}, Wide{0, 1}) : Wide{0, kept};
}

// Steps 3 to 5 of round_normalized: a value below the format's normal range.
Rounded round_below_normal(bool negative, Wide significand, int exponent, BinaryFormat format,
                           FpFlags& flags);

// The rounding: a normalized significand (leading bit at 127, its lowest bit possibly a sticky
// bit) whose leading bit stands at 2^exponent, rounded to `format`. Tininess is judged after
// rounding: a value that rounds up to the smallest normal magnitude is not tiny. Raises
// inexact, underflow (tiny and inexact) and overflow (then the result is an infinity).
inline Rounded round_normalized(bool negative, Wide significand, int exponent, BinaryFormat format,
                                FpFlags& flags) {
    if (exponent < format.min_exponent) {
        return round_below_normal(negative, significand, exponent, format, flags);
    }
    // 2. In the normal range: keep `precision` bits. A carry out of the top (all ones rounded
    //    up) is the next binade's first value, which may lie past the largest finite one.
    bool inexact = false;
    Wide kept = round_off(significand, 128 - format.precision, inexact);
    if (inexact) flags |= fp_inexact;
    const bool carried =
        format.precision == 64 ? kept.high != 0 : (kept.low >> format.precision) != 0;
    if (carried) {
        kept = Wide{0, std::uint64_t{1} << (format.precision - 1)};
        ++exponent;
    }
    if (exponent > format.max_exponent) {
        flags |= fp_overflow | fp_inexact;
        return {Rounded::Kind::infinity, negative, 0, 0};
    }
    return {Rounded::Kind::finite, negative, exponent, kept.low};
}

// The rounding of any nonzero value significand * 2^lsb_exponent: 1. it is normalized, then
// rounded as round_normalized rounds.
inline Rounded round_to_format(bool negative, Wide significand, int lsb_exponent,
                               BinaryFormat format, FpFlags& flags) {
    const int zeros = wide_leading_zeros(significand);
    return round_normalized(negative, wide_shift_left(significand, zeros),
                            lsb_exponent + 127 - zeros, format, flags);
}

// A rounded value in an IEEE interchange format with an implicit leading bit: its bits.
inline std::uint64_t pack_interchange(const Rounded& r, BinaryFormat format) {
    const int fraction_bits = format.precision - 1;
    const int bias = format.max_exponent;
    const std::uint64_t sign = std::uint64_t{r.negative} << (fraction_bits + format.exponent_bits);
    const std::uint64_t infinity_field = (std::uint64_t{1} << format.exponent_bits) - 1;
    switch (r.kind) {
        case Rounded::Kind::zero:
            return sign;
        case Rounded::Kind::infinity:
            return sign | (infinity_field << fraction_bits);
        case Rounded::Kind::finite:
            break;
    }
    const std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1;
    const bool normal = (r.significand >> fraction_bits) != 0;
    const std::uint64_t field = normal ? static_cast<std::uint64_t>(r.exponent + bias) : 0;
    return sign | (field << fraction_bits) | (r.significand & fraction_mask);
}

}  // namespace linefit
