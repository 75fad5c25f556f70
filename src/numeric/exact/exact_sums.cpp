// The exact sums' way off the fast path, the merge and the total.
#include "numeric/exact/exact_sums.h"

#include <algorithm>

namespace linefit {

namespace {

// The finest scale the fast sums take up: a value of ordinary size at a finer one would not
// fit 64 bits anyway, so a rare tiny value does not send every later point the general way.
constexpr int FAST_SCALE_LIMIT = 2 * SHORT_DECIMAL_DIGITS;

}  // namespace

void ExactSums::add_off_scale(ShortDecimal x, ShortDecimal y) {
    // Step 1: a value with more decimals than its column's scale: the fast sums so far go
    // into the general ones, and start again at scales fine enough for this point. The scales
    // only grow, up to FAST_SCALE_LIMIT, so this happens a bounded number of times.
    const int scale_x = std::max(fast_.scale_x, -x.exponent);
    const int scale_y = std::max(fast_.scale_y, -y.exponent);
    const bool finer = scale_x != fast_.scale_x || scale_y != fast_.scale_y;
    if (finer && scale_x <= FAST_SCALE_LIMIT && scale_y <= FAST_SCALE_LIMIT) {
        if (fast_.count != 0) add_sums(general_, as_point_sums(fast_));
        fast_ = FastSums{};
        fast_.scale_x = scale_x;
        fast_.scale_y = scale_y;
        std::int64_t x_units;
        std::int64_t y_units;
        if (units_at(x, scale_x, x_units) && units_at(y, scale_y, y_units)) {
            add_units(x_units, y_units);
            return;
        }
    }
    // Step 2: a value too large for 64 bits at the scale, or too fine for the fast sums' limit,
    // goes the general way.
    add_point(general_, big_decimal(x), big_decimal(y));
}

void ExactSums::merge(const ExactSums& other) {
    add_sums(general_, other.general_);
    if (other.fast_.count != 0) add_sums(general_, as_point_sums(other.fast_));
}

PointSums ExactSums::total() const {
    PointSums sums = general_;
    if (fast_.count != 0) add_sums(sums, as_point_sums(fast_));
    return sums;
}

PointSums ExactSums::as_point_sums(const FastSums& fast) {
    PointSums sums;
    sums.count = fast.count;
    sums.scale_x = fast.scale_x;
    sums.scale_y = fast.scale_y;
    sums.x = fast.x.to_big();
    sums.y = fast.y.to_big();
    sums.xx = fast.xx.to_big();
    sums.xy = fast.xy.to_big();
    sums.yy = fast.yy.to_big();
    return sums;
}

}  // namespace linefit
