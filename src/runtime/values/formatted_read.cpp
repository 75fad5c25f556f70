// Formatted reading.
#include "runtime/values/formatted_read.h"

#include <algorithm>

#include "runtime/records/input_records.h"

namespace linefit {

IoFailure read_text_field(Unit& unit, int width, TextRef item) {
    const int length = item.length;
    const int field = width > 0 ? width : length;
    // A field wider than the item keeps its rightmost characters; the columns of a field
    // beyond the record's end count as blanks.
    const int skipped = std::max(0, field - length);
    int column = 0;
    std::fill(item.chars, item.chars + length, ' ');
    while (column < field) {
        unsigned char c = 0;
        LINEFIT_FORWARD_FAILURE(next_char(unit, c));
        if (ends_record_content(c)) {
            unread_char(unit);
            break;
        }
        if (column >= skipped) item.chars[column - skipped] = static_cast<char>(c);
        ++column;
    }
    return IoFailure::none;
}

IoFailure read_formatted_values(Unit& unit, Format format, std::span<const TextRef> items) {
    std::size_t next_item = 0;
    for (const EditDescriptor& descriptor : format) {
        if (descriptor.kind != EditDescriptor::Kind::text_field) continue;
        if (next_item == items.size()) break;
        LINEFIT_FORWARD_FAILURE(read_text_field(unit, descriptor.width, items[next_item++]));
    }
    return next_record(unit);
}

}  // namespace linefit
