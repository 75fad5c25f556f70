// The fit of one input, from its name to its records: it opens the file (or takes standard
// input for "-"), reads it in fixed blocks through a LineSplitter into an InputReader, and
// makes a record for each group with the exact figures of its points. A file that cannot be
// opened or read gives one record with the reason; so does an input ended early by a failure.
// Every input's trouble is told on standard error as it is found.
#pragma once

#include <string_view>
#include <vector>

#include "batch/fit_record.h"
#include "batch/options.h"
#include "batch/streams.h"

namespace linefit::batch {

// The input is read in blocks of this size: memory follows it and the longest line.
inline constexpr std::size_t BLOCK_SIZE = std::size_t{1} << 16;

std::vector<FitRecord> fit_input(std::string_view input, const BatchOptions& options,
                                 MessageStream& messages);

}  // namespace linefit::batch
