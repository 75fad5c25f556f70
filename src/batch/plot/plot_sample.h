// PlotSample: the points of one input that a picture draws, a bounded sample that does not
// depend on how the input was read. Of all the points added, it keeps the `capacity` whose
// line numbers hash smallest (a fixed bijective mix of the number, so no two lines tie), and
// beside them the exact extremes of x and of y and the points that hold them (the first line
// on a tie). The kept set is a function of the points alone, not of the order they come in. The
// values are doubles, for drawing only; the fit's figures never come from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "batch/input/point_sink.h"

namespace linefit::batch {

struct PlotPoint {
    std::uint64_t line = 0;
    double x = 0;
    double y = 0;
};

class PlotSample final : public PointSink {
  public:
    // Enough points to show the shape of a cloud; few enough that a picture of them stays
    // small (each is about 60 bytes of drawing).
    static constexpr std::size_t DEFAULT_CAPACITY = 5000;

    explicit PlotSample(std::size_t capacity = DEFAULT_CAPACITY) : capacity_(capacity) {}

    // Adds the point of a line; each line is added once.
    void add(std::uint64_t line, double x, double y);
    void point(std::uint64_t line, double x, double y) override { add(line, x, y); }

    // How many points were added, whether kept or not.
    std::uint64_t count() const { return count_; }

    // The points to draw: the kept sample and the points holding the extremes, each once, in
    // line order.
    std::vector<PlotPoint> points() const;

    // The extremes of every point added; meaningful when count() is not 0.
    double min_x() const { return least_x_.x; }
    double max_x() const { return most_x_.x; }
    double min_y() const { return least_y_.y; }
    double max_y() const { return most_y_.y; }

  private:
    struct Kept {
        std::uint64_t key = 0;  // the mixed line number
        PlotPoint point;
    };

    void keep(const Kept& kept);
    void hold_extremes(const PlotPoint& point);

    std::size_t capacity_;
    std::uint64_t count_ = 0;
    std::vector<Kept> kept_;  // a max-heap on key once full
    PlotPoint least_x_, most_x_, least_y_, most_y_;
};

}  // namespace linefit::batch
