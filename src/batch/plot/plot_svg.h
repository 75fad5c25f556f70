// The picture of one fit, as an SVG 1.1 document: the points (a PlotSample of them), the
// fitted line, axes with round ticks and the columns' names, the equation with its standard
// errors and r², and below a panel of the residuals y - (a + b x) against x about a zero line.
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
};

// Whether the picture can be drawn in doubles: the points' extremes, their spans with the
// axes' room, every drawn point's residual and the line over the x axis all finite. Points
// spanning more than the largest double cannot be placed on one axis.
bool drawable(const PlotContent& content);

// The picture, of content that is drawable.
std::string plot_svg(const PlotContent& content);

}  // namespace linefit::batch
