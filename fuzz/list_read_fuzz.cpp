// Fuzz target: a data file of any bytes, read two values at a time as the dialogue reads it,
// until end of file, by read_list statements and by the loading loop's reads side by side, the
// first through the run's read-ahead (in blocks whose size the input's length picks, shorter
// and longer than a unit's, so that short files cross them) and the second straight from the
// system. Every read must return, both ways must give the same outcomes and values, and the
// loop must end. Then the file again on two more units, each read's values taken with the
// usual number tried first on one and by the general rules alone on the other, up to the
// first failure: the same failure, the same values and the same place in the file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "platform/byte_stream.h"
#include "runtime/records/input_records.h"
#include "runtime/run/protected_run.h"
#include "runtime/statements/handled_list_reads.h"
#include "runtime/statements/statement.h"
#include "runtime/units/unit_table.h"
#include "runtime/values/list_read.h"
#include "runtime/vocabulary/runtime.h"

namespace {

using namespace linefit;

bool same_place(const Unit& a, const Unit& b) {
    return a.input.read_position == b.input.read_position &&
           a.input.filled_length == b.input.filled_length &&
           a.input.at_end_of_file == b.input.at_end_of_file;
}

// Units 3 and 4 on the same file: the values of each read taken both ways, up to the first
// failure or the file's end, which must be the same, at the same place.
void compare_value_scans(Runtime& rt, const std::string& path, std::size_t size) {
    open_unit(rt, 3, path, "OLD");
    open_unit(rt, 4, path, "OLD");
    Unit& general = *find_unit(rt, unit_number(3), Direction::input);
    Unit& usual = *find_unit(rt, unit_number(4), Direction::input);
    std::array<Real, 2> general_values{};
    std::array<Real, 2> usual_values{};
    const std::array<Real*, 2> general_items{&general_values[0], &general_values[1]};
    const std::array<Real*, 2> usual_items{&usual_values[0], &usual_values[1]};
    for (std::size_t reads = 0;; ++reads) {
        if (reads > size + 1) std::abort();
        start_read(rt, general);
        start_read(rt, usual);
        const IoFailure by_rules =
            read_list_values(general, general_items, ValueScan::general_only);
        const IoFailure by_walk =
            read_list_values(usual, usual_items, ValueScan::usual_numbers_first);
        if (by_rules != by_walk || !same_place(general, usual)) std::abort();
        for (std::size_t i = 0; i < general_values.size(); ++i) {
            if (real_bits(general_values[i]) != real_bits(usual_values[i])) std::abort();
        }
        if (by_rules != IoFailure::none) break;
    }
    close_unit(rt, 4);
    close_unit(rt, 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace linefit;
    const std::string path = fuzz::write_scratch("data.dat", data, size);
    platform::NullStream console;
    Runtime rt;
    rt.streams = {&console, &console, &console};
    rt.units.read_ahead.block_size = 1 + size % 2048;
    const RunOutcome outcome = run_protected(rt, [&] {
        // The file twice: unit 1 read by read_list statements through the read-ahead, unit 2
        // straight by the loading loop's HandledListReads, which must give the same outcome and
        // values read for read.
        open_unit(rt, 1, path, "OLD");
        open_unit(rt, 2, path, "OLD");
        HandledListReads loading(rt, unit_number(2));
        Real x = 0.0f;
        Real y = 0.0f;
        Real loaded_x = 0.0f;
        Real loaded_y = 0.0f;
        const std::array<Real*, 2> items{&x, &y};
        const std::array<Real*, 2> loaded_items{&loaded_x, &loaded_y};
        // Each read that does not reach the end takes at least one character, so a file of
        // n bytes can take no more than n + 1 reads.
        for (std::size_t reads = 0;; ++reads) {
            if (reads > size + 1) std::abort();
            const ReadStatus status = read_list(rt, unit_number(1), items, ReadFlags{true, true});
            if (loading.read(loaded_items) != status) std::abort();
            if (real_bits(loaded_x) != real_bits(x) || real_bits(loaded_y) != real_bits(y)) {
                std::abort();
            }
            if (status == ReadStatus::end_of_file) break;
            if (status != ReadStatus::ok && status != ReadStatus::error) std::abort();
            if (status == ReadStatus::ok && (real_bits(x) & 0x7F800000u) == 0x7F800000u) {
                std::abort();
            }
        }
        close_unit(rt, 2);
        close_unit(rt, 1);
        compare_value_scans(rt, path, size);
    });
    // No read of a readable file may end the run.
    if (outcome.status != EXIT_OK) std::abort();
    return 0;
}
