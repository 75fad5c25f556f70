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
#include <string_view>
#include <vector>

#include "batch/fit_record.h"
#include "batch/input_reader.h"
#include "batch/line_splitter.h"
#include "batch/options.h"
#include "batch/streams.h"
#include "batch/teed_input.h"
#include "platform/system.h"

namespace linefit::batch {

platform::SystemError read_range(platform::Handle handle, std::uint64_t begin, std::uint64_t end,
                                 LineSplitter& splitter, InputReader& reader);

std::vector<FitRecord> fit_input(std::string_view input, const BatchOptions& options,
                                 MessageStream& messages);

}  // namespace linefit::batch
