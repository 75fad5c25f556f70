// A whole run of the program on a runtime whose streams and arguments are set: the start of
// the run, the dialogue, and the end of the run through its exit steps.
#pragma once

#include "runtime/vocabulary/runtime.h"

namespace linefit {

// Runs the dialogue to its end and returns the run's exit status (0, 1, or 128 plus a math
// fault's number); the process goes on. Every run needs a Runtime of its own.
int run_program(Runtime& rt);

}  // namespace linefit
