// The statement frame and the settling of a raised failure.
#include "fit/statement_frame.h"

#include "runtime/failures.h"

namespace linefit {

void begin_statement(Runtime& rt, StatementKind kind, ReadFlags flags) {
    StatementState& s = rt.statement;
    s.kind = kind;
    s.unit = nullptr;
    s.flags = flags;
    s.end_of_file_mark = false;
    s.failure = IoFailure::none;
    s.open_name_length = 0;
}

namespace {

// The unit stops what this statement was doing with it: a record being built for output is
// dropped; a device forgets an end of file, and the shared console drops the rest of the
// typed line. The line state and output_pending stay as they were.
void give_up_statement_work(Runtime& rt, Unit& unit) {
    unit.record_fill = 0;
    unit.line_control_applied = false;
    if (unit.kind == UnitKind::device) {
        unit.at_end_of_file = false;
        if (rt.units.shared_console && &unit == &rt.units.console_input) {
            unit.filled_length = 0;
            unit.read_position = 0;
        }
    }
}

std::string_view report_unit_name(const Runtime& rt) {
    const StatementState& s = rt.statement;
    if (s.kind == StatementKind::open) {
        return {s.open_name.data(), static_cast<std::size_t>(s.open_name_length)};
    }
    if (s.unit != nullptr) return s.unit->unit_name();
    return "CON";
}

}  // namespace

int settle_io_failure(Runtime& rt, IoFailure kind) {
    StatementState& s = rt.statement;
    if (s.unit != nullptr) give_up_statement_work(rt, *s.unit);

    // A handled failure, such as each bad value of a data file, goes back as a number; only
    // a reported one needs the unit's name.
    const bool end_of_file = kind == IoFailure::unexpected_end_of_file;
    const bool handled = s.flags.handles_error || (end_of_file && s.flags.handles_end);
    if (!handled) report_io_failure(rt, kind, s.kind, report_unit_name(rt));

    s.failure = IoFailure::none;
    s.end_of_file_mark = false;
    return end_of_file ? -1 : io_failure_number(kind);
}

}  // namespace linefit
