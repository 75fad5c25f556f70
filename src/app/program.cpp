// The start of a run, in order: a reader that goes away must not end the run, and the dialogue
// runs under the protected call, which connects the console, settles every end of the run
// (the normal return, a failure report, a floating-point fault) and runs the exit steps.
// There is no floating-point unit to look for or set up: Extended is computed by the program
// itself, the same on every machine.
#include "app/program.h"

#include "app/dialogue.h"
#include "platform/system.h"
#include "runtime/run/protected_run.h"

namespace linefit {

int run_program(Runtime& rt) {
    platform::ignore_broken_pipe();
    DialogueData program;  // the program's own data, zeroed, for this run alone
    return run_protected(rt, [&] { run_dialogue(rt, program); }).status;
}

}  // namespace linefit
