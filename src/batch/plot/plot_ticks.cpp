// Choosing an axis's ticks.
#include "batch/plot/plot_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "batch/plot/plot_numbers.h"

namespace linefit::batch {

namespace {

constexpr int MULTIPLES[] = {1, 2, 5};

// Tick indices stay below 2^50, so that an index times its multiple is an exact double:
// beyond it the values a picture can tell apart are too few to need ticks between them.
constexpr double LARGEST_INDEX = 1125899906842624.0;
// The largest power of ten a double holds.
constexpr int LARGEST_EXPONENT = 308;

// Ticks this many times farther from zero than the axis is long share so many leading digits
// that the labels leave them to an offset.
constexpr std::int64_t OFFSET_RATIO = 1000;
// Labels (after the offset) as large as 10^LARGEST_PLAIN or smaller than 10^-SMALLEST_PLAIN
// are divided by a power of ten: beyond those they would be long strings of zeros.
constexpr int LARGEST_PLAIN = 5;
constexpr int SMALLEST_PLAIN = 3;

// The digits of a nonzero offset, as a reader takes them in: "1000", "0.25", "1.7×10⁹".
std::string offset_text(std::int64_t units, int exponent) {
    while (units % 10 == 0) {
        units /= 10;
        ++exponent;
    }
    const std::string digits = std::to_string(units < 0 ? -units : units);
    const int leading = exponent + static_cast<int>(digits.size()) - 1;
    std::string text = units < 0 ? "\xE2\x88\x92" : "+";  // U+2212, or a plus
    if (leading < -SMALLEST_PLAIN || leading >= LARGEST_PLAIN) {
        text += digits.substr(0, 1);
        if (digits.size() > 1) text += "." + digits.substr(1);
        return text + power_of_ten_text(leading);
    }
    const double size = static_cast<double>(units < 0 ? -units : units);
    return text +
           fixed_text(exponent < 0 ? size / power_of_ten(-exponent) : size * power_of_ten(exponent),
                      std::max(0, -exponent));
}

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
    choose_offset();
    choose_scale();
}

void AxisTicks::choose_offset() {
    // Ticks on both sides of zero share no leading digits. On one side, the ticks' indices
    // from zero are `near` to `far` (as magnitudes).
    if (first_ < 0 && last_ > 0) return;
    const std::int64_t near = first_ >= 0 ? first_ : -last_;
    const std::int64_t far = first_ >= 0 ? last_ : -first_;
    const std::int64_t span = std::max<std::int64_t>(far - near, 1);
    if (near / OFFSET_RATIO < span) return;
    // The offset is round: a multiple of the first power of ten above the axis's span (in
    // steps, 10^k / multiple), below the nearest tick, so that the labels count up from a
    // small number.
    std::int64_t unit = 10 / multiple_;
    while (unit <= far - near)
        unit *= 10;
    const std::int64_t offset = near / unit * unit;
    offset_ = first_ >= 0 ? offset : -offset;
}

void AxisTicks::choose_scale() {
    const std::int64_t largest = std::max(std::abs(first_ - offset_), std::abs(last_ - offset_));
    if (largest == 0) return;
    // largest * multiple is below 2^53, an exact double, and so is its leading digit's place.
    const int leading = decimal_exponent(static_cast<double>(largest * multiple_)) + exponent_;
    if (leading >= LARGEST_PLAIN || leading < -SMALLEST_PLAIN) scale_ = leading;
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
    const std::int64_t units = (first_ + position - offset_) * multiple_;
    if (units == 0) return "0";
    // units * 10^(exponent - scale), to the step's place: one exact product or quotient.
    const int shift = exponent_ - scale_;
    const auto size = static_cast<double>(units);
    const double shown = shift < 0 ? size / power_of_ten(-shift) : size * power_of_ten(shift);
    return with_minus_sign(fixed_text(shown, std::max(0, -shift)));
}

std::string AxisTicks::annotation() const {
    std::string text;
    if (scale_ != 0) text = power_of_ten_text(scale_);
    if (offset_ != 0) {
        if (!text.empty()) text += " ";
        text += offset_text(offset_ * multiple_, exponent_);
    }
    return text;
}

}  // namespace linefit::batch
