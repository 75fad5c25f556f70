// Merging records of exact sums.
#include "batch/records/sums_merge.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "batch/input/input_source.h"
#include "batch/input/line_splitter.h"
#include "batch/input/skipped_lines.h"
#include "batch/output/streams.h"
#include "batch/records/fit_record.h"
#include "batch/records/sums_by_scale.h"
#include "batch/records/sums_records.h"

namespace linefit::batch {

namespace {

// The merged records, in the order in which their groups first appear, and where each
// group's record stands: a merge of many groups (a block's records for each of thousands of
// groups, from each of thousands of blocks) finds a group's record in constant time.
struct MergedGroups {
    std::vector<FitRecord>& records;
    std::vector<SumsByScale> sums{};  // each record's sums, as they are added
    std::unordered_map<std::string, std::optional<std::size_t>> group_at{};
    std::optional<std::size_t> no_group_at{};  // the record of the records without a group
};

// The records of one input's lines, merged into `into` by group.
class SumsReader {
  public:
    SumsReader(std::string_view input, MergedGroups& into, Diagnostics& messages)
        : input_(input), into_(into), messages_(messages) {}

    void line(std::string_view text, std::uint64_t number) {
        if (text.find_first_not_of(" \t") == std::string_view::npos) return;
        SumsRecord read = read_sums_record(text);
        if (!read.problem.empty()) {
            refuse(number, read.problem);
            return;
        }
        const std::size_t at = record_at(read);
        FitRecord& merged = into_.records[at];
        // Counts that no points can have together: the record is refused, never wrapped.
        if (read.skipped > UINT64_MAX - merged.skipped || !into_.sums[at].add(read.sums)) {
            refuse(number,
                   "a sums record whose counts, merged with the records before it, "
                   "pass 2^64 - 1");
            return;
        }
        if (merged.input != read.file) merged.input = "*";
        merged.skipped += read.skipped;
    }
    void overlong(std::uint64_t number) { refuse(number, "a line too long for a sums record"); }

    bool all_records() const { return refused_ == 0; }

    // At the input's end: when more lines were left out than told, how many.
    void summarize() {
        if (refused_ <= SkipReport::WARNINGS_PER_INPUT) return;
        messages_.about_file(input_, std::to_string(refused_) + " lines left out in all");
    }

  private:
    // Tells the first few lines left out, as the reader tells its first skipped lines.
    void refuse(std::uint64_t number, const std::string& problem) {
        if (++refused_ <= SkipReport::WARNINGS_PER_INPUT)
            messages_.at_line(input_, number, problem);
    }

    std::size_t record_at(const SumsRecord& read) {
        std::optional<std::size_t>& at =
            read.group ? into_.group_at[*read.group] : into_.no_group_at;
        if (at) return *at;
        at = into_.records.size();
        FitRecord& added = into_.records.emplace_back();
        added.input = read.file;
        added.group = read.group;
        added.sums_known = true;
        into_.sums.emplace_back();
        return *at;
    }

    std::string input_;
    MergedGroups& into_;
    Diagnostics& messages_;
    std::uint64_t refused_ = 0;  // lines that are not records
};

// Reads one input's records into `into`; false when it could not be read.
bool read_sums_input(const std::string& input, MergedGroups& into, Diagnostics& messages,
                     bool& all_records) {
    InputSource source(input);
    if (!source.is_open()) {
        messages.about_file(input, source.open_failure());
        return false;
    }
    SumsReader reader(input, into, messages);
    LineSplitter splitter;
    const platform::SystemError error = source.read_lines(splitter, reader);
    // After a failed read, the line it cut off is still read, as it always has been.
    if (error != platform::SystemError::none) splitter.finish(reader);
    source.close();
    reader.summarize();
    all_records = all_records && reader.all_records();
    if (error == platform::SystemError::none) return true;
    messages.about_file(input, "read failed: " + std::string(reason_text(error)));
    return false;
}

}  // namespace

MergedSums merge_sums(const std::vector<std::string>& inputs, Diagnostics& messages) {
    MergedSums merged;
    MergedGroups groups{merged.records};
    for (const std::string& input : inputs) {
        if (!read_sums_input(input, groups, messages, merged.all_read)) merged.all_read = false;
    }
    for (std::size_t at = 0; at < merged.records.size(); ++at) {
        FitRecord& record = merged.records[at];
        record.sums = groups.sums[at].total();
        record.n = record.sums.count;
        record.figures = fit_figures(record.sums);
        record.error = fit_problem(record.figures);
        tell_fit_problem(record, messages);
    }
    return merged;
}

}  // namespace linefit::batch
