// The statement frame and the settling of a raised failure.
#include "runtime/statements/statement_frame.h"

#include "runtime/records/input_records.h"
#include "runtime/records/output_records.h"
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

ReadStatus settle_io_failure(Runtime& rt, IoFailure kind) {
    StatementState& s = rt.statement;
    if (s.unit != nullptr) {
        // The unit stops what this statement was doing with it; the line it owes stays owed.
        drop_record(*s.unit);
        give_up_input(rt, *s.unit);
    }

    // A handled failure, such as each bad value of a data file, goes back as an outcome; only
    // a reported one needs the unit's name.
    const bool end_of_file = kind == IoFailure::unexpected_end_of_file;
    const bool handled = s.flags.handles_error || (end_of_file && s.flags.handles_end);
    if (!handled) report_io_failure(rt, kind, s.kind, report_unit_name(rt));

    return end_of_file ? ReadStatus::end_of_file : ReadStatus::error;
}

}  // namespace linefit
