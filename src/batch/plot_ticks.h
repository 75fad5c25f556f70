// The ticks of a picture's axis: round steps (1, 2 or 5 times a power of ten) from a multiple
// of the step at or below the data's least value to one at or above its largest, so that the
// axis ends on ticks and covers every value.
#pragma once

#include <cstdint>
#include <string>

namespace linefit::batch {

class AxisTicks {
  public:
    // The ticks for values from low to high (finite, low <= high), with at most `intervals`
    // steps between the first tick and the last (at least 1). Equal values get an axis around
    // them: a tenth of the value either side, or -1 to 1 about zero.
    AxisTicks(double low, double high, int intervals);

    double first() const { return value(first_); }
    double last() const { return value(last_); }
    int count() const { return static_cast<int>(last_ - first_) + 1; }

    // The tick at position 0 to count() - 1, and its label: fixed decimals as the step needs,
    // or a scientific form where those would be long.
    double at(int position) const { return value(first_ + position); }
    std::string label(int position) const;

    // The step: multiple * 10^exponent.
    int multiple() const { return multiple_; }
    int exponent() const { return exponent_; }

  private:
    double value(std::int64_t index) const;
    bool fits(double low, double high, int intervals);

    int multiple_ = 1;
    int exponent_ = 0;
    std::int64_t first_ = 0;  // the ticks are index * step, index from first_ to last_
    std::int64_t last_ = 0;
    bool scientific_ = false;
};

}  // namespace linefit::batch
