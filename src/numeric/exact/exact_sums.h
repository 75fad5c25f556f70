// ExactSums: the exact sums of a stream of points, taken the fast way wherever it holds and
// the general way everywhere else, always to the same values.
//
// The general way is PointSums: big integers, any scale. The fast way keeps one decimal scale
// per column and the sums in fixed words (FixedSum): a point whose values are integers of at
// most 63 bits at those scales costs a few word additions and products and no allocation.
// A value with more decimals than its column's scale sends the fast sums into the general
// ones and starts them again at the finer scale; a value too large for 64 bits at the scale,
// or written with more than 18 significant digits, goes the general way alone. The general
// sums are kept apart by scale, in a few bands each twice as wide as the one before, so that a
// point costs what its own scale asks and not the finest scale any other point has forced;
// the bands are brought together only in the total. The total is the general sums plus the
// fast ones; sums of any parts of the points, merged in any order, make the same total.
#pragma once

#include <cstdint>
#include <vector>

#include "numeric/exact/exact_decimal.h"
#include "numeric/exact/fixed_sum.h"
#include "numeric/exact/point_sums.h"

namespace linefit {

class ExactSums {
  public:
    // Adds one point, its values in short form.
    void add(ShortDecimal x, ShortDecimal y) {
        std::int64_t x_units;
        std::int64_t y_units;
        if (units_at(x, fast_.scale_x, x_units) && units_at(y, fast_.scale_y, y_units)) {
            add_units(x_units, y_units);
        } else {
            add_off_scale(x, y);
        }
    }

    // The scales of the fast sums: a value is taken by add_units as an integer count of
    // 10^-scale_x (x) or 10^-scale_y (y) units.
    int scale_x() const { return fast_.scale_x; }
    int scale_y() const { return fast_.scale_y; }

    // Adds one point given as units at the fast sums' scales: the same as add() for values
    // whose units these are, without reading their decimal form again.
    [[gnu::always_inline]] void add_units(std::int64_t x, std::int64_t y) {
        ++fast_.count;
        fast_.x.add(x);
        fast_.y.add(y);
        fast_.xx.add_product(x, x);
        fast_.xy.add_product(x, y);
        fast_.yy.add_product(y, y);
    }

    // value as an integer count of 10^-scale units, when that fits 63 bits and a sign: what
    // add_units takes. A reader that finds a value's digits itself (plain_lines.h) asks this,
    // so that it takes the very values that add() would; inline, as it runs for every value.
    [[gnu::always_inline]] static bool units_at(ShortDecimal value, int scale,
                                                std::int64_t& units) {
        const int places = value.exponent + scale;
        if (places < 0 || places > SHORT_DECIMAL_DIGITS) {
            units = 0;
            return value.significand == 0;
        }
        const auto power = static_cast<std::int64_t>(SHORT_POWERS_OF_TEN[places]);
        return !__builtin_mul_overflow(value.significand, power, &units);
    }

    // Adds one point in big form (the general way).
    void add(const BigDecimal& x, const BigDecimal& y);

    // Adds the sums of other points.
    void merge(const ExactSums& other);

    // The exact sums of every point added or merged so far.
    PointSums total() const;

    std::uint64_t count() const;

  private:
    struct FastSums {
        std::uint64_t count = 0;
        int scale_x = 0;
        int scale_y = 0;
        FixedSum<2> x, y;
        FixedSum<3> xx, xy, yy;
    };

    // A point the fast sums cannot take at their scales.
    void add_off_scale(ShortDecimal x, ShortDecimal y);

    static PointSums as_point_sums(const FastSums& fast);

    // The general sums of the points whose scales fall in one band of x and one of y, made
    // when the first such point comes: most inputs have one band or none, so a group of the
    // fast way alone costs no more than an empty list.
    struct Band {
        int band_x = 0;
        int band_y = 0;
        PointSums sums;
    };
    // The sums of the band of these scales, and of the band of these numbers.
    PointSums& band(int scale_x, int scale_y);
    PointSums& band_sums(int band_x, int band_y);

    FastSums fast_;
    std::vector<Band> general_;
};

}  // namespace linefit
