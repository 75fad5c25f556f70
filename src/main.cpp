// The start of a run: set up the runtime, connect the console, run the dialogue, end the run.
#include "runtime/failures.h"
#include "runtime/runtime.h"
#include "runtime/units.h"

namespace {

linefit::Runtime runtime;  // the run's one runtime object, zeroed like all program data

}  // namespace

int main(int argc, char** argv) {
    runtime.arguments = std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0);
    linefit::connect_console(runtime);
    linefit::end_run(runtime, linefit::EXIT_OK);
}
