// List-directed writing.
#include "runtime/values/list_write.h"

#include <string_view>

#include "runtime/values/printed_forms.h"

namespace linefit {

namespace {

struct ListLayout {
    RecordWriter& writer;
    int columns_left = LIST_LINE_WIDTH;
    bool after_value = false;
};

// Starts a new list-directed record: the blank that begins it is its line-control character.
void new_list_line(ListLayout& line) {
    line.columns_left = LIST_LINE_WIDTH;
    line.writer.pending_blanks = 1;
}

// A Text item has no field: it fills the line and goes on on the next.
IoFailure place_list_text(ListLayout& line, std::string_view text) {
    while (static_cast<int>(text.size()) >= line.columns_left) {
        const auto fits = static_cast<std::size_t>(line.columns_left);
        LINEFIT_FORWARD_FAILURE(put_text(line.writer, text.substr(0, fits)));
        LINEFIT_FORWARD_FAILURE(end_record(line.writer));
        new_list_line(line);
        text.remove_prefix(fits);
    }
    line.columns_left -= static_cast<int>(text.size());
    line.after_value = false;
    return put_text(line.writer, text);
}

// A value's text ends at the right edge of its field, one column wider after another value;
// a field that does not fit the line starts the next one.
IoFailure place_list_field(ListLayout& line, const Field& field) {
    int width = field.width;
    if (line.after_value) {
        ++width;
    } else {
        line.after_value = true;
    }
    RecordWriter& writer = line.writer;
    writer.pending_blanks += width - field.text.length;
    if (width >= line.columns_left) {
        const int field_blanks = writer.pending_blanks;
        writer.pending_blanks = 0;
        LINEFIT_FORWARD_FAILURE(end_record(writer));
        line.columns_left = LIST_LINE_WIDTH;
        writer.pending_blanks = field_blanks;
    }
    line.columns_left -= width;
    return put_text(writer, field.text.view());
}

}  // namespace

IoFailure write_list_items(RecordWriter& writer, std::span<const IoItem> items) {
    ListLayout line{writer};
    for (const IoItem& item : items) {
        IoFailure failure = IoFailure::none;
        switch (item.kind) {
            case IoItem::Kind::text:
                failure = place_list_text(line, item.text);
                break;
            case IoItem::Kind::integer:
                failure = place_list_field(line, integer_list_field(item.integer));
                break;
            case IoItem::Kind::real:
                failure = place_list_field(line, real_list_field(item.real));
                break;
        }
        if (failure != IoFailure::none) return failure;
    }
    return end_record(writer);
}

}  // namespace linefit
