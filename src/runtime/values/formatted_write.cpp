// Formatted writing.
#include "runtime/values/formatted_write.h"

#include <string_view>

#include "runtime/values/printed_forms.h"

namespace linefit {

namespace {

bool is_data_descriptor(const EditDescriptor& descriptor) {
    return descriptor.kind != EditDescriptor::Kind::no_end_of_record;
}

bool has_data_descriptor(Format format) {
    for (const EditDescriptor& descriptor : format) {
        if (is_data_descriptor(descriptor)) return true;
    }
    return false;
}

// Places one item under its data descriptor. The program pairs a Text with a text_field and
// an Integer with an integer_field; under any other pairing the item's own text (a value's
// list-directed text) goes into the field as a text_field of the descriptor's width would.
IoFailure place_formatted_item(RecordWriter& writer, const EditDescriptor& descriptor,
                               const IoItem& item) {
    if (descriptor.kind == EditDescriptor::Kind::integer_field &&
        item.kind == IoItem::Kind::integer) {
        const Field field = integer_field(item.integer, descriptor.width);
        writer.pending_blanks += field.blanks();
        return put_text(writer, field.text.view());
    }
    FieldText value_text;
    std::string_view text = item.text;
    if (item.kind == IoItem::Kind::integer) {
        value_text = integer_list_field(item.integer).text;
        text = value_text.view();
    } else if (item.kind == IoItem::Kind::real) {
        value_text = real_list_text(item.real);
        text = value_text.view();
    }
    const TextField field =
        descriptor.width > 0 ? text_field(text, descriptor.width) : text_field(text);
    writer.pending_blanks += field.blanks();
    return put_text(writer, field.text);
}

// Visits the format's descriptors in order, one data descriptor per item, starting the
// format and a new record over when it runs out while items remain. A no_end_of_record
// passed after the last item leaves the statement's line open for the next record.
}  // namespace

IoFailure write_formatted_items(RecordWriter& writer, Format format,
                                std::span<const IoItem> items) {
    const std::size_t size = format.size();
    std::size_t position = 0;
    if (has_data_descriptor(format)) {
        for (const IoItem& item : items) {
            while (position < size && !is_data_descriptor(format[position]))
                ++position;
            if (position == size) {
                LINEFIT_FORWARD_FAILURE(end_record(writer));
                position = 0;
                while (!is_data_descriptor(format[position]))
                    ++position;
            }
            LINEFIT_FORWARD_FAILURE(place_formatted_item(writer, format[position], item));
            ++position;
        }
    }
    bool leave_line_continued = false;
    for (; position < size && !is_data_descriptor(format[position]); ++position) {
        leave_line_continued = true;
    }
    return end_record(writer, leave_line_continued);
}

}  // namespace linefit
