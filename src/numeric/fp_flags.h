// FpFlags: the IEEE exception flags that floating-point operations raise, shared by Extended
// arithmetic and the one rounding it ends in.
#pragma once

namespace linefit {

// IEEE exception flags raised by one or more operations; callers OR them together.
enum FpFlag : unsigned {
    fp_invalid = 1u << 0,
    fp_denormal = 1u << 1,
    fp_divide_by_zero = 1u << 2,
    fp_overflow = 1u << 3,
    fp_underflow = 1u << 4,
    fp_inexact = 1u << 5,
};
using FpFlags = unsigned;

}  // namespace linefit
