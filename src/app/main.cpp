// The program's entry: --help or --version is answered at once; any other command line goes
// to a run of the dialogue on the standard streams. Here alone the process ends, with the
// run's exit status.
#include <string_view>

#include "app/options.h"
#include "app/program.h"
#include "platform/handle_stream.h"
#include "platform/system.h"
#include "runtime/run/end_of_run.h"
#include "runtime/vocabulary/runtime.h"

namespace {

// Writes all of text to the stream, as far as it takes it.
void write_all(linefit::platform::ByteStream& stream, std::string_view text) {
    while (!text.empty()) {
        const linefit::platform::Transfer put = stream.write(text.data(), text.size());
        if (put.count <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(put.count));
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace linefit;
    platform::HandleStream input(platform::STANDARD_INPUT);
    platform::HandleStream output(platform::STANDARD_OUTPUT);
    platform::HandleStream error(platform::STANDARD_ERROR);
    Runtime rt;
    rt.streams = {&input, &output, &error};
    rt.arguments = std::span<const char* const>(argv + 1, argc > 0 ? argc - 1 : 0);
    if (const auto answer = option_answer(rt.arguments)) {
        write_all(output, *answer);
        platform::exit_process(EXIT_OK);
    }
    platform::exit_process(run_program(rt));
}
