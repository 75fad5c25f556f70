// A whole run of the program on a runtime whose streams and arguments are set: the start of
// the run in order, the dialogue, and the end of the run through its exit steps.
#pragma once

#include "runtime/vocabulary/runtime.h"

namespace linefit {

// Does not return: every run ends through end_run with its exit status.
[[noreturn]] void run_program(Runtime& rt);

}  // namespace linefit
