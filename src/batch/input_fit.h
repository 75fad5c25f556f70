// The fit of one input, from its name to its records: it opens the file (or takes standard
// input for "-"), reads it in fixed blocks through a LineSplitter into an InputReader, and
// makes a record for each group with the exact figures of its points. A file that cannot be
// opened or read gives one record with the reason; so does an input ended early by a failure.
// Every input's trouble is told on standard error as it is found.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "batch/fit_record.h"
#include "batch/input_reader.h"
#include "batch/line_splitter.h"
#include "batch/options.h"
#include "batch/streams.h"
#include "platform/system.h"

namespace linefit::batch {

// The input is read in blocks of this size: memory follows it and the longest line.
inline constexpr std::size_t BLOCK_SIZE = std::size_t{1} << 16;

// Reads the bytes from `begin` up to `end` of a regular file (an end past the file's end reads
// to its end) through the splitter into the reader, and finishes the splitter's last line.
// A file split at line ends can so be read in parts, each part's line numbers counted from
// its own start (a splitter made with at_input_start false for all but the first part).
platform::SystemError read_range(platform::Handle handle, std::uint64_t begin, std::uint64_t end,
                                 LineSplitter& splitter, InputReader& reader);

// Reads an input that can only be read in order (standard input, a pipe) to its end.
platform::SystemError read_stream(platform::Handle handle, LineSplitter& splitter,
                                  InputReader& reader);

std::vector<FitRecord> fit_input(std::string_view input, const BatchOptions& options,
                                 MessageStream& messages);

}  // namespace linefit::batch
