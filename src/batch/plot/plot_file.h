// The picture file that --plot asks for: the SVG of an input's fit, written whole to the named
// file after the fit's records: to a file beside it first, which then takes the name, so that
// the name holds the older picture or the new one whole. An input with no line to draw, points
// too far apart to draw in doubles, a name that stands for one of the inputs, or a file that
// cannot be created or written, is told on standard error ("linefit-batch: FILE: REASON") and
// gives false; nothing of the input's records depends on it. The path "-" is standard output,
// where the picture is written as it is made.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "batch/output/diagnostics.h"
#include "batch/plot/plot_source.h"
#include "batch/records/fit_record.h"

namespace linefit::batch {

bool write_plot_file(std::string_view path, const FitRecord& record, const PlotSource& source,
                     const std::vector<std::string>& inputs, Diagnostics& messages);

}  // namespace linefit::batch
