// The statement frame: how a statement begins and the one path by which a failure raised
// anywhere inside it comes back to it. A layer that meets a failure returns
// raise_io_failure(kind); every layer above returns that value untouched; the statement's
// own frame alone hands it to settle_io_failure, which turns it into a raw result or a report.
#pragma once

#include "runtime/records/input_records.h"
#include "runtime/records/output_records.h"
#include "runtime/vocabulary/io_failure.h"
#include "runtime/vocabulary/runtime.h"
#include "runtime/vocabulary/statement_types.h"

namespace linefit {

// Step 1 of every statement: record its kind and flags; no unit yet, no failure.
inline void begin_statement(Runtime& rt, StatementKind kind, ReadFlags flags = {}) {
    StatementState& s = rt.statement;
    s.kind = kind;
    s.unit = nullptr;
    s.flags = flags;
    s.open_name_length = 0;
}

// Records the unit the statement has looked up (shown in a report, given up on failure).
inline void set_statement_unit(Runtime& rt, Unit* unit) {
    rt.statement.unit = unit;
}

// Reports a failure the running statement does not handle, naming its unit, which ends the
// run (report_io_failure). Called by settle_io_failure alone.
[[noreturn]] void report_unhandled_failure(Runtime& rt, IoFailure kind);

// At the statement frame, for a failure that came back: the unit gives up its per-statement
// work, and then the failure either returns as the statement's outcome (end_of_file, or error
// for any other failure) or, when the statement does not handle it, is reported, which ends
// the run. Inline: a data file's bad values are settled here, each one handled.
inline ReadStatus settle_io_failure(Runtime& rt, IoFailure kind) {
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
    if (!handled) report_unhandled_failure(rt, kind);

    return end_of_file ? ReadStatus::end_of_file : ReadStatus::error;
}

}  // namespace linefit
