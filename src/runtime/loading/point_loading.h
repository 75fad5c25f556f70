// The loading of a data file: x, y pairs read from the data unit, two values a read with both
// outcomes handled, until the end of the data or the 1000th point. The dialogue loads its file
// by it, and so does every other program that wants the points the dialogue would load.
#pragma once

#include <array>
#include <span>

#include "numeric/real.h"
#include "runtime/vocabulary/runtime.h"

namespace linefit {

inline constexpr Integer MAX_POINTS = 1000;
inline constexpr Integer DATA_UNIT = 1;

using PointColumn = std::array<Real, MAX_POINTS>;

// Reads points from DATA_UNIT, connected by an OPEN, into positions 1, 2, ... of point_x and
// point_y (indexes 0, 1, ...) and then closes the unit; returns how many points it read. A
// read that fails on a bad value is made again at the same position, from just after that
// value, so an x read before a bad y stays in place until the retry overwrites it. Stops at
// the end of the data, or after MAX_POINTS points without reading on. Raises nothing: every
// failure of the data comes back to the loop as an outcome.
Integer load_points(Runtime& rt, PointColumn& point_x, PointColumn& point_y);

}  // namespace linefit
