// The program's entry: the command line goes to the runtime, and the run takes it from there.
#include "app/program.h"
#include "runtime/vocabulary/runtime.h"

namespace {

linefit::Runtime runtime;  // the run's one runtime object

}  // namespace

int main(int argc, char** argv) {
    runtime.arguments = std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0);
    linefit::run_program(runtime);
}
