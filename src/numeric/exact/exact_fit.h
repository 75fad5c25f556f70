// The figures of the least-squares line through exact sums: each figure is the double nearest
// (ties to even) the exact value of its formula applied to the points exactly as written.
//
// With n points and A = n Sum(x^2) - Sum(x)^2, B = n Sum(xy) - Sum(x) Sum(y),
// C = n Sum(y^2) - Sum(y)^2 (n^2 times the centred sums Sxx, Sxy, Syy):
//   mean_x = Sum(x) / n, mean_y = Sum(y) / n,
//   slope = B / A, intercept = (Sum(y) A - B Sum(x)) / (n A),
//   resid_sd = sqrt((CA - B^2) / (n (n - 2) A)),
//   se_slope = sqrt((CA - B^2) / ((n - 2) A^2)),
//   se_intercept = sqrt((CA - B^2) Sum(x^2) / (n (n - 2) A^2)),
//   r = B / sqrt(AC), r2 = B^2 / (AC).
// (CA - B^2) / (nA) is the residual sum of squares. Each figure is a rational or the square
// root of one, and is rounded once.
#pragma once

#include <cstdint>

#include "numeric/exact/point_sums.h"

namespace linefit {

enum class FitOutcome : std::uint8_t {
    fitted,
    no_points,    // no figure at all
    one_point,    // only the means
    all_x_equal,  // only the means: no line has a slope here
};

enum class FigureState : std::uint8_t {
    none,      // the figure does not exist for these points (null)
    value,     // the figure is `value`
    overflow,  // the exact figure lies past the largest double
};

struct Figure {
    FigureState state = FigureState::none;
    double value = 0;
};

struct FitFigures {
    FitOutcome outcome = FitOutcome::no_points;
    Figure mean_x, mean_y, intercept, slope, se_intercept, se_slope, resid_sd, r, r2;
};

// The figures, from the exact sums. The standard errors and resid_sd exist from three points
// on; r and r2 only where the y values are not all equal.
FitFigures fit_figures(const PointSums& sums);

}  // namespace linefit
