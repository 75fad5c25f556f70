// PlotSource: what reading an input gives its picture: the sample of its points to draw and
// the header's names of the chosen columns (empty without a header).
#pragma once

#include <string>

#include "batch/plot/plot_sample.h"

namespace linefit::batch {

struct PlotSource {
    PlotSample sample;
    std::string x_name;
    std::string y_name;
};

}  // namespace linefit::batch
