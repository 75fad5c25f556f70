// Formatted writing: the walk of a format's edit descriptors over an item list. Each item is
// placed under the next data descriptor; when the format runs out while items remain, a new
// record starts and the format starts over; a no_end_of_record after the last item leaves
// the line to be continued by the next record.
#pragma once

#include <span>

#include "runtime/records/output_records.h"
#include "runtime/vocabulary/io_failure.h"
#include "runtime/vocabulary/statement_types.h"

namespace linefit {

// Lays out items under format on writer's unit and ends the last record. The first
// character of the first field is the record's line-control character. Raises what the
// record sink raises; printing a signalling NaN throws MathFaultError.
IoFailure write_formatted_items(RecordWriter& writer, Format format, std::span<const IoItem> items);

}  // namespace linefit
