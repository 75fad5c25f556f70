// Exact sums of points at a common decimal scale.
#include "numeric/exact/point_sums.h"

#include <algorithm>

namespace linefit {

namespace {

void scale_up(BigInteger& value, int places) {
    // Zero or negative places leave the value untouched, so a caller must not rely on this to
    // reach a coarser scale.
    if (places > 0) value *= big_power_of_ten(static_cast<unsigned>(places));
}

// The value's units at the given scale: significand * 10^(exponent + scale), which is an
// integer when scale is at least -exponent.
BigInteger units_at(const BigDecimal& value, int scale) {
    BigInteger units = value.significand;
    // For 1.5, held as 15 * 10^-1, scale 3 gives 15 * 10^2 = 1500 units.
    scale_up(units, value.exponent + scale);
    return units;
}

}  // namespace

void rescale(PointSums& sums, int scale_x, int scale_y) {
    const int up_x = scale_x - sums.scale_x;
    const int up_y = scale_y - sums.scale_y;
    scale_up(sums.x, up_x);
    // A product carries the scales of both factors: taking x from scale 1 to 3 multiplies x by
    // 10^2 but xx by 10^4.
    scale_up(sums.xx, 2 * up_x);
    scale_up(sums.xy, up_x + up_y);
    scale_up(sums.y, up_y);
    scale_up(sums.yy, 2 * up_y);
    sums.scale_x = scale_x;
    sums.scale_y = scale_y;
}

void add_point(PointSums& sums, const BigDecimal& x, const BigDecimal& y) {
    // The sums must reach the finer scale first, since the units below are counted at it. A
    // positive exponent, as in 5 * 10^2, never lowers the scale.
    rescale(sums, std::max(sums.scale_x, -x.exponent), std::max(sums.scale_y, -y.exponent));
    const BigInteger x_units = units_at(x, sums.scale_x);
    const BigInteger y_units = units_at(y, sums.scale_y);
    ++sums.count;
    sums.x += x_units;
    sums.y += y_units;
    sums.xx += x_units * x_units;
    sums.xy += x_units * y_units;
    sums.yy += y_units * y_units;
}

void add_sums(PointSums& sums, const PointSums& other) {
    // The copy leaves other unchanged and keeps the addends intact even when both arguments are
    // the same object.
    PointSums aligned = other;
    const int scale_x = std::max(sums.scale_x, other.scale_x);
    const int scale_y = std::max(sums.scale_y, other.scale_y);
    rescale(sums, scale_x, scale_y);
    rescale(aligned, scale_x, scale_y);
    sums.count += aligned.count;
    sums.x += aligned.x;
    sums.y += aligned.y;
    sums.xx += aligned.xx;
    sums.xy += aligned.xy;
    sums.yy += aligned.yy;
}

// Compares copies at the finer scale of each column, so 15 at scale 1 equals 150 at scale 2.
bool same_sums(const PointSums& a, const PointSums& b) {
    PointSums left = a;
    PointSums right = b;
    const int scale_x = std::max(a.scale_x, b.scale_x);
    const int scale_y = std::max(a.scale_y, b.scale_y);
    rescale(left, scale_x, scale_y);
    rescale(right, scale_x, scale_y);
    return left.count == right.count && left.x == right.x && left.y == right.y &&
           left.xx == right.xx && left.xy == right.xy && left.yy == right.yy;
}

}  // namespace linefit
