// Choosing an axis's ticks.
#include "batch/plot/plot_ticks.h"

#include <algorithm>
#include <cmath>

#include "batch/plot/plot_numbers.h"

namespace linefit::batch {

namespace {

constexpr int MULTIPLES[] = {1, 2, 5};

// Tick indices stay below 2^50, so that an index times its multiple is an exact double:
// beyond it the values a picture can tell apart are too few to need ticks between them.
constexpr double LARGEST_INDEX = 1125899906842624.0;
// The largest power of ten a double holds.
constexpr int LARGEST_EXPONENT = 308;

// Labels longer than this in fixed form are written in scientific form.
constexpr double LARGEST_FIXED_TICK = 1e10;
constexpr int MOST_FIXED_DECIMALS = 6;

}  // namespace

AxisTicks::AxisTicks(double low, double high, int intervals) {
    intervals = std::max(1, intervals);
    if (!std::isfinite(low) || !std::isfinite(high) || low > high) {
        low = -1;
        high = 1;
    }
    if (low == high) {
        const double spread = low == 0 ? 1 : std::fabs(low) / 10;
        low -= spread;
        high += spread;
    }
    low_ = low;
    high_ = high;
    // Step 1: the smallest step worth trying, a tenth of the data's span per interval (the
    // span halved first, so that it cannot overflow).
    const double span = high / 2 - low / 2;
    exponent_ = decimal_exponent(span * 2 / intervals) - 1;
    // Step 2: the first round step from there with few enough intervals between the axis's
    // ends.
    bool found = false;
    for (; !found && exponent_ <= LARGEST_EXPONENT; ++exponent_) {
        for (const int multiple : MULTIPLES) {
            multiple_ = multiple;
            found = fits(low, high, intervals);
            if (found) break;
        }
    }
    --exponent_;
    if (!found) {  // ends near the limits of doubles, with one interval: a tick at zero
        multiple_ = 1;
        exponent_ = LARGEST_EXPONENT;
        first_ = 0;
        last_ = 0;
    }
    const double largest = std::max(std::fabs(first()), std::fabs(last()));
    scientific_ = largest >= LARGEST_FIXED_TICK || exponent_ < -MOST_FIXED_DECIMALS;
}

bool AxisTicks::fits(double low, double high, int intervals) {
    const double step = multiple_ * power_of_ten(exponent_);
    const double from = std::ceil(low / step);
    const double to = std::floor(high / step);
    if (!std::isfinite(step) || std::fabs(from) > LARGEST_INDEX || std::fabs(to) > LARGEST_INDEX ||
        to - from > intervals || !std::isfinite(from * step) || !std::isfinite(to * step)) {
        return false;
    }
    first_ = static_cast<std::int64_t>(from);
    last_ = static_cast<std::int64_t>(to);
    return true;
}

double AxisTicks::value(std::int64_t index) const {
    // index * multiple is exact, and so one product or quotient by an exact power of ten
    // gives the double nearest the tick.
    const auto units = static_cast<double>(index * multiple_);
    return exponent_ < 0 ? units / power_of_ten(-exponent_) : units * power_of_ten(exponent_);
}

std::string AxisTicks::label(int position) const {
    const double tick = at(position);
    if (tick == 0) return "0";
    if (!scientific_) return fixed_text(tick, std::max(0, -exponent_));
    // As many digits after the leading one as reach the step's place.
    const int digits = std::clamp(decimal_exponent(tick) - exponent_, 0, 16);
    return scientific_text(tick, digits);
}

}  // namespace linefit::batch
