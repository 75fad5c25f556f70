// The statement interface: the six operations through which the program's own logic reaches
// input and output. Each call is one complete statement: it completes, returns an outcome the
// statement asked to handle, or never returns because the run has ended with a report.
#pragma once

#include <span>
#include <string_view>

#include "numeric/real.h"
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

}  // namespace linefit
