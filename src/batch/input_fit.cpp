// One input's fit.
#include "batch/input_fit.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "batch/text_escapes.h"

namespace linefit::batch {

namespace {

// Why an input could not be opened, as its record says it.
std::string open_failure(const platform::OpenedToRead& opened) {
    if (opened.is_directory) return "is a directory";
    return std::string(reason_text(opened.error));
}

// The words for a fit that has no line, or a figure past the range of doubles; empty for a
// fit with every figure it should have.
std::string fit_problem(const FitFigures& figures) {
    switch (figures.outcome) {
        case FitOutcome::no_points:
            return "no points";
        case FitOutcome::one_point:
            return "only one point";
        case FitOutcome::all_x_equal:
            return "all x values are equal";
        case FitOutcome::fitted:
            break;
    }
    const std::pair<const char*, const Figure*> named[] = {{"intercept", &figures.intercept},
                                                           {"slope", &figures.slope},
                                                           {"se_intercept", &figures.se_intercept},
                                                           {"se_slope", &figures.se_slope},
                                                           {"resid_sd", &figures.resid_sd}};
    std::string beyond;
    for (const auto& [name, figure] : named) {
        if (figure->state != FigureState::overflow) continue;
        beyond += (beyond.empty() ? "" : ", ") + std::string(name);
    }
    if (beyond.empty()) return "";
    return beyond + " beyond the range of a double";
}

FitRecord failed_record(std::string_view input, std::string error) {
    FitRecord record;
    record.input = std::string(input);
    record.error = std::move(error);
    return record;
}

}  // namespace

platform::SystemError read_range(platform::Handle handle, std::uint64_t begin, std::uint64_t end,
                                 LineSplitter& splitter, InputReader& reader) {
    const auto block = std::make_unique<char[]>(BLOCK_SIZE);
    for (std::uint64_t at = begin; at < end;) {
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(BLOCK_SIZE, end - at));
        const platform::Transfer got = platform::read_bytes_at(handle, at, block.get(), wanted);
        if (got.error != platform::SystemError::none) return got.error;
        if (got.count == 0) break;
        splitter.feed(std::string_view(block.get(), static_cast<std::size_t>(got.count)), reader);
        if (reader.stopped()) return platform::SystemError::none;
        at += static_cast<std::uint64_t>(got.count);
    }
    splitter.finish(reader);
    return platform::SystemError::none;
}

platform::SystemError read_stream(platform::Handle handle, LineSplitter& splitter,
                                  InputReader& reader) {
    // Each block is pushed into the splitter as it comes: a second reader of the same bytes
    // (the dialogue's runtime, for the classic figures) can be handed the same blocks.
    const auto block = std::make_unique<char[]>(BLOCK_SIZE);
    for (;;) {
        const platform::Transfer got = platform::read_bytes(handle, block.get(), BLOCK_SIZE);
        if (got.error != platform::SystemError::none) return got.error;
        if (got.count == 0) break;
        splitter.feed(std::string_view(block.get(), static_cast<std::size_t>(got.count)), reader);
        if (reader.stopped()) return platform::SystemError::none;
    }
    splitter.finish(reader);
    return platform::SystemError::none;
}

std::vector<FitRecord> fit_input(std::string_view input, const BatchOptions& options,
                                 MessageStream& messages) {
    const std::string shown = shown_text(input);
    // Step 1: the source.
    platform::Handle handle = platform::STANDARD_INPUT;
    const bool is_file = input != "-";
    bool is_regular = false;
    if (is_file) {
        const platform::OpenedToRead opened = platform::open_to_read(input);
        if (opened.handle == platform::NO_HANDLE) {
            const std::string why = open_failure(opened);
            messages.say("linefit-batch: " + shown + ": " + why);
            return {failed_record(input, why)};
        }
        handle = opened.handle;
        is_regular = opened.is_regular;
    }

    // Step 2: the points.
    SkipReport report(input, options.quiet, messages);
    InputReader reader(options, input, report, messages);
    LineSplitter splitter;
    const platform::SystemError read_error =
        is_regular ? read_range(handle, 0, UINT64_MAX, splitter, reader)
                   : read_stream(handle, splitter, reader);
    if (is_file) platform::close_handle(handle);
    report.summarize();
    if (read_error != platform::SystemError::none) {
        const std::string why = "read failed: " + std::string(reason_text(read_error));
        messages.say("linefit-batch: " + shown + ": " + why);
        return {failed_record(input, why)};
    }
    if (reader.stopped()) return {failed_record(input, reader.failure())};

    // Step 3: a record for each group.
    std::vector<FitRecord> records;
    for (Group& group : reader.groups().groups()) {
        FitRecord record;
        record.input = std::string(input);
        if (options.group) record.group = group.name;
        record.n = group.sums.count();
        record.skipped = group.skipped;
        record.figures = fit_figures(group.sums.total());
        record.error = fit_problem(record.figures);
        if (!record.error.empty()) {
            const std::string where =
                options.group ? shown + ": group \"" + shown_text(group.name, 40) + "\"" : shown;
            const bool fitted = record.figures.outcome == FitOutcome::fitted;
            messages.say("linefit-batch: " + where + (fitted ? ": " : ": no fit: ") + record.error);
        }
        records.push_back(std::move(record));
    }
    if (records.empty()) {
        messages.say("linefit-batch: " + shown + ": no fit: no points");
        records.push_back(failed_record(input, "no points"));
    }
    return records;
}

}  // namespace linefit::batch
