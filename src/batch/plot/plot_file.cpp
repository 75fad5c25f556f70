// Writing the picture file.
#include "batch/plot/plot_file.h"

#include "batch/output/streams.h"
#include "batch/plot/plot_svg.h"

namespace linefit::batch {

namespace {

// Why a file could not be created, in words for its writer: a missing name is a missing folder.
std::string create_failure(const platform::CreatedToWrite& created) {
    if (created.is_directory) return "is a directory";
    if (created.error == platform::SystemError::not_found) return "no such folder";
    return std::string(reason_text(created.error));
}

}  // namespace

bool write_plot_file(std::string_view path, const FitRecord& record, const PlotSource& source,
                     Diagnostics& messages) {
    // Step 1: a line to draw, or no picture. The file is left as it was.
    if (record.figures.outcome != FitOutcome::fitted || !record.error.empty() ||
        source.sample.count() == 0) {
        const std::string why = record.error.empty() ? "no points" : record.error;
        messages.about_file(path, "no picture: no fit (" + why + ")");
        return false;
    }
    // Step 2: the picture, made whole before the file is touched.
    PlotContent content;
    content.title =
        record.input == "-" ? std::string_view("standard input") : std::string_view(record.input);
    content.x_name = source.x_name;
    content.y_name = source.y_name;
    content.figures = &record.figures;
    content.sample = &source.sample;
    const std::string svg = plot_svg(content);
    // Step 3: the file.
    const platform::CreatedToWrite created = platform::create_to_write(path);
    if (created.handle == platform::NO_HANDLE) {
        messages.about_file(path, "cannot create the picture: " + create_failure(created));
        return false;
    }
    const platform::SystemError written = write_all(created.handle, svg);
    platform::close_handle(created.handle);
    if (written != platform::SystemError::none) {
        messages.about_file(path, "cannot write the picture: " + std::string(reason_text(written)));
        return false;
    }
    return true;
}

}  // namespace linefit::batch
