// The fit of one input, from its name to its records: it opens the file (or takes standard
// input for "-"), reads it in fixed blocks through a LineSplitter into an InputReader, and
// makes a record for each group with the exact figures of its points. A file that cannot be
// opened or read gives one record with the reason; so does an input ended early by a failure.
// Every input's trouble is told on standard error as it is found.
//
// With --classic the same bytes also go through the dialogue's runtime, once each: a regular
// file is read by that run first and then by offset, from the same handle; standard input and
// pipes are teed block by block (teed_input.h), and what that run leaves unread is drained
// into the reader after it. An input that cannot be opened has the dialogue's report for it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/input/input_reader.h"
#include "batch/input/line_splitter.h"
#include "batch/input/read_progress.h"
#include "batch/input/teed_input.h"
#include "batch/options.h"
#include "batch/output/diagnostics.h"
#include "batch/plot/plot_source.h"
#include "batch/records/fit_record.h"
#include "platform/system.h"

namespace linefit::batch {

// Where a regular file of the given size is cut to be read on threads (file_parts.h).
using CutPlan = std::function<std::vector<std::uint64_t>(std::uint64_t size)>;

// The records of one input. A regular file is cut where `cuts` says, by default evenly for
// options.threads; standard input and pipes are read on one thread. When standard error is a
// terminal, a long read shows a progress line there. With `plot`, the input's points are also
// sampled into it for a picture, and the chosen columns' names kept (a picture's input is read
// on one thread).
std::vector<FitRecord> fit_input(std::string_view input, const BatchOptions& options,
                                 Diagnostics& messages, const CutPlan& cuts = {},
                                 PlotSource* plot = nullptr);

}  // namespace linefit::batch
