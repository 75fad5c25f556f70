// The WRITE statements: list-directed and formatted layout of an item list into output
// records. The statement frame looks the unit up and settles a failure; the layout places
// each item's text with put_chars and ends records with end_record (io/output_records.h).
// A value's text comes from the printed forms; printing a signalling NaN throws
// MathFaultError, which passes through here untouched and leaves the characters already
// placed in the record for the end of the run.
#include <string_view>

#include "fit/statement.h"
#include "fit/statement_frame.h"
#include "io/output_records.h"
#include "io/printed_forms.h"
#include "runtime/units.h"

namespace linefit {

namespace {

// Columns of a list-directed line after its line-control blank.
constexpr int LIST_LINE_WIDTH = 79;

struct ListLayout {
    RecordWriter& writer;
    int columns_left = LIST_LINE_WIDTH;
    bool after_value = false;
};

IoFailure put_text(Runtime& rt, RecordWriter& writer, std::string_view text) {
    return put_chars(rt, writer, text.data(), static_cast<int>(text.size()));
}

// Starts a new list-directed record: the blank that begins it is its line-control character.
void new_list_line(ListLayout& line) {
    line.columns_left = LIST_LINE_WIDTH;
    line.writer.pending_blanks = 1;
}

// A Text item has no field: it fills the line and goes on on the next.
IoFailure place_list_text(Runtime& rt, ListLayout& line, std::string_view text) {
    while (static_cast<int>(text.size()) >= line.columns_left) {
        const auto fits = static_cast<std::size_t>(line.columns_left);
        if (const IoFailure failure = put_text(rt, line.writer, text.substr(0, fits));
            failure != IoFailure::none) {
            return failure;
        }
        if (const IoFailure failure = end_record(rt, line.writer); failure != IoFailure::none) {
            return failure;
        }
        new_list_line(line);
        text.remove_prefix(fits);
    }
    line.columns_left -= static_cast<int>(text.size());
    line.after_value = false;
    return put_text(rt, line.writer, text);
}

// A value's text ends at the right edge of its field, one column wider after another value;
// a field that does not fit the line starts the next one.
IoFailure place_list_field(Runtime& rt, ListLayout& line, const Field& field) {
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
        if (const IoFailure failure = end_record(rt, writer); failure != IoFailure::none) {
            return failure;
        }
        line.columns_left = LIST_LINE_WIDTH;
        writer.pending_blanks = field_blanks;
    }
    line.columns_left -= width;
    return put_text(rt, writer, field.text.view());
}

IoFailure lay_out_list(Runtime& rt, RecordWriter& writer, std::span<const IoItem> items) {
    ListLayout line{writer};
    for (const IoItem& item : items) {
        IoFailure failure = IoFailure::none;
        switch (item.kind) {
            case IoItem::Kind::text:
                failure = place_list_text(rt, line, item.text);
                break;
            case IoItem::Kind::integer:
                failure = place_list_field(rt, line, integer_list_field(item.integer));
                break;
            case IoItem::Kind::real:
                failure = place_list_field(rt, line, real_list_field(item.real));
                break;
        }
        if (failure != IoFailure::none) return failure;
    }
    return end_record(rt, writer);
}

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
IoFailure place_formatted_item(Runtime& rt, RecordWriter& writer, const EditDescriptor& descriptor,
                               const IoItem& item) {
    if (descriptor.kind == EditDescriptor::Kind::integer_field &&
        item.kind == IoItem::Kind::integer) {
        const Field field = integer_field(item.integer, descriptor.width);
        writer.pending_blanks += field.blanks();
        return put_text(rt, writer, field.text.view());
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
    return put_text(rt, writer, field.text);
}

// Visits the format's descriptors in order, one data descriptor per item, starting the
// format and a new record over when it runs out while items remain. A no_end_of_record
// passed after the last item leaves the statement's line open for the next record.
IoFailure lay_out_formatted(Runtime& rt, RecordWriter& writer, Format format,
                            std::span<const IoItem> items) {
    const std::size_t size = format.size();
    std::size_t position = 0;
    if (has_data_descriptor(format)) {
        for (const IoItem& item : items) {
            while (position < size && !is_data_descriptor(format[position]))
                ++position;
            if (position == size) {
                if (const IoFailure failure = end_record(rt, writer); failure != IoFailure::none) {
                    return failure;
                }
                position = 0;
                while (!is_data_descriptor(format[position]))
                    ++position;
            }
            if (const IoFailure failure = place_formatted_item(rt, writer, format[position], item);
                failure != IoFailure::none) {
                return failure;
            }
            ++position;
        }
    }
    bool leave_line_continued = false;
    for (; position < size && !is_data_descriptor(format[position]); ++position) {
        leave_line_continued = true;
    }
    return end_record(rt, writer, leave_line_continued);
}

// The frame shared by both forms: the unit for output, the work, and a failure settled.
template <typename Layout>
void write_statement(Runtime& rt, UnitId unit, int line_control_blanks, Layout lay_out) {
    begin_statement(rt, StatementKind::write);
    Unit* const found = find_unit(rt, unit, Direction::output);
    if (found == nullptr) {
        // No OPEN connected this number: there is nothing to write on.
        (void)settle_io_failure(rt, raise_io_failure(rt, IoFailure::invalid_open));
        return;
    }
    set_statement_unit(rt, found);
    RecordWriter writer = start_record_writer(rt, *found, line_control_blanks);
    if (const IoFailure failure = lay_out(writer); failure != IoFailure::none) {
        (void)settle_io_failure(rt, failure);
    }
}

}  // namespace

void write_list(Runtime& rt, UnitId unit, std::span<const IoItem> items) {
    // The blank owed at the start is the record's line-control character.
    write_statement(rt, unit, 1,
                    [&](RecordWriter& writer) { return lay_out_list(rt, writer, items); });
}

void write_formatted(Runtime& rt, UnitId unit, Format format, std::span<const IoItem> items) {
    // The first character of the first field is the record's line-control character.
    write_statement(rt, unit, 0, [&](RecordWriter& writer) {
        return lay_out_formatted(rt, writer, format, items);
    });
}

}  // namespace linefit
