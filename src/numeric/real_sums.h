// Sums stored into a Real: a + b, or a * b + c, computed in Extended and stored, that is
// rounded first to 64 significant bits and then to 24. These are the running sums of the
// line fit, done once per point and term, so they take a short way whenever it gives the same
// bits: when the exact result fits a double, the first rounding changes nothing, and a
// double's own rounding to Real is the one rounding left. Otherwise they go through Extended.
#pragma once

#include "numeric/extended.h"
#include "numeric/real.h"

namespace linefit {

// The flags that end a run (invalid, divide by zero, overflow) are those of the two steps; the
// silent ones (underflow, inexact) may be left out on the short way.

// The Real that Extended a + b gives when stored.
Real real_sum(Real a, Real b, FpFlags& flags);

// The Real that Extended (a * b) + c gives when stored (the product is exact in Extended).
Real real_product_sum(Real a, Real b, Real c, FpFlags& flags);

}  // namespace linefit
