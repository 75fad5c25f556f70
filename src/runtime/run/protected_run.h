// The protected call: the one place where every run ends. It connects the console, runs the
// body, and whichever way the run ends (the body returns, a report ends it, a floating-point
// fault ends it) runs the exit steps there and returns the outcome. A caller may make as many
// runs in one process as it likes, each on a Runtime of its own.
#pragma once

#include "numeric/math_fault.h"
#include "runtime/run/end_of_run.h"
#include "runtime/run/reports.h"
#include "runtime/units/unit_table.h"
#include "runtime/vocabulary/runtime.h"

namespace linefit {

// Runs body() as a whole run on rt, whose streams (and arguments) are set and whose units are
// not yet connected:
//   1. the console is connected;
//   2. body() runs; a report inside it has already written itself to standard error when its
//      RunEnded arrives here, and a MathFaultError is reported here, as "M61nn";
//   3. the exit steps: every unit is closed and the console's owed line end written;
//   4. the outcome: EXIT_OK after body() returned, else the report's status and code.
template <typename Body>
RunOutcome run_protected(Runtime& rt, Body&& body) {
    RunOutcome outcome;
    connect_console(rt);
    try {
        body();
    } catch (const RunEnded& ended) {
        outcome = ended.outcome;
    } catch (const MathFaultError& fault) {
        outcome = report_math_fault(rt, fault.kind);
    }
    close_all_units(rt);
    return outcome;
}

}  // namespace linefit
