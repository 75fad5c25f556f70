// The statement interface: the operations through which a program's own logic reaches input
// and output. Each call is one complete statement: it completes, returns an outcome the
// statement asked to handle, or never returns because a report has ended the run (which comes
// back to the run's protected call, runtime/run/protected_run.h).
#pragma once

#include <span>
#include <string_view>

#include "numeric/real.h"
#include "platform/byte_stream.h"
#include "runtime/vocabulary/statement_types.h"

namespace linefit {

struct Runtime;

void write_list(Runtime& rt, UnitId unit, std::span<const IoItem> items);
void write_formatted(Runtime& rt, UnitId unit, Format format, std::span<const IoItem> items);
ReadStatus read_list(Runtime& rt, UnitId unit, std::span<Real* const> items, ReadFlags flags = {});
ReadStatus read_formatted(Runtime& rt, UnitId unit, Format format, std::span<const TextRef> items,
                          ReadFlags flags = {});
void open_unit(Runtime& rt, Integer unit, std::string_view file_name, std::string_view status);
void close_unit(Runtime& rt, Integer unit);

// OPEN of a stream its caller opened itself (a data file, standard input): the unit reads it
// as a sequential file, named `name` in reports. No name is looked up and nothing is opened;
// CLOSE leaves the stream to its caller.
void open_unit_on(Runtime& rt, Integer unit, std::string_view name, platform::ByteStream& stream);

}  // namespace linefit
