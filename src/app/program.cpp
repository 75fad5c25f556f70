// The start of a run, in order: a reader that goes away must not end the run, the console is
// connected, the dialogue runs, and the run ends through its exit steps. A floating-point
// fault anywhere in the dialogue comes back here alone and ends the run with its report.
// There is no floating-point unit to look for or set up: Extended is computed by the program
// itself, the same on every machine.
#include "app/program.h"

#include "app/dialogue.h"
#include "numeric/math_fault.h"
#include "platform/system.h"
#include "runtime/run/end_of_run.h"
#include "runtime/run/reports.h"
#include "runtime/units/unit_table.h"

namespace linefit {

void run_program(Runtime& rt) {
    static DialogueData program;  // the program's own data, zeroed, for the whole run
    program = DialogueData{};
    platform::ignore_broken_pipe();
    connect_console(rt);
    // The exit steps (close_all_units) are run by end_run, the one way every run ends.
    try {
        run_dialogue(rt, program);
    } catch (const MathFaultError& fault) {
        report_math_fault(rt, fault.kind);
    }
    end_run(rt, EXIT_OK);
}

}  // namespace linefit
