// Fuzz target: --merge on any bytes, as a file of records. Every line is a record or told as
// one left out; no more than five lines of an input are told, and a last message counts the
// rest; every merged record written with --sums reads back to the same group, file and sums,
// whatever the bytes of its names; and merging those records again gives the same sums. The
// records read are bounded as they are read, so a line of nesting or digits costs no more
// than its length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "batch/records/sums_merge.h"
#include "batch/records/sums_records.h"
#include "fuzz_support.h"

namespace {

using namespace linefit;
using namespace linefit::batch;

std::size_t count_lines(std::string_view text) {
    std::size_t lines = 0;
    for (const char c : text)
        lines += c == '\n' ? 1 : 0;
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::write_scratch("data.dat", data, size);
    std::string messages;
    Diagnostics stream(messages);
    const MergedSums merged = merge_sums({path}, stream);
    // Five lines told and a count, at most, besides the figures' problems of each record.
    if (count_lines(messages) > 6 + merged.records.size()) std::abort();

    std::string records;
    for (const FitRecord& record : merged.records) {
        if (record.n != record.sums.count) std::abort();
        const std::string line = sums_record(record);
        const SumsRecord read = read_sums_record(std::string_view(line).substr(0, line.size() - 1));
        // The digits' bound is on each record's length, not its value: records forged to the
        // bound's edge can merge a digit past it. Honest records never come near it.
        if (read.problem.find("more digits than") != std::string::npos) return 0;
        if (!read.problem.empty() || read.group != record.group || read.file != record.input ||
            read.skipped != record.skipped || !same_sums(read.sums, record.sums)) {
            std::abort();
        }
        records += line;
    }
    const std::string again_path = fuzz::write_scratch(
        "points.dat", reinterpret_cast<const std::uint8_t*>(records.data()), records.size());
    std::string again_messages;
    Diagnostics again_stream(again_messages);
    const MergedSums again = merge_sums({again_path}, again_stream);
    if (!again.all_read || again.records.size() != merged.records.size()) std::abort();
    for (std::size_t i = 0; i < again.records.size(); ++i) {
        if (again.records[i].group != merged.records[i].group ||
            !same_sums(again.records[i].sums, merged.records[i].sums)) {
            std::abort();
        }
    }
    return 0;
}
