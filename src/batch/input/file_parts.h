// Reading a large regular file in parts, each on a thread of its own, to the same points,
// skipped lines, warnings and failures as reading it whole on one thread.
//
// The file is cut at line ends: a part that would start at a cut offset starts just after the
// first LF at or after it, so that no line is shared. The first part alone sees the
// byte-order mark and the header: the file's first lines are read once beforehand to find
// where the layout (separator, columns, header) is settled, and no later part starts before
// that line's end; a file whose layout is never settled is read whole. Each later part has
// its own reader, made with the settled layout, whose lines are numbered from the part's start;
// when all parts are read, their groups' exact sums are merged into the first reader's in the
// order of the parts, and their skipped lines and failures are taken over with their numbers
// from the file's start. Exact sums do not depend on order, so every figure is the same bits
// for every number of parts.
//
// A cut may fall inside a quoted field that holds line ends, where no record starts. Each
// part's splitter knows at its part's end whether a record is still open: when one is (and
// every part before it started where a record starts, as the first does), the next part
// started inside that record, so its results are dropped and the part before reads on over
// its bytes, as one thread would; the check then goes on from the part after. While the parts
// are read side by side, a later part holds at most 1 MiB of one open record; a part with a
// longer record pauses there and is read on alone once the threads are done, so that memory
// follows one long record, not one for each thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "batch/input/input_reader.h"
#include "batch/input/input_source.h"
#include "batch/input/read_options.h"
#include "batch/input/read_progress.h"
#include "batch/input/skipped_lines.h"
#include "platform/system.h"

namespace linefit::batch {

// A part is at least this long: below it a thread costs more than it saves.
inline constexpr std::uint64_t SMALLEST_PART = std::uint64_t{1} << 20;

// The offsets at which a file of `size` bytes is cut for `threads` threads: evenly, and none
// for a file too small to give each thread a part of SMALLEST_PART bytes.
std::vector<std::uint64_t> even_cuts(std::uint64_t size, unsigned threads);

// Reads the regular file, cut at `cuts` (ascending, each below its size), into `reader` and
// `report`, the input's own: they end with what reading the file whole would have left. The
// last part reads to the file's end, even past the size it had when it was opened. Every part
// counts its blocks in `progress`, when there is one, which is cleared before the later parts'
// warnings are said.
platform::SystemError read_in_parts(const InputSource& source,
                                    const std::vector<std::uint64_t>& cuts,
                                    const ReadOptions& options, std::string_view input,
                                    InputReader& reader, SkipReport& report,
                                    ReadProgress* progress = nullptr);

}  // namespace linefit::batch
