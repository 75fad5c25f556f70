// List-directed writing: the layout of an item list into records of 79 columns after their
// line-control blank. A Text item fills the line and goes on on the next; a value's text
// ends at the right edge of its field, and a field that does not fit the line starts the
// next one. Characters go to the record sink (runtime/records/output_records.h).
#pragma once

#include <span>

#include "runtime/records/output_records.h"
#include "runtime/vocabulary/io_failure.h"
#include "runtime/vocabulary/statement_types.h"

namespace linefit {

// Columns of a list-directed line after its line-control blank.
inline constexpr int LIST_LINE_WIDTH = 79;

// Lays out items on writer's unit and ends the last record. The writer starts with the one
// blank owed that is the first record's line-control character. Raises what the record sink
// raises; printing a signalling NaN throws MathFaultError, which passes through untouched.
IoFailure write_list_items(RecordWriter& writer, std::span<const IoItem> items);

}  // namespace linefit
