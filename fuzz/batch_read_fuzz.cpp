// Fuzz target: the batch reader on any bytes. Its points must not depend on how the input is
// cut into blocks, and the exact sums taken the fast way must be the general way's, figure for
// figure: the input's blank-separated tokens, taken two by two as points, go into both.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "batch/input_reader.h"
#include "batch/line_splitter.h"
#include "support/exact_points.h"

namespace {

using namespace linefit;
using namespace linefit::batch;

std::vector<PointSums> read_groups(std::string_view text, std::size_t block) {
    std::string messages;
    MessageStream stream(messages);
    BatchOptions options;
    options.quiet = true;
    options.group = ColumnChoice{3, {}};
    SkipReport report("fuzz", true, stream);
    InputReader reader(options, "fuzz", report, stream);
    LineSplitter splitter(4096);
    for (std::size_t at = 0; at < text.size(); at += block)
        splitter.feed(text.substr(at, block), reader);
    splitter.finish(reader);
    std::vector<PointSums> sums;
    for (const Group& group : reader.groups().groups())
        sums.push_back(group.sums.total());
    return sums;
}

void check_blocks(std::string_view text, std::size_t block) {
    const std::vector<PointSums> whole = read_groups(text, text.size() + 1);
    const std::vector<PointSums> cut = read_groups(text, block);
    if (whole.size() != cut.size()) std::abort();
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (!same_sums(whole[i], cut[i])) std::abort();
    }
}

void check_fast_against_general(std::string_view text) {
    std::vector<std::string_view> numbers;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(" \n", at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(text.find_first_of(" \n", start), text.size());
        const std::string_view token = text.substr(start, end - start);
        const DecimalKind kind = scan_decimal(token, '.').kind;
        if (kind == DecimalKind::short_form || kind == DecimalKind::long_form) {
            numbers.push_back(token);
        }
        at = end;
    }
    ExactSums fast;
    PointSums general;
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
        test::add_as_read(fast, numbers[i], numbers[i + 1]);
        add_point(general, big_decimal(numbers[i], '.'), big_decimal(numbers[i + 1], '.'));
    }
    const PointSums total = fast.total();
    if (!same_sums(total, general)) std::abort();
    if (!test::same_figures(fit_figures(total), fit_figures(general))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t block = 1 + data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    check_blocks(text, block);
    check_fast_against_general(text);
    return 0;
}
