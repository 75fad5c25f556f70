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

// The run's records on standard output, as figures or, with --sums, as sums records, and the
// exit status they settle: records come in batches (each input's, or the merge's), each
// written out whole once it is given.
class RunRecords {
  public:
    RunRecords(const BatchOptions& options, bool with_group, bool classic, Diagnostics& messages)
        : sums_(options.sums),
          writer_(options.format, with_group, classic, records_),
          messages_(messages) {
        if (!sums_) writer_.begin();
    }

    // Writes the records and settles whether each has its figures (or, with --sums, all its
    // sums); false when the system refused a write, which ends the run.
    bool write(const std::vector<FitRecord>& batch) {
        for (const FitRecord& record : batch) {
            if (sums_) {
                if (record.sums_known) records_.put(sums_record(record));
                all_fitted_ = all_fitted_ && record.sums_known;
                continue;
            }
            writer_.write(record);
            all_fitted_ = all_fitted_ && record.error.empty();
        }
        return records_.flush();
    }

    // Something the run was to give is missing: the status is not that of a full fit.
    void fall_short() { all_fitted_ = false; }

    // The end of the records, and the run's exit status.
    int finish() {
        if (!sums_) writer_.finish();
        if (!records_.flush()) return output_failed();
        return all_fitted_ ? EXIT_FITTED : EXIT_NOT_FITTED;
    }

    // A write to standard output the system refused ends the run.
    int output_failed() {
        messages_.about_run("standard output: " + std::string(reason_text(records_.error())));
        return EXIT_NOT_FITTED;
    }

  private:
    bool sums_;
    RecordStream records_;
    RecordWriter writer_;
    Diagnostics& messages_;
    bool all_fitted_ = true;
};

// --merge: the merged records, as figures or, with --sums, as sums again.
int merge_run(const BatchOptions& options, Diagnostics& messages) {
    const MergedSums merged = merge_sums(options.inputs, messages);
    bool with_group = false;
    for (const FitRecord& record : merged.records)
        with_group = with_group || record.group.has_value();
    RunRecords out(options, with_group, false, messages);
    if (!merged.all_read) out.fall_short();
    if (merged.records.empty() && !options.sums) {
        messages.no_fit("no sums records were read");
        out.fall_short();
    }
    if (!out.write(merged.records)) return out.output_failed();
    return out.finish();
}

// --plot -: the picture of the one input on standard output, in the place of its record.
int picture_run(const BatchOptions& options, Diagnostics& messages) {
    PlotSource plot;
    const std::vector<FitRecord> fitted =
        fit_input(options.inputs.front(), options, messages, {}, &plot);
    if (!write_plot_file(options.plot, fitted.front(), plot, options.inputs, messages)) {
        return EXIT_NOT_FITTED;
    }
    return fitted.front().error.empty() ? EXIT_FITTED : EXIT_NOT_FITTED;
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
    if (options.merge) return merge_run(options, messages);
    if (options.plot == "-") return picture_run(options, messages);
    RunRecords out(options, options.group.has_value(), options.classic, messages);
    for (const std::string& input : options.inputs) {
        PlotSource plot;
        const std::vector<FitRecord> fitted =
            fit_input(input, options, messages, {}, options.plot.empty() ? nullptr : &plot);
        if (!out.write(fitted)) return out.output_failed();
        // --plot goes with one input and one group: the picture of its one record.
        if (!options.plot.empty() &&
            !write_plot_file(options.plot, fitted.front(), plot, options.inputs, messages)) {
            out.fall_short();
        }
    }
    return out.finish();
}

}  // namespace linefit::batch
