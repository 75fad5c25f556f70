// The band a picture shades about its line: the interval of the mean response at a level,
// a + b x ± q √(s² (1/n + (x − x̄)²/Sxx)), with s the residual standard deviation, Sxx the sum
// of squares of x about its mean and q the two-sided quantile of Student's t with n − 2
// degrees of freedom. s²/Sxx is the slope's squared standard error, so the band needs no more
// than the fit's figures. It is drawn in doubles: a picture is not held to the last bit.
#pragma once

#include <cstdint>
#include <optional>

#include "numeric/exact/exact_fit.h"

namespace linefit::batch {

// The two-sided quantile of Student's t with `df` degrees of freedom (at least 1) at `level`
// (0 < level < 1): the t with P(|T| < t) = level, to the six significant digits a picture
// needs. Rounded to six digits, it has the same bits on every machine whatever the last bit of
// the functions it is made with.
double band_quantile(double level, std::uint64_t df);

class MeanBand {
  public:
    // The band of a fit of `count` points at `level`; none where the fit has no standard
    // errors (two points, or fewer) or its residuals are all zero.
    static std::optional<MeanBand> of(const FitFigures& figures, std::uint64_t count, double level);

    // The band's half-width at x.
    double half_width(double x) const;

  private:
    double quantile_ = 0;
    double mean_variance_ = 0;   // s² / n: the variance of the fit at x̄
    double slope_variance_ = 0;  // s² / Sxx
    double mean_x_ = 0;
};

}  // namespace linefit::batch
