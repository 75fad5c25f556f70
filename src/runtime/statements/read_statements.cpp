// The READ statements: list-directed reading into Real items and formatted reading into Text
// items, each framed as one statement whose failure is settled at its start.
#include "runtime/records/input_records.h"
#include "runtime/statements/statement.h"
#include "runtime/statements/statement_frame.h"
#include "runtime/units/unit_table.h"
#include "runtime/values/formatted_read.h"
#include "runtime/values/list_read.h"

namespace linefit {

namespace {

// A read statement's unit, looked up and recorded for the report. A number that is not
// connected has nothing to read from.
IoFailure find_input_unit(Runtime& rt, UnitId unit_id, Unit*& unit) {
    unit = find_unit(rt, unit_id, Direction::input);
    if (unit == nullptr) return raise_io_failure(IoFailure::read_failed);
    set_statement_unit(rt, unit);
    return IoFailure::none;
}

ReadStatus settle(Runtime& rt, IoFailure failure) {
    if (failure == IoFailure::none) return ReadStatus::ok;
    return settle_io_failure(rt, failure);
}

IoFailure read_list_statement(Runtime& rt, UnitId unit_id, std::span<Real* const> items) {
    Unit* unit = nullptr;
    LINEFIT_FORWARD_FAILURE(find_input_unit(rt, unit_id, unit));
    start_read(rt, *unit);
    return read_list_values(*unit, items);
}

IoFailure read_formatted_statement(Runtime& rt, UnitId unit_id, Format format,
                                   std::span<const TextRef> items) {
    Unit* unit = nullptr;
    LINEFIT_FORWARD_FAILURE(find_input_unit(rt, unit_id, unit));
    start_read(rt, *unit);
    return read_formatted_values(*unit, format, items);
}

}  // namespace

ReadStatus read_list(Runtime& rt, UnitId unit, std::span<Real* const> items, ReadFlags flags) {
    begin_statement(rt, StatementKind::read, flags);
    return settle(rt, read_list_statement(rt, unit, items));
}

ReadStatus read_formatted(Runtime& rt, UnitId unit, Format format, std::span<const TextRef> items,
                          ReadFlags flags) {
    begin_statement(rt, StatementKind::read, flags);
    return settle(rt, read_formatted_statement(rt, unit, format, items));
}

}  // namespace linefit
