// The batch program's run.
#include "batch/batch_run.h"

#include "batch/input_fit.h"
#include "batch/options.h"
#include "batch/output/diagnostics.h"
#include "batch/output/streams.h"
#include "batch/plot/plot_file.h"
#include "batch/records/record_formats.h"
#include "batch/records/sums_merge.h"
#include "batch/records/sums_records.h"

namespace linefit::batch {

namespace {

constexpr int EXIT_FITTED = 0;
constexpr int EXIT_NOT_FITTED = 1;

// A write to standard output the system refused ends the run.
int output_failed(const RecordStream& records, Diagnostics& messages) {
    messages.about_run("standard output: " + std::string(reason_text(records.error())));
    return EXIT_NOT_FITTED;
}

// --merge: the merged records, as figures or, with --sums, as sums again.
int merge_run(const BatchOptions& options, RecordStream& records, Diagnostics& messages) {
    const MergedSums merged = merge_sums(options.inputs, messages);
    bool with_group = false;
    for (const FitRecord& record : merged.records)
        with_group = with_group || record.group.has_value();
    RecordWriter writer(options.format, with_group, false, records);
    if (!options.sums) writer.begin();
    bool all_fitted = merged.all_read;
    for (const FitRecord& record : merged.records) {
        if (options.sums) {
            records.put(sums_record(record));
            continue;
        }
        writer.write(record);
        all_fitted = all_fitted && record.error.empty();
    }
    if (merged.records.empty() && !options.sums) {
        messages.no_fit("no sums records were read");
        all_fitted = false;
    }
    if (!options.sums) writer.finish();
    if (!records.flush()) return output_failed(records, messages);
    return all_fitted ? EXIT_FITTED : EXIT_NOT_FITTED;
}

}  // namespace

int run_batch(int argc, const char* const* argv) {
    Diagnostics messages;
    const CommandLine command_line = read_command_line(argc, argv);
    if (!command_line.options) {
        write_all(command_line.text_is_error ? platform::STANDARD_ERROR : platform::STANDARD_OUTPUT,
                  command_line.text);
        return command_line.status;
    }
    const BatchOptions& options = *command_line.options;
    RecordStream records;
    if (options.merge) return merge_run(options, records, messages);
    RecordWriter writer(options.format, options.group.has_value(), options.classic, records);
    if (!options.sums) writer.begin();
    bool all_fitted = true;
    for (const std::string& input : options.inputs) {
        PlotSource plot;
        const std::vector<FitRecord> fitted =
            fit_input(input, options, messages, {}, options.plot.empty() ? nullptr : &plot);
        for (const FitRecord& record : fitted) {
            if (options.sums) {
                if (record.sums_known) records.put(sums_record(record));
                all_fitted = all_fitted && record.sums_known;
                continue;
            }
            writer.write(record);
            all_fitted = all_fitted && record.error.empty();
        }
        if (!records.flush()) return output_failed(records, messages);
        // --plot goes with one input and one group: the picture of its one record.
        if (!options.plot.empty() &&
            !write_plot_file(options.plot, fitted.front(), plot, messages)) {
            all_fitted = false;
        }
    }
    if (!options.sums) writer.finish();
    if (!records.flush()) return output_failed(records, messages);
    return all_fitted ? EXIT_FITTED : EXIT_NOT_FITTED;
}

}  // namespace linefit::batch
