// Sums kept by scale, brought together at the end.
#include "batch/records/sums_by_scale.h"

#include <algorithm>

namespace linefit::batch {

namespace {

// The sum of the parts, in units of 10^-scale (scale at least the finest part's): from the
// coarsest part up, the total so far is brought to the next part's scale and added to it.
BigInteger total_at(const std::map<int, BigInteger>& parts, int scale) {
    BigInteger total = 0;
    int at = 0;
    for (const auto& [part_scale, part] : parts) {
        if (total != 0 && part_scale > at)
            total *= big_power_of_ten(static_cast<unsigned>(part_scale - at));
        total += part;
        at = part_scale;
    }
    if (total != 0 && scale > at) total *= big_power_of_ten(static_cast<unsigned>(scale - at));
    return total;
}

}  // namespace

bool SumsByScale::add(const PointSums& sums) {
    if (sums.count > UINT64_MAX - count_) return false;
    count_ += sums.count;
    scale_x_ = std::max(scale_x_, sums.scale_x);
    scale_y_ = std::max(scale_y_, sums.scale_y);
    x_[sums.scale_x] += sums.x;
    y_[sums.scale_y] += sums.y;
    xx_[2 * sums.scale_x] += sums.xx;
    xy_[sums.scale_x + sums.scale_y] += sums.xy;
    yy_[2 * sums.scale_y] += sums.yy;
    return true;
}

PointSums SumsByScale::total() const {
    PointSums sums;
    sums.count = count_;
    sums.scale_x = scale_x_;
    sums.scale_y = scale_y_;
    sums.x = total_at(x_, scale_x_);
    sums.y = total_at(y_, scale_y_);
    sums.xx = total_at(xx_, 2 * scale_x_);
    sums.xy = total_at(xy_, scale_x_ + scale_y_);
    sums.yy = total_at(yy_, 2 * scale_y_);
    return sums;
}

}  // namespace linefit::batch
