// The line fit's figures from exact sums, each rounded once.
//
// The sums are integers at decimal scales a (x) and b (y): Sum(x) = X / 10^a and so on, so
// A = A' / 10^2a, B = B' / 10^(a+b), C = C' / 10^2b with A', B', C' the same formulas on the
// integers; every power of ten is moved to the numerator or the denominator of the rational
// whose nearest double is wanted.
#include "numeric/exact/exact_fit.h"

#include "numeric/exact/nearest_double.h"

namespace linefit {

namespace {

Figure figure_of(const NearestDouble& nearest) {
    if (nearest.overflow) return {FigureState::overflow, 0};
    return {FigureState::value, nearest.value};
}

// numerator * 10^places / denominator, places of either sign.
Figure rational(BigInteger numerator, BigInteger denominator, int places) {
    if (places > 0) numerator *= big_power_of_ten(static_cast<unsigned>(places));
    if (places < 0) denominator *= big_power_of_ten(static_cast<unsigned>(-places));
    return figure_of(nearest_double(numerator, denominator));
}

// sqrt(numerator * 10^places / denominator), places of either sign.
Figure square_root(BigInteger numerator, BigInteger denominator, int places) {
    if (places > 0) numerator *= big_power_of_ten(static_cast<unsigned>(places));
    if (places < 0) denominator *= big_power_of_ten(static_cast<unsigned>(-places));
    return figure_of(nearest_double_of_square_root(numerator, denominator));
}

}  // namespace

FitFigures fit_figures(const PointSums& sums) {
    FitFigures figures;
    if (sums.count == 0) return figures;
    const int a = sums.scale_x;
    const int b = sums.scale_y;
    const BigInteger n = sums.count;

    // Step 1: the means, which exist for a single point.
    figures.mean_x = rational(sums.x, n, -a);
    figures.mean_y = rational(sums.y, n, -b);
    figures.outcome = FitOutcome::one_point;
    if (sums.count == 1) return figures;

    // Step 2: the line, where the x values are not all equal (A > 0).
    const BigInteger big_a = n * sums.xx - sums.x * sums.x;
    figures.outcome = FitOutcome::all_x_equal;
    if (big_a == 0) return figures;
    figures.outcome = FitOutcome::fitted;
    const BigInteger big_b = n * sums.xy - sums.x * sums.y;
    const BigInteger big_c = n * sums.yy - sums.y * sums.y;
    figures.slope = rational(big_b, big_a, a - b);
    figures.intercept = rational(sums.y * big_a - big_b * sums.x, n * big_a, -b);

    // Step 3: the correlation, where the y values are not all equal (C > 0); its sign is B's.
    if (big_c != 0) {
        const BigInteger b_squared = big_b * big_b;
        const BigInteger a_times_c = big_a * big_c;
        figures.r2 = rational(b_squared, a_times_c, 0);
        figures.r = square_root(b_squared, a_times_c, 0);
        if (big_b < 0) figures.r.value = -figures.r.value;
    }

    // Step 4: the residual spread and the standard errors, from three points on. CA - B^2 is
    // never negative (Cauchy-Schwarz); it is zero when the points lie on the line.
    if (sums.count > 2) {
        const BigInteger spread = big_c * big_a - big_b * big_b;
        const BigInteger degrees = n * (n - 2);
        const BigInteger a_squared = big_a * big_a;
        figures.resid_sd = square_root(spread, degrees * big_a, -2 * b);
        figures.se_slope = square_root(spread, (n - 2) * a_squared, 2 * a - 2 * b);
        figures.se_intercept = square_root(spread * sums.xx, degrees * a_squared, -2 * b);
    }
    return figures;
}

}  // namespace linefit
