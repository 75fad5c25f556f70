// The texts of --help and --version.
#include "app/options.h"

namespace linefit {

namespace {

// LINEFIT_VERSION comes from the project's version in the build.
constexpr std::string_view VERSION_TEXT = "linefit " LINEFIT_VERSION "\n";

constexpr std::string_view HELP_TEXT =
    "Usage: linefit [data-file]...\n"
    "       linefit --help | --version\n"
    "\n"
    "Fits the straight line y = a + b*x to up to 1000 points by least squares and\n"
    "prints the number of points, the intercept a and the slope b.\n"
    "\n"
    "Answer n to \"Read data from a file (Y/n)?\" to type each x and y at the keyboard;\n"
    "answer anything else and then give the name of a two-column data file.\n"
    "\n"
    "A blank file name takes the next data-file argument, so a script can run\n"
    "  printf '\\n\\n' | linefit data.txt\n"
    "and read the lines \"Number of points read =\", \"intercept =\" and \"slope =\".\n"
    "Exit status: 0 done, 1 input or file error, 129 to 140 arithmetic fault.\n"
    "\n"
    "The manual: man linefit (docs/linefit.1 in the source).\n";

}  // namespace

std::optional<std::string_view> option_answer(std::span<const char* const> arguments) {
    if (arguments.size() != 1) return std::nullopt;
    const std::string_view only = arguments[0];
    if (only == "--help") return HELP_TEXT;
    if (only == "--version") return VERSION_TEXT;
    return std::nullopt;
}

}  // namespace linefit
