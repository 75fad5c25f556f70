// Merging records of exact sums.
#include "batch/records/sums_merge.h"

#include <algorithm>
#include <optional>

#include "batch/input/input_source.h"
#include "batch/input/line_splitter.h"
#include "batch/output/text_escapes.h"
#include "batch/records/fit_record.h"
#include "batch/records/sums_records.h"

namespace linefit::batch {

namespace {

// The records of one input's lines, merged into `into` by group.
class SumsReader {
  public:
    SumsReader(std::string_view input, std::vector<FitRecord>& into, MessageStream& messages)
        : input_(shown_text(input)), into_(into), messages_(messages) {}

    void line(std::string_view text, std::uint64_t number) {
        if (text.find_first_not_of(" \t") == std::string_view::npos) return;
        SumsRecord read = read_sums_record(text);
        if (!read.problem.empty()) {
            refuse(number, read.problem);
            return;
        }
        FitRecord& merged = record_for(read);
        if (merged.input != read.file) merged.input = "*";
        add_sums(merged.sums, read.sums);
        merged.skipped += read.skipped;
    }
    void overlong(std::uint64_t number) { refuse(number, "a line too long for a sums record"); }

    bool all_records() const { return all_records_; }

  private:
    void refuse(std::uint64_t number, const std::string& problem) {
        messages_.say(input_ + ":" + std::to_string(number) + ": " + problem);
        all_records_ = false;
    }

    FitRecord& record_for(const SumsRecord& read) {
        const auto found = std::find_if(into_.begin(), into_.end(), [&](const FitRecord& record) {
            return record.group == read.group;
        });
        if (found != into_.end()) return *found;
        FitRecord& added = into_.emplace_back();
        added.input = read.file;
        added.group = read.group;
        added.sums_known = true;
        return added;
    }

    std::string input_;  // as shown in messages
    std::vector<FitRecord>& into_;
    MessageStream& messages_;
    bool all_records_ = true;
};

// Reads one input's records into `into`; false when it could not be read.
bool read_sums_input(const std::string& input, std::vector<FitRecord>& into,
                     MessageStream& messages, bool& all_records) {
    InputSource source(input);
    if (!source.is_open()) {
        messages.say("linefit-batch: " + shown_text(input) + ": " + source.open_failure());
        return false;
    }
    SumsReader reader(input, into, messages);
    LineSplitter splitter;
    const platform::SystemError error = source.read_lines(splitter, reader);
    // After a failed read, the line it cut off is still read, as it always has been.
    if (error != platform::SystemError::none) splitter.finish(reader);
    source.close();
    all_records = all_records && reader.all_records();
    if (error == platform::SystemError::none) return true;
    messages.say("linefit-batch: " + shown_text(input) +
                 ": read failed: " + std::string(reason_text(error)));
    return false;
}

}  // namespace

MergedSums merge_sums(const std::vector<std::string>& inputs, MessageStream& messages) {
    MergedSums merged;
    for (const std::string& input : inputs) {
        if (!read_sums_input(input, merged.records, messages, merged.all_read))
            merged.all_read = false;
    }
    for (FitRecord& record : merged.records) {
        record.n = record.sums.count;
        record.figures = fit_figures(record.sums);
        record.error = fit_problem(record.figures);
        if (record.error.empty()) continue;
        std::string where = shown_text(record.input);
        if (record.group) where += ": group \"" + shown_text(*record.group, 40) + "\"";
        const bool fitted = record.figures.outcome == FitOutcome::fitted;
        messages.say("linefit-batch: " + where + (fitted ? ": " : ": no fit: ") + record.error);
    }
    return merged;
}

}  // namespace linefit::batch
