// Reading an input's bytes in blocks: the block size that memory follows, and the loop that
// feeds a byte range of a regular file through a line splitter into a reader.
#pragma once

#include <cstddef>
#include <cstdint>

#include "batch/input/input_reader.h"
#include "batch/input/line_splitter.h"
#include "batch/input/read_progress.h"
#include "platform/system.h"

namespace linefit::batch {

// An input is read in blocks of this size: memory follows it and the longest line.
inline constexpr std::size_t BLOCK_SIZE = std::size_t{1} << 16;

// Reads the bytes from `begin` up to `end` of a regular file (an end past the file's end reads
// to its end) through the splitter into the reader, and finishes the splitter's last line.
// A file split at line ends can so be read in parts, each part's line numbers counted from
// its own start (a splitter made with at_input_start false for all but the first part).
// Each block read is counted in `progress`, when there is one, and the reader of the first
// part (`shows`) shows it.
platform::SystemError read_range(platform::Handle handle, std::uint64_t begin, std::uint64_t end,
                                 LineSplitter& splitter, InputReader& reader,
                                 ReadProgress* progress = nullptr, bool shows = false);

}  // namespace linefit::batch
