// One input's fit.
#include "batch/input_fit.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "batch/input/classic_fields.h"
#include "batch/input/file_parts.h"
#include "batch/input/input_source.h"
#include "batch/output/streams.h"
#include "batch/output/text_escapes.h"
#include "platform/handle_stream.h"

namespace linefit::batch {

namespace {

FitRecord failed_record(std::string_view input, std::string error,
                        std::optional<ClassicFields> classic) {
    FitRecord record;
    record.input = std::string(input);
    record.error = std::move(error);
    record.classic = std::move(classic);
    return record;
}

// Reads the points of an open input into the reader; with --classic, the dialogue's run reads
// the same bytes first (a regular file) or alongside (a stream), and its fields come back in
// `classic`.
// A regular file is read in parts where `cuts` says (file_parts.h); every block read is
// counted in `progress`, when there is one.
platform::SystemError read_points(const InputSource& source, const std::vector<std::uint64_t>& cuts,
                                  std::string_view input, const BatchOptions& options,
                                  LineSplitter& splitter, InputReader& reader, SkipReport& report,
                                  ReadProgress* progress, std::optional<ClassicFields>& classic) {
    if (source.is_regular()) {
        if (classic) {
            platform::HandleStream data(source.handle());
            *classic = classic_fields_of(data, input);
        }
        return read_in_parts(source, cuts, options, input, reader, report, progress);
    }
    TeedInput teed(source, splitter, reader, progress);
    if (classic) *classic = classic_fields_of(teed, input);
    return teed.drain();
}

}  // namespace

std::vector<FitRecord> fit_input(std::string_view input, const BatchOptions& options,
                                 Diagnostics& messages, const CutPlan& cuts, PlotSource* plot) {
    // Step 1: the source.
    InputSource source(input);
    std::optional<ClassicFields> classic;
    if (options.classic) classic.emplace();
    if (!source.is_open()) {
        const std::string& why = source.open_failure();
        messages.about_file(input, why);
        if (classic) classic = classic_fields_unopened(source.open_error(), input);
        return {failed_record(input, why, classic)};
    }

    // Step 2: the points.
    SkipReport report(input, options.quiet, messages);
    InputReader reader(options, input, report, messages);
    if (plot != nullptr) reader.hand_points_to(plot->sample);
    LineSplitter splitter(LONGEST_LINE, true, QuotedFields::span_lines);  // a stream's
    std::optional<ReadProgress> progress;
    if (platform::is_terminal(platform::STANDARD_ERROR)) {
        progress.emplace(input, platform::monotonic_milliseconds,
                         [](std::string_view text) { write_all(platform::STANDARD_ERROR, text); });
        messages.before_each([&progress] { progress->clear(); });
    }
    ReadProgress* const shown_progress = progress ? &*progress : nullptr;
    const platform::SystemError read_error =
        read_points(source, cuts ? cuts(source.size()) : even_cuts(source.size(), options.threads),
                    input, options, splitter, reader, report, shown_progress, classic);
    if (progress) {
        progress->clear();
        messages.before_each({});
    }
    source.close();
    report.summarize();
    if (read_error != platform::SystemError::none) {
        const std::string why =
            std::string(read_error == platform::SystemError::changed ? "" : "read failed: ") +
            std::string(reason_text(read_error));
        messages.about_file(input, why);
        return {failed_record(input, why, classic)};
    }
    if (reader.stopped()) return {failed_record(input, reader.failure(), classic)};
    if (plot != nullptr) {
        plot->x_name = reader.x_name();
        plot->y_name = reader.y_name();
    }

    // Step 3: a record for each group that has points. A line that is not a point makes no
    // group: a group met only on skipped lines counts them in the input's own record, which
    // it has when no group has points.
    std::vector<FitRecord> records;
    std::uint64_t skipped_without_group = 0;
    for (Group& group : reader.groups().groups()) {
        if (options.group && group.sums.count() == 0) {
            skipped_without_group += group.skipped;
            continue;
        }
        FitRecord record;
        record.input = std::string(input);
        if (options.group) record.group = group.name;
        record.n = group.sums.count();
        record.sums = group.sums.total();
        record.sums_known = true;
        record.skipped = group.skipped;
        record.figures = fit_figures(record.sums);
        record.error = fit_problem(record.figures);
        record.classic = classic;
        if (!options.sums) tell_fit_problem(record, messages);
        records.push_back(std::move(record));
    }
    // An input with a group column and no groups adds nothing to merged sums.
    if (records.empty() && !options.sums) {
        messages.no_fit(input, "no points");
        records.push_back(failed_record(input, "no points", classic));
        records.back().skipped = skipped_without_group;
    }
    return records;
}

}  // namespace linefit::batch
