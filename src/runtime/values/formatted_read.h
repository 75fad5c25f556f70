// Formatted reading: text_field input into Text items, one field per item in the order of
// the format's text_field descriptors, from the unit's current record.
#pragma once

#include <span>

#include "runtime/vocabulary/io_failure.h"
#include "runtime/vocabulary/runtime.h"
#include "runtime/vocabulary/statement_types.h"

namespace linefit {

// The items of a formatted read, after start_read: each text_field takes the next item, and
// the rest of the record is skipped.
IoFailure read_formatted_values(Unit& unit, Format format, std::span<const TextRef> items);

// Reads a text field of width columns (0: the item's length) from the current record into
// item, blank-filled, stopping at the record's content end, which stays unread.
IoFailure read_text_field(Unit& unit, int width, TextRef item);

}  // namespace linefit
