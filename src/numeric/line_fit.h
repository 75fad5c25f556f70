// The least-squares line y = a + b*x through a set of points, computed in the working
// precision of the whole program: every intermediate value in Extended, every stored value
// rounded to Real at the moment it is stored.
#pragma once

#include <span>

#include "numeric/real.h"

namespace linefit {

// Reads positions 1 to point_count of point_x and point_y (indexes 0 to point_count - 1) and
// writes slope, then intercept. A floating-point fault (invalid operation, division by zero,
// a value too large for a Real when stored) throws MathFaultError at the operation that
// raises it; nothing is written after that. No pass is made when point_count is below 1.
// Throws std::out_of_range when point_count exceeds either array.
void fit_line(std::span<const Real> point_x, std::span<const Real> point_y, Integer point_count,
              Real& intercept, Real& slope);

}  // namespace linefit
