// The statement frame: the report of a failure a statement does not handle.
#include "runtime/statements/statement_frame.h"

#include "runtime/run/reports.h"
#include "runtime/units/device_names.h"

namespace linefit {

namespace {

std::string_view report_unit_name(const Runtime& rt) {
    const StatementState& s = rt.statement;
    if (s.kind == StatementKind::open) {
        return {s.open_name.data(), static_cast<std::size_t>(s.open_name_length)};
    }
    if (s.unit != nullptr) return s.unit->unit_name();
    return CONSOLE_NAME;
}

}  // namespace

void report_unhandled_failure(Runtime& rt, IoFailure kind) {
    report_io_failure(rt, kind, rt.statement.kind, report_unit_name(rt));
}

}  // namespace linefit
