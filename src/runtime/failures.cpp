// Run-time failure reports and the end of every run.
#include "runtime/failures.h"

#include "fit/statement_frame.h"
#include "io/output_records.h"
#include "platform/system.h"
#include "runtime/runtime.h"

namespace linefit {

namespace {

// Reports are written piece by piece; a stream that refuses them does not stop the run's end.
void put_error(Runtime& rt, std::string_view text) {
    (void)platform::write_bytes(rt.streams.error, text.data(), text.size());
}

}  // namespace

void report_io_failure(Runtime& rt, IoFailure kind, StatementKind statement,
                       std::string_view unit_name) {
    (void)rt;
    (void)kind;
    (void)statement;
    (void)unit_name;
    put_error(rt, "\r\nrun-time error F0000\r\n");
    end_run(rt, EXIT_IO_FAILURE);
}

void report_math_fault(Runtime& rt, MathFault kind) {
    (void)kind;
    put_error(rt, "\r\nrun-time error M6100: MATH\r\n");
    end_run(rt, EXIT_MATH_FAULT_BASE + static_cast<int>(kind));
}

void close_all_units(Runtime& rt) {
    begin_statement(rt, StatementKind::close);
    for (UnitSlot& slot : rt.units.slots) {
        if (slot.connected) close_unit(rt, slot.number);
    }
    Unit& console = rt.units.console_for_output();
    if (console.output_pending()) {
        end_console_line(rt, console);
        console.line_state = LineState::at_line_start;
    }
}

void end_run(Runtime& rt, int status) {
    close_all_units(rt);
    platform::exit_process(status);
}

}  // namespace linefit
