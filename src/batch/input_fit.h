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

#include "batch/fit_record.h"
#include "batch/input_reader.h"
#include "batch/line_splitter.h"
#include "batch/options.h"
#include "batch/plot_source.h"
#include "batch/read_progress.h"
#include "batch/streams.h"
#include "batch/teed_input.h"
#include "platform/system.h"

namespace linefit::batch {

// Reads the bytes from `begin` up to `end` of a regular file (an end past the file's end reads
// to its end) through the splitter into the reader, and finishes the splitter's last line.
// A file split at line ends can so be read in parts, each part's line numbers counted from
// its own start (a splitter made with at_input_start false for all but the first part).
// Each block read is counted in `progress`, when there is one, and the reader of the first
// part (`shows`) shows it.
platform::SystemError read_range(platform::Handle handle, std::uint64_t begin, std::uint64_t end,
                                 LineSplitter& splitter, InputReader& reader,
                                 ReadProgress* progress = nullptr, bool shows = false);

// The words for a fit that has no line, or a figure past the range of doubles; empty for a
// fit with every figure it should have.
std::string fit_problem(const FitFigures& figures);

// Where a regular file of the given size is cut to be read on threads (file_parts.h).
using CutPlan = std::function<std::vector<std::uint64_t>(std::uint64_t size)>;

// The records of one input. A regular file is cut where `cuts` says, by default evenly for
// options.threads; standard input and pipes are read on one thread. When standard error is a
// terminal, a long read shows a progress line there. With `plot`, the input's points are also
// sampled into it for a picture, and the chosen columns' names kept (a picture's input is read
// on one thread).
std::vector<FitRecord> fit_input(std::string_view input, const BatchOptions& options,
                                 MessageStream& messages, const CutPlan& cuts = {},
                                 PlotSource* plot = nullptr);

}  // namespace linefit::batch
