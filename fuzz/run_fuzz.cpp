// Fuzz target: a whole run of the program on arbitrary console input and an arbitrary data
// file. The input's first two bytes give the length of the console part; the rest is the data
// file, whose name is the run's only argument (a blank name at the file question uses it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fit/program.h"
#include "fuzz_support.h"
#include "platform/system.h"
#include "runtime/runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace linefit;
    if (size < 2) return 0;
    std::size_t console_length = data[0] | (static_cast<std::size_t>(data[1]) << 8);
    data += 2;
    size -= 2;
    if (console_length > size) console_length = size;
    const std::string console = fuzz::write_scratch("console.txt", data, console_length);
    static std::string data_path;
    data_path = fuzz::write_scratch("points.dat", data + console_length, size - console_length);
    static const char* arguments[1];
    arguments[0] = data_path.c_str();

    static Runtime rt;
    rt = Runtime{};
    rt.streams.input = fuzz::open_or_abort(console, O_RDONLY);
    rt.streams.output = fuzz::open_or_abort("/dev/null", O_WRONLY);
    rt.streams.error = rt.streams.output;
    rt.arguments = std::span<const char* const>(arguments, 1);
    int status = -1;
    try {
        run_program(rt);
    } catch (const platform::ProcessExit& end) {
        status = end.status;
    }
    if (!(status == 0 || status == 1 || (status >= 129 && status <= 140))) std::abort();
    ::close(rt.streams.input);
    ::close(rt.streams.output);
    return 0;
}
