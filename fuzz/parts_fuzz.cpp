// Fuzz target: a data file read in parts on threads against the same bytes read whole on one
// thread. The input's first byte gives the number of cuts (its low three bits) and the options
// (bit 3: a group column, the third; bit 4: strict; bit 5: the decimal comma; bit 6: x and y
// chosen by the names "x" and "y"); then come two bytes for each cut, little-endian, taken
// modulo the data's length plus one, so cuts fall anywhere and may fall together; the rest is
// the data file. Checked: the records written as JSON Lines and the messages are the same
// bytes both ways.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "batch/input_fit.h"
#include "batch/records/record_formats.h"
#include "fuzz_support.h"
#include "support/temp_files.h"

namespace {

using namespace linefit;
using namespace linefit::batch;

constexpr unsigned CUT_COUNT_MASK = 0x07;
constexpr unsigned WITH_GROUP = 0x08;
constexpr unsigned STRICT = 0x10;
constexpr unsigned DECIMAL_COMMA = 0x20;
constexpr unsigned BY_NAME = 0x40;

// The records as JSON Lines, then the messages, of the file read with the given cuts.
std::string run_with_cuts(const std::string& path, const BatchOptions& options,
                          const std::vector<std::uint64_t>& cuts) {
    std::string messages;
    Diagnostics diagnostics(messages);
    const std::vector<FitRecord> records =
        fit_input(path, options, diagnostics, [&](std::uint64_t) { return cuts; });
    const std::string output_path = fuzz::scratch_folder() + "/console.txt";
    const int fd = fuzz::open_or_abort(output_path, O_WRONLY | O_CREAT | O_TRUNC);
    RecordStream out(fd);
    RecordWriter writer(OutputFormat::json, options.group.has_value(), false, out);
    writer.begin();
    for (const FitRecord& record : records)
        writer.write(record);
    writer.finish();
    if (!out.flush()) std::abort();
    ::close(fd);
    return test::read_file(output_path) + "\n--\n" + messages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const unsigned shape = data[0];
    const std::size_t cut_count = shape & CUT_COUNT_MASK;
    if (size < 1 + 2 * cut_count) return 0;
    const std::uint8_t* const file = data + 1 + 2 * cut_count;
    const std::size_t file_size = size - 1 - 2 * cut_count;

    BatchOptions options;
    options.quiet = false;
    options.strict = (shape & STRICT) != 0;
    options.decimal_comma = (shape & DECIMAL_COMMA) != 0;
    if ((shape & WITH_GROUP) != 0) options.group = ColumnChoice{3, {}};
    if ((shape & BY_NAME) != 0) {
        options.x = {0, "x"};
        options.y = {0, "y"};
    }
    std::vector<std::uint64_t> cuts;
    for (std::size_t k = 0; k < cut_count; ++k) {
        const unsigned word = data[1 + 2 * k] | (unsigned{data[2 + 2 * k]} << 8);
        cuts.push_back(word % (file_size + 1));
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::remove_if(cuts.begin(), cuts.end(),
                              [&](std::uint64_t cut) { return cut == 0 || cut >= file_size; }),
               cuts.end());

    const std::string path = fuzz::write_scratch("data.dat", file, file_size);
    const std::string whole = run_with_cuts(path, options, {});
    const std::string parted = run_with_cuts(path, options, cuts);
    if (parted != whole) std::abort();
    return 0;
}
