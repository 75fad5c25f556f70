// SumsByScale: the sums of many records of one group, added up as they come, each kept at the
// scales it was written with until the total is asked for. A record's cost is then set by its
// own digits: one record at a fine scale does not make every later record computed at that
// scale, and each power of ten the total needs is computed once, from one scale to the next.
#pragma once

#include <cstdint>
#include <map>

#include "numeric/exact/point_sums.h"

namespace linefit::batch {

class SumsByScale {
  public:
    // Adds the sums; false, adding nothing, when the count would pass 2^64 - 1.
    bool add(const PointSums& sums);

    std::uint64_t count() const { return count_; }

    // The sums of all added, at the finest scales of any of them.
    PointSums total() const;

  private:
    std::uint64_t count_ = 0;
    int scale_x_ = 0;
    int scale_y_ = 0;
    // Each sum by the power of ten it is counted in (x by scale_x, xx by 2 scale_x, ...).
    std::map<int, BigInteger> x_, y_, xx_, xy_, yy_;
};

}  // namespace linefit::batch
