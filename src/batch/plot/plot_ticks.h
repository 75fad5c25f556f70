// The ticks of a picture's axis: the multiples of a round step (1, 2 or 5 times a power of ten)
// between the axis's ends, the step the smallest that gives no more than the intervals asked
// for; and their labels, kept short. Where every tick shares its leading digits (ticks a
// thousand times farther from zero than the axis is long, as Unix seconds are) those digits are
// taken off as an offset; where the labels would still be large (10⁵ and beyond) or small
// (below 10⁻³), they are divided by a power of ten, the scale. The axis names both:
// a label L on an axis annotated "×10⁵ +1.7×10⁹" stands for L×10⁵ + 1.7×10⁹. Negative
// labels have the true minus sign.
#pragma once

#include <cstdint>
#include <string>

namespace linefit::batch {

class AxisTicks {
  public:
    // The ticks of an axis from low to high (finite, low <= high), with at most `intervals`
    // steps between the first tick and the last (at least 1). Where low and high are equal the
    // axis is widened about them: a tenth of the value either side, or -1 to 1 about zero.
    AxisTicks(double low, double high, int intervals);

    // The axis's ends, as given or widened.
    double low() const { return low_; }
    double high() const { return high_; }

    double first() const { return value(first_); }
    double last() const { return value(last_); }
    int count() const { return static_cast<int>(last_ - first_) + 1; }

    // The tick at position 0 to count() - 1, and its label: the tick less the offset, divided
    // by the scale, with as many decimals as the step needs.
    double at(int position) const { return value(first_ + position); }
    std::string label(int position) const;

    // What the labels leave out: "×10⁵ +1.7×10⁹", "×10⁻⁶", "+1000", or empty.
    std::string annotation() const;

    // The step: multiple * 10^exponent.
    int multiple() const { return multiple_; }
    int exponent() const { return exponent_; }

  private:
    double value(std::int64_t index) const;
    bool fits(double low, double high, int intervals);
    void choose_offset();
    void choose_scale();

    double low_ = 0;
    double high_ = 0;
    int multiple_ = 1;
    int exponent_ = 0;
    std::int64_t first_ = 0;  // the ticks are index * step, index from first_ to last_
    std::int64_t last_ = 0;
    std::int64_t offset_ = 0;  // in steps: the labels show index - offset_
    int scale_ = 0;            // and are divided by 10^scale_
};

}  // namespace linefit::batch
