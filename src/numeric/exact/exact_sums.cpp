// The exact sums' way off the fast path, the merge and the total.
#include "numeric/exact/exact_sums.h"

#include <algorithm>

namespace linefit {

namespace {

// The finest scale the fast sums take up: a value of ordinary size at a finer one would not
// fit 64 bits anyway, so a rare tiny value does not send every later point the general way.
constexpr int FAST_SCALE_LIMIT = 2 * SHORT_DECIMAL_DIGITS;

// The band of a scale: 0 up to FAST_SCALE_LIMIT, then each band twice as wide as the one
// before (37 to 72, 73 to 144, ...). A point in a band is counted at a scale at most about
// twice its own, so its products cost at most about four times what its own digits ask; the
// scales a number can have (at most 1000 significant digits and a double's range put them
// below 1400) fill seven bands.
int scale_band(int scale) {
    int band = 0;
    for (std::int64_t top = FAST_SCALE_LIMIT; scale > top; top *= 2)
        ++band;
    return band;
}

// A point's own scale in a column: the decimals its value has, none for an integer.
int own_scale(std::int32_t exponent) {
    return exponent < 0 ? -exponent : 0;
}

}  // namespace

PointSums& ExactSums::band(int scale_x, int scale_y) {
    return band_sums(scale_band(scale_x), scale_band(scale_y));
}

PointSums& ExactSums::band_sums(int band_x, int band_y) {
    for (Band& band : general_) {
        if (band.band_x == band_x && band.band_y == band_y) return band.sums;
    }
    return general_.emplace_back(Band{band_x, band_y, {}}).sums;
}

void ExactSums::add(const BigDecimal& x, const BigDecimal& y) {
    add_point(band(own_scale(x.exponent), own_scale(y.exponent)), x, y);
}

std::uint64_t ExactSums::count() const {
    std::uint64_t count = fast_.count;
    for (const Band& band : general_)
        count += band.sums.count;
    return count;
}

void ExactSums::add_off_scale(ShortDecimal x, ShortDecimal y) {
    // Step 1: a value with more decimals than its column's scale: the fast sums so far go
    // into the general ones, and start again at scales fine enough for this point. The scales
    // only grow, up to FAST_SCALE_LIMIT, so this happens a bounded number of times.
    const int scale_x = std::max(fast_.scale_x, -x.exponent);
    const int scale_y = std::max(fast_.scale_y, -y.exponent);
    const bool finer = scale_x != fast_.scale_x || scale_y != fast_.scale_y;
    if (finer && scale_x <= FAST_SCALE_LIMIT && scale_y <= FAST_SCALE_LIMIT) {
        if (fast_.count != 0) add_sums(band(fast_.scale_x, fast_.scale_y), as_point_sums(fast_));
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
    add(big_decimal(x), big_decimal(y));
}

void ExactSums::merge(const ExactSums& other) {
    for (const Band& band : other.general_)
        add_sums(band_sums(band.band_x, band.band_y), band.sums);
    if (other.fast_.count != 0) {
        add_sums(band(other.fast_.scale_x, other.fast_.scale_y), as_point_sums(other.fast_));
    }
}

PointSums ExactSums::total() const {
    // The bands at the finest scales first: each coarser band is then brought up to the
    // finest scale once, as a whole.
    std::vector<const Band*> bands;
    for (const Band& band : general_)
        bands.push_back(&band);
    std::sort(bands.begin(), bands.end(), [](const Band* a, const Band* b) {
        return a->band_x + a->band_y > b->band_x + b->band_y;
    });
    PointSums sums;
    for (const Band* band : bands)
        add_sums(sums, band->sums);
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
