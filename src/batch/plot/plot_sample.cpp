// The bounded sample of points to draw.
#include "batch/plot/plot_sample.h"

#include <algorithm>

namespace linefit::batch {

namespace {

// A bijective mix of the 64 bits of a line number (the finalizer of the SplitMix64
// generator): consecutive lines land far apart, and distinct lines never share a key.
std::uint64_t line_key(std::uint64_t line) {
    std::uint64_t z = line + 0x9E3779B97F4A7C15U;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9U;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBU;
    return z ^ (z >> 31);
}

// Which of two points holds an extreme: the one past it, or on a tie the earlier line, so
// that the holder does not depend on the order the points came in.
bool holds_instead(double value, std::uint64_t line, double held, std::uint64_t held_line,
                   bool lower) {
    if (value != held) return lower ? value < held : value > held;
    return line < held_line;
}

}  // namespace

void PlotSample::add(std::uint64_t line, double x, double y) {
    const PlotPoint point{line, x, y};
    if (count_ == 0) {
        least_x_ = most_x_ = least_y_ = most_y_ = point;
    } else {
        hold_extremes(point);
    }
    ++count_;
    keep({line_key(line), point});
}

void PlotSample::hold_extremes(const PlotPoint& point) {
    if (holds_instead(point.x, point.line, least_x_.x, least_x_.line, true)) least_x_ = point;
    if (holds_instead(point.x, point.line, most_x_.x, most_x_.line, false)) most_x_ = point;
    if (holds_instead(point.y, point.line, least_y_.y, least_y_.line, true)) least_y_ = point;
    if (holds_instead(point.y, point.line, most_y_.y, most_y_.line, false)) most_y_ = point;
}

void PlotSample::keep(const Kept& kept) {
    const auto by_key = [](const Kept& a, const Kept& b) { return a.key < b.key; };
    if (kept_.size() < capacity_) {
        kept_.push_back(kept);
        if (kept_.size() == capacity_) std::make_heap(kept_.begin(), kept_.end(), by_key);
        return;
    }
    if (capacity_ == 0 || kept.key >= kept_.front().key) return;
    // Step 1: the largest key leaves; step 2: the new point takes its place in the heap.
    std::pop_heap(kept_.begin(), kept_.end(), by_key);
    kept_.back() = kept;
    std::push_heap(kept_.begin(), kept_.end(), by_key);
}

std::vector<PlotPoint> PlotSample::points() const {
    std::vector<PlotPoint> points;
    if (count_ == 0) return points;
    points.reserve(kept_.size() + 4);
    for (const Kept& kept : kept_)
        points.push_back(kept.point);
    for (const PlotPoint& extreme : {least_x_, most_x_, least_y_, most_y_})
        points.push_back(extreme);
    std::sort(points.begin(), points.end(),
              [](const PlotPoint& a, const PlotPoint& b) { return a.line < b.line; });
    points.erase(
        std::unique(points.begin(), points.end(),
                    [](const PlotPoint& a, const PlotPoint& b) { return a.line == b.line; }),
        points.end());
    return points;
}

}  // namespace linefit::batch
