// The texts of --help and --version.
#include "app/options.h"

#include <algorithm>
#include <array>

namespace linefit {

namespace {

// LINEFIT_VERSION comes from the project's version in the build.
constexpr std::string_view VERSION_TEXT = "linefit " LINEFIT_VERSION "\n";

// The parts of the help text, whole lines each: what every system shows, and what differs by
// system (how a script feeds the two empty replies, and where the manual is).
constexpr char HELP_OPENING[] =
    "Usage: linefit [data-file]...\n"
    "       linefit --help | --version\n"
    "\n"
    "Fits the straight line y = a + b*x to up to 1000 points by least squares and\n"
    "prints the number of points, the intercept a and the slope b.\n"
    "\n"
    "Answer n to \"Read data from a file (Y/n)?\" to type each x and y at the keyboard;\n"
    "answer anything else and then give the name of a two-column data file.\n"
    "\n"
    "A blank file name takes the next data-file argument, so a script can run\n";
constexpr char HELP_MIDDLE[] =
    "and read the lines \"Number of points read =\", \"intercept =\" and \"slope =\".\n"
    "Exit status: 0 done, 1 input or file error, 129 to 140 arithmetic fault.\n"
    "\n"
    "For scripts and many files, every figure exact: linefit-batch --help.\n";
constexpr char POSIX_SCRIPT[] = "  printf '\\n\\n' | linefit data.txt\n";
constexpr char POSIX_MANUAL[] = "The manual: man linefit (docs/linefit.1 in the source).\n";
constexpr char WINDOWS_SCRIPT[] = "  (echo.& echo.) | linefit data.txt\n";
constexpr char WINDOWS_MANUAL[] = "The manual: linefit.txt, in the folder of linefit.exe.\n";

// The parts joined into one text at compile time; each part is a string literal, whose
// terminating NUL is left out.
template <std::size_t... Sizes>
constexpr std::array<char, (Sizes + ...) - sizeof...(Sizes)> joined(
    const char (&... parts)[Sizes]) {
    std::array<char, (Sizes + ...) - sizeof...(Sizes)> text{};
    auto at = text.begin();
    ((at = std::copy_n(parts, Sizes - 1, at)), ...);
    return text;
}

constexpr auto POSIX_HELP = joined(HELP_OPENING, POSIX_SCRIPT, HELP_MIDDLE, POSIX_MANUAL);
constexpr auto WINDOWS_HELP = joined(HELP_OPENING, WINDOWS_SCRIPT, HELP_MIDDLE, WINDOWS_MANUAL);

// LINEFIT_FOR_WINDOWS comes from the build: true where the program is built for Windows.
constexpr std::string_view HELP_TEXT =
    LINEFIT_FOR_WINDOWS ? std::string_view(WINDOWS_HELP.data(), WINDOWS_HELP.size())
                        : std::string_view(POSIX_HELP.data(), POSIX_HELP.size());

}  // namespace

std::optional<std::string_view> option_answer(std::span<const char* const> arguments) {
    if (arguments.size() != 1) return std::nullopt;
    const std::string_view only = arguments[0];
    if (only == "--help") return HELP_TEXT;
    if (only == "--version") return VERSION_TEXT;
    return std::nullopt;
}

}  // namespace linefit
