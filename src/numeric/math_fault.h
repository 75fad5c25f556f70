// MathFault: a floating-point fault that ends the run with the math report. It does not
// travel with IoFailure: the operation that raises it throws MathFaultError, and only the
// run's protected call (runtime/run/protected_run.h) catches it.
#pragma once

#include <cstdint>

#include "numeric/extended.h"

namespace linefit {

// The kind number nn of the report "M61nn"; the exit status is 128 + nn. The program's own
// arithmetic raises only invalid, divide_by_zero and overflow (TRAPPED_FLAGS below); the
// other kinds, each with its report text, complete the report table the manual documents.
enum class MathFault : std::uint8_t {
    invalid = 1,
    denormal = 2,
    divide_by_zero = 3,
    overflow = 4,
    underflow = 5,
    inexact = 6,
    unemulated = 7,
    square_root = 8,
    stack_overflow = 10,
    stack_underflow = 11,
    explicitly_generated = 12,
};

struct MathFaultError {
    MathFault kind;
};

// The run treats invalid operation, division by zero and overflow as faults; underflow,
// inexact results and denormal operands pass silently.
inline constexpr FpFlags TRAPPED_FLAGS = fp_invalid | fp_divide_by_zero | fp_overflow;

// Classifies the trapped flags of one operation by the first rule that applies: invalid,
// then division by zero, then overflow. Returns false when none of them is raised.
inline bool classify_math_fault(FpFlags flags, MathFault& kind) {
    if (flags & fp_invalid) {
        kind = MathFault::invalid;
    } else if (flags & fp_divide_by_zero) {
        kind = MathFault::divide_by_zero;
    } else if (flags & fp_overflow) {
        kind = MathFault::overflow;
    } else {
        return false;
    }
    return true;
}

// Throws MathFaultError when the operation just done raised a trapped flag.
inline void check_math_fault(FpFlags flags) {
    MathFault kind;
    if (classify_math_fault(flags & TRAPPED_FLAGS, kind)) throw MathFaultError{kind};
}

}  // namespace linefit
