// The batch program's run.
#include "batch/batch_run.h"

#include "batch/input_fit.h"
#include "batch/options.h"
#include "batch/record_formats.h"
#include "batch/streams.h"

namespace linefit::batch {

namespace {

constexpr int EXIT_FITTED = 0;
constexpr int EXIT_NOT_FITTED = 1;

// A write to standard output the system refused ends the run.
int output_failed(const RecordStream& records, MessageStream& messages) {
    messages.say("linefit-batch: standard output: " + std::string(reason_text(records.error())));
    return EXIT_NOT_FITTED;
}

}  // namespace

int run_batch(int argc, const char* const* argv) {
    MessageStream messages;
    const CommandLine command_line = read_command_line(argc, argv);
    if (!command_line.options) {
        write_all(command_line.text_is_error ? platform::STANDARD_ERROR : platform::STANDARD_OUTPUT,
                  command_line.text);
        return command_line.status;
    }
    const BatchOptions& options = *command_line.options;
    RecordStream records;
    RecordWriter writer(options.format, options.group.has_value(), records);
    writer.begin();
    bool all_fitted = true;
    for (const std::string& input : options.inputs) {
        // The seam for the classic figures: this is where the same input would also go through
        // the dialogue's runtime, standard input teed block by block.
        for (const FitRecord& record : fit_input(input, options, messages)) {
            writer.write(record);
            all_fitted = all_fitted && record.error.empty();
        }
        if (!records.flush()) return output_failed(records, messages);
    }
    writer.finish();
    if (!records.flush()) return output_failed(records, messages);
    return all_fitted ? EXIT_FITTED : EXIT_NOT_FITTED;
}

}  // namespace linefit::batch
