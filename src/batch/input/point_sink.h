// PointSink: where a reader hands each point it takes, besides the exact sums, for a use that
// wants the points themselves (a picture). The values are the doubles nearest the points as
// written; the figures never come from here.
#pragma once

#include <cstdint>

namespace linefit::batch {

class PointSink {
  public:
    // The point of line `line` of the input; each line is handed on once.
    virtual void point(std::uint64_t line, double x, double y) = 0;

  protected:
    ~PointSink() = default;
};

}  // namespace linefit::batch
