// The WRITE statements: list-directed and formatted output, each framed as one statement
// whose failure is settled at its start. The layout is the values layer's (list_write and
// formatted_write). A value's text comes from the printed forms; printing a signalling NaN
// throws MathFaultError, which passes through here untouched and leaves the characters
// already placed in the record for the end of the run.
#include "runtime/records/output_records.h"
#include "runtime/statements/statement.h"
#include "runtime/statements/statement_frame.h"
#include "runtime/units/unit_table.h"
#include "runtime/values/formatted_write.h"
#include "runtime/values/list_write.h"

namespace linefit {

namespace {

// The frame shared by both forms: the unit for output, the work, and a failure settled.
template <typename Layout>
void write_statement(Runtime& rt, UnitId unit, int line_control_blanks, Layout lay_out) {
    begin_statement(rt, StatementKind::write);
    Unit* const found = find_unit(rt, unit, Direction::output);
    if (found == nullptr) {
        // No OPEN connected this number: there is nothing to write on.
        (void)settle_io_failure(rt, raise_io_failure(IoFailure::invalid_open));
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
                    [&](RecordWriter& writer) { return write_list_items(writer, items); });
}

void write_formatted(Runtime& rt, UnitId unit, Format format, std::span<const IoItem> items) {
    // The first character of the first field is the record's line-control character.
    write_statement(rt, unit, 0, [&](RecordWriter& writer) {
        return write_formatted_items(writer, format, items);
    });
}

}  // namespace linefit
