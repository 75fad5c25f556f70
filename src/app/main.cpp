// The program's entry: --help or --version is answered at once; any other command line goes
// to the runtime, and the run takes it from there.
#include "app/options.h"
#include "app/program.h"
#include "platform/system.h"
#include "runtime/run/end_of_run.h"
#include "runtime/vocabulary/runtime.h"

namespace {

linefit::Runtime runtime;  // the run's one runtime object

// Writes all of text to standard output, as far as the system takes it.
void write_all(std::string_view text) {
    while (!text.empty()) {
        const linefit::platform::Transfer put = linefit::platform::write_bytes(
            linefit::platform::STANDARD_OUTPUT, text.data(), text.size());
        if (put.count <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(put.count));
    }
}

}  // namespace

int main(int argc, char** argv) {
    runtime.arguments = std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0);
    if (const auto answer = linefit::option_answer(runtime.arguments)) {
        write_all(*answer);
        linefit::platform::exit_process(linefit::EXIT_OK);
    }
    linefit::run_program(runtime);
}
