// The one rounding of Extended arithmetic: the part below the normal range.
#include "numeric/extended_rounding.h"

namespace linefit {

Rounded round_below_normal(bool negative, Wide significand, int exponent, BinaryFormat format,
                           FpFlags& flags) {
    // 3. Below the normal range: the bits to drop are all those below the format's precision
    //    and as many more as the value lies binades below.
    const int normal_drop = 128 - format.precision;
    const int drop = normal_drop + format.min_exponent - exponent;
    bool inexact = false;
    const Wide kept = round_off(significand, drop, inexact);

    // 4. Tiny after rounding: below the normal range even when rounded to full precision.
    bool tiny = true;
    if (exponent == format.min_exponent - 1) {
        bool ignored = false;
        const Wide full = round_off(significand, normal_drop, ignored);
        const bool carried =
            format.precision == 64 ? full.high != 0 : (full.low >> format.precision) != 0;
        if (carried) tiny = false;
    }
    if (inexact) flags |= fp_inexact;
    if (tiny && inexact) flags |= fp_underflow;

    // 5. Zero, a subnormal, or the smallest normal value reached by rounding up (drop is at
    //    least normal_drop + 1 here, so kept has at most `precision` bits).
    if (wide_is_zero(kept)) return {Rounded::Kind::zero, negative, 0, 0};
    return {Rounded::Kind::finite, negative, format.min_exponent, kept.low};
}

}  // namespace linefit
