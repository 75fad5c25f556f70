// The picture of one fit, as an SVG 1.1 document: the band of the mean response's interval,
// the fitted line over it and the points (a PlotSample of them) over both, axes with round
// ticks and the columns' names (and the offset or power of ten the tick labels leave out), a
// legend, the equation with its standard errors and r², and below a panel of the residuals
// y - (a + b x) against x about a zero line. The points' size and opacity follow how many are
// drawn (point_marks), so that a few stand out and a crowd shows where it is dense.
// The axes cover the extremes of every point; the residual panel covers the residuals of the
// points drawn (the sample and the points holding the extremes), evenly about zero. The
// document is self-contained and well-formed, every outside text escaped, and its bytes are the
// same on every machine.
#pragma once

#include <string>
#include <string_view>

#include "batch/plot/plot_sample.h"
#include "numeric/exact/exact_fit.h"

namespace linefit::batch {

struct PlotContent {
    std::string_view title;   // the input's name, for the document's title
    std::string_view x_name;  // the chosen columns' names in the header; empty: "x" and "y"
    std::string_view y_name;
    const FitFigures* figures = nullptr;  // a fit with a line (outcome fitted)
    const PlotSample* sample = nullptr;   // with at least one point
    double level = 0.95;                  // the band's level, 0 < level < 1
};

// How the points are drawn: a dot's diameter in pixels and its opacity. For n points drawn,
// the diameter is 7·⁴√(10/n) between 1.5 and 7 and the opacity 0.9·⁴√(100/n) between 0.3 and
// 0.9: up to ten points are 7 pixels across and nearly solid, a thousand 2.2 and half
// transparent, five thousand (the most a sample draws) 1.5 and a third opaque, so that where
// points crowd their overlaps darken. The fourth roots come from two square roots, exact in
// IEEE arithmetic, so the picture's bytes are the same everywhere.
struct PointMarks {
    double diameter;
    double opacity;
};

PointMarks point_marks(std::size_t drawn);

// Whether the picture can be drawn in doubles: the points' extremes, their spans with the
// axes' room, every drawn point's residual and the line over the x axis all finite. Points
// spanning more than the largest double cannot be placed on one axis.
bool drawable(const PlotContent& content);

// The picture, of content that is drawable.
std::string plot_svg(const PlotContent& content);

}  // namespace linefit::batch
