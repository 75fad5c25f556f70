// The band of the mean response, and the quantile of Student's t it is drawn with.
#include "batch/plot/plot_band.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace linefit::batch {

namespace {

// Up to this many degrees of freedom the quantile comes from the distribution's finite series;
// beyond it from the normal quantile's expansion in 1/df, whose first neglected term is below
// 10⁻⁹ there.
constexpr std::uint64_t SERIES_DF = 200;
// Halving an interval this many times takes it below a double's spacing.
constexpr int HALVINGS = 80;
constexpr int SHOWN_DIGITS = 6;

// P(|T| < √df tan θ) for Student's t with integer df: the finite series in θ (for df odd,
// 2/π (θ + sin θ (cos θ + 2/3 cos³θ + 2·4/(3·5) cos⁵θ + …)); for df even,
// sin θ (1 + 1/2 cos²θ + 1·3/(2·4) cos⁴θ + …)), each up to cos^(df−2) θ.
double central_probability(double theta, std::uint64_t df) {
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    if (df % 2 == 0) {
        double term = 1;
        double sum = 1;
        for (std::uint64_t k = 1; 2 * k <= df - 2; ++k) {
            term *= c * c * static_cast<double>(2 * k - 1) / static_cast<double>(2 * k);
            sum += term;
        }
        return s * sum;
    }
    if (df == 1) return 2 * theta / std::numbers::pi;
    double term = c;
    double sum = c;
    for (std::uint64_t k = 1; 2 * k + 1 <= df - 2; ++k) {
        term *= c * c * static_cast<double>(2 * k) / static_cast<double>(2 * k + 1);
        sum += term;
    }
    return 2 / std::numbers::pi * (theta + s * sum);
}

// The z with P(|Z| < z) = level for the standard normal Z, by halving.
double normal_quantile(double level) {
    double low = 0;
    double high = 40;
    for (int i = 0; i < HALVINGS; ++i) {
        const double middle = (low + high) / 2;
        (std::erf(middle / std::numbers::sqrt2) < level ? low : high) = middle;
    }
    return (low + high) / 2;
}

// The quantile to SHOWN_DIGITS significant digits, through its decimal text.
double rounded(double value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value,
                                       std::chars_format::scientific, SHOWN_DIGITS - 1);
    double result = value;
    std::from_chars(text, written.ptr, result);
    return result;
}

}  // namespace

double band_quantile(double level, std::uint64_t df) {
    if (df > SERIES_DF) {
        // The Cornish-Fisher expansion of t about the normal quantile, to 1/df³.
        const double z = normal_quantile(level);
        const double z2 = z * z;
        const auto v = static_cast<double>(df);
        return rounded(z + z * (z2 + 1) / (4 * v) + z * ((5 * z2 + 16) * z2 + 3) / (96 * v * v) +
                       z * (((3 * z2 + 19) * z2 + 17) * z2 - 15) / (384 * v * v * v));
    }
    // θ in (0, π/2) with the series equal to the level, by halving: the series rises with θ.
    double low = 0;
    double high = std::numbers::pi / 2;
    for (int i = 0; i < HALVINGS; ++i) {
        const double middle = (low + high) / 2;
        (central_probability(middle, df) < level ? low : high) = middle;
    }
    return rounded(std::sqrt(static_cast<double>(df)) * std::tan((low + high) / 2));
}

std::optional<MeanBand> MeanBand::of(const FitFigures& figures, std::uint64_t count, double level) {
    if (count < 3 || figures.resid_sd.state != FigureState::value ||
        figures.se_slope.state != FigureState::value ||
        figures.mean_x.state != FigureState::value || figures.resid_sd.value == 0) {
        return std::nullopt;
    }
    MeanBand band;
    band.quantile_ = band_quantile(level, count - 2);
    const double s = figures.resid_sd.value;
    band.mean_variance_ = s * s / static_cast<double>(count);
    band.slope_variance_ = figures.se_slope.value * figures.se_slope.value;
    band.mean_x_ = figures.mean_x.value;
    return band;
}

double MeanBand::half_width(double x) const {
    const double from_mean = x - mean_x_;
    return quantile_ * std::sqrt(mean_variance_ + slope_variance_ * from_mean * from_mean);
}

}  // namespace linefit::batch
