// The start of a run, in order: a reader that goes away must not end the run, the console is
// connected, the dialogue runs, and the run ends through its exit steps. A floating-point
// fault anywhere in the dialogue comes back here alone and ends the run with its report.
#include "fit/dialogue.h"
#include "fit/math_fault.h"
#include "platform/system.h"
#include "runtime/failures.h"
#include "runtime/runtime.h"
#include "runtime/units.h"

namespace {

linefit::Runtime runtime;       // the run's one runtime object
linefit::DialogueData program;  // the program's own data, zeroed, for the whole run

}  // namespace

int main(int argc, char** argv) {
    linefit::platform::ignore_broken_pipe();
    runtime.arguments = std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0);
    linefit::connect_console(runtime);
    // The exit steps (close_all_units) are run by end_run, the one way every run ends.
    try {
        linefit::run_dialogue(runtime, program);
    } catch (const linefit::MathFaultError& fault) {
        linefit::report_math_fault(runtime, fault.kind);
    }
    linefit::end_run(runtime, linefit::EXIT_OK);
}
