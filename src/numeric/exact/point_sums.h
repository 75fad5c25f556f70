// PointSums: the count of a set of points and the sums of x, y, x^2, xy and y^2, exactly, as
// big integers at one decimal scale per column (every x is counted in units of 10^-scale_x,
// every y in units of 10^-scale_y; x^2 in units of 10^-2scale_x, and so on). Every value read
// from a text is an integer times a power of ten, so these sums lose nothing; and, being
// exact, they do not depend on the order of the points, so sums of parts add up to the sums
// of the whole.
#pragma once

#include <cstdint>

#include "numeric/exact/big_integer.h"
#include "numeric/exact/exact_decimal.h"

namespace linefit {

struct PointSums {
    std::uint64_t count = 0;
    int scale_x = 0;  // never negative
    int scale_y = 0;
    BigInteger x, y, xx, xy, yy;
};

// Brings the sums to finer scales (each at least the one they have), by powers of ten.
void rescale(PointSums& sums, int scale_x, int scale_y);

// Adds the point (x, y).
void add_point(PointSums& sums, const BigDecimal& x, const BigDecimal& y);

// Adds the sums of other points.
void add_sums(PointSums& sums, const PointSums& other);

// Whether two sets of sums stand for the same values (whatever their scales).
bool same_sums(const PointSums& a, const PointSums& b);

}  // namespace linefit
