// Fuzz target: a data file of any bytes, read two values at a time as the dialogue reads it,
// until end of file. Every read must return, and the loop must end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "platform/byte_stream.h"
#include "runtime/run/protected_run.h"
#include "runtime/statements/statement.h"
#include "runtime/vocabulary/runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace linefit;
    const std::string path = fuzz::write_scratch("data.dat", data, size);
    platform::NullStream console;
    Runtime rt;
    rt.streams = {&console, &console, &console};
    const RunOutcome outcome = run_protected(rt, [&] {
        open_unit(rt, 1, path, "OLD");
        Real x = 0.0f;
        Real y = 0.0f;
        const std::array<Real*, 2> items{&x, &y};
        // Each read that does not reach the end takes at least one character, so a file of
        // n bytes can take no more than n + 1 reads.
        for (std::size_t reads = 0;; ++reads) {
            if (reads > size + 1) std::abort();
            const ReadStatus status = read_list(rt, unit_number(1), items, ReadFlags{true, true});
            if (status == ReadStatus::end_of_file) break;
            if (status != ReadStatus::ok && status != ReadStatus::error) std::abort();
            if (status == ReadStatus::ok && (real_bits(x) & 0x7F800000u) == 0x7F800000u) {
                std::abort();
            }
        }
        close_unit(rt, 1);
    });
    // No read of a readable file may end the run.
    if (outcome.status != EXIT_OK) std::abort();
    return 0;
}
