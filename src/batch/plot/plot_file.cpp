// Writing the picture file.
#include "batch/plot/plot_file.h"

#include <string>

#include "batch/output/streams.h"
#include "batch/output/text_escapes.h"
#include "batch/plot/plot_svg.h"

namespace linefit::batch {

namespace {

// Why a file could not be created, in words for its writer: a missing name is a missing folder.
std::string create_failure(const platform::CreatedToWrite& created) {
    if (created.is_directory) return "is a directory";
    if (created.error == platform::SystemError::not_found) return "no such folder";
    return std::string(reason_text(created.error));
}

// Writes the picture to the file `name` (created, or emptied), for the picture's `path`; a
// failure is said and the file, if it was created beside the path, removed.
bool write_picture(std::string_view name, std::string_view path, std::string_view svg,
                   Diagnostics& messages) {
    const platform::CreatedToWrite created = platform::create_to_write(name);
    if (created.handle == platform::NO_HANDLE) {
        messages.about_file(path, "cannot create the picture: " + create_failure(created));
        return false;
    }
    const platform::SystemError written = write_all(created.handle, svg);
    platform::close_handle(created.handle);
    if (written != platform::SystemError::none) {
        if (name != path) platform::remove_file(name);
        messages.about_file(path, "cannot write the picture: " + std::string(reason_text(written)));
        return false;
    }
    return true;
}

}  // namespace

bool write_plot_file(std::string_view path, const FitRecord& record, const PlotSource& source,
                     const std::vector<std::string>& inputs, Diagnostics& messages) {
    // Step 1: a line to draw, or no picture. The file is left as it was.
    const std::string_view named = path == "-" ? std::string_view("standard output") : path;
    if (record.figures.outcome != FitOutcome::fitted || !record.error.empty() ||
        source.sample.count() == 0) {
        const std::string why = record.error.empty() ? "no points" : record.error;
        messages.about_file(named, "no picture: no fit (" + why + ")");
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
    if (!drawable(content)) {
        messages.about_file(named, "no picture: the points span more than the largest double");
        return false;
    }
    const std::string svg = plot_svg(content);
    if (path == "-") {
        const platform::SystemError written = write_all(platform::STANDARD_OUTPUT, svg);
        if (written == platform::SystemError::none) return true;
        messages.about_run("standard output: " + std::string(reason_text(written)));
        return false;
    }
    // Step 3: never over an input, by whatever name it was given.
    const platform::FileIdentity target = platform::file_identity(path);
    for (const std::string& input : inputs) {
        if (target.found && input != "-" && platform::file_identity(input) == target) {
            messages.about_file(path,
                                "no picture: it would replace the input " + shown_text(input));
            return false;
        }
    }
    if (target.is_directory) {
        messages.about_file(path, "cannot create the picture: is a directory");
        return false;
    }
    // Step 4: a new file or a regular one is written whole beside the name and then put in its
    // place, so that a picture cut short (a full disk, a file size limit) never stands under
    // the name and an older picture stays whole until the new one replaces it. Anything else
    // of that name (a device, a pipe) is written to as it is.
    if (target.found && !target.is_regular) return write_picture(path, path, svg, messages);
    const std::string beside =
        std::string(path) + "." + std::to_string(platform::process_number()) + ".tmp";
    if (!write_picture(beside, path, svg, messages)) return false;
    const platform::SystemError replaced = platform::replace_file(beside, path);
    if (replaced != platform::SystemError::none) {
        platform::remove_file(beside);
        messages.about_file(path,
                            "cannot create the picture: " + std::string(reason_text(replaced)));
        return false;
    }
    return true;
}

}  // namespace linefit::batch
