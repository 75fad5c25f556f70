// Fuzz target: the batch reader on any bytes. Its points must not depend on how the input is
// cut into blocks, and the exact sums taken the fast way must be the general way's, figure for
// figure: the input's blank-separated tokens, taken two by two as points, go into both. Each
// group's record of sums must read back to its sums, and every line of the input is offered
// to the reader of such records, whose figures, when it takes one, must exist. Read without a
// group column, with options and columns drawn from the first byte, the input must leave the
// reader the same whether its plain lines are read in one walk or every line field by field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "batch/input/input_reader.h"
#include "batch/input/line_splitter.h"
#include "batch/records/sums_records.h"
#include "support/both_readings.h"
#include "support/exact_points.h"

namespace {

using namespace linefit;
using namespace linefit::batch;

std::vector<PointSums> read_groups(std::string_view text, std::size_t block) {
    std::string messages;
    Diagnostics stream(messages);
    ReadOptions options;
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

void check_records(const std::vector<PointSums>& groups, std::string_view text) {
    for (const PointSums& sums : groups) {
        FitRecord record;
        record.input = "fuzz";
        record.sums = sums;
        const std::string line = sums_record(record);
        const SumsRecord read = read_sums_record(std::string_view(line).substr(0, line.size() - 1));
        if (!read.problem.empty() || !same_sums(read.sums, sums)) std::abort();
    }
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const SumsRecord read = read_sums_record(text.substr(at, end - at));
        if (read.problem.empty() && fit_figures(read.sums).outcome == FitOutcome::no_points &&
            read.sums.count != 0) {
            std::abort();
        }
        at = end + 1;
    }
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

void check_plain_lines(std::string_view text, std::uint8_t choice, std::size_t block) {
    ReadOptions options;
    options.decimal_comma = (choice & 1) != 0;
    options.strict = (choice & 2) != 0;
    options.x = ColumnChoice{static_cast<std::uint64_t>(1 + (choice >> 2) % 3), {}};
    options.y = ColumnChoice{static_cast<std::uint64_t>(1 + (choice >> 4) % 3), {}};
    const test::ReaderOutcome walk = test::read_outcome(text, options, false, block);
    const test::ReaderOutcome fields = test::read_outcome(text, options, true, block);
    if (!test::same_outcome(walk, fields)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t block = 1 + data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    check_blocks(text, block);
    check_records(read_groups(text, text.size() + 1), text);
    check_fast_against_general(text);
    check_plain_lines(text, data[0], block);
    return 0;
}
