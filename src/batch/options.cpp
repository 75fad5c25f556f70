// The batch program's options, parsed by CLI11; the help text is written out here, so that it
// reads as a manual's synopsis rather than as a generated list.
#include "batch/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "platform/system.h"

namespace linefit::batch {

namespace {

// The help text's lines for every system, then where the manual is on this one.
constexpr char HELP_BODY[] =
    "Usage: linefit-batch [OPTION]... [FILE]...\n"
    "Fit the least-squares line y = a + b*x to the points of each FILE, every figure\n"
    "the double nearest its exact value. With no FILE, or when FILE is -, read\n"
    "standard input.\n"
    "\n"
    "  -x COL               the x column: a number from 1, or a name from the header\n"
    "                       (default 1)\n"
    "  -y COL               the y column (default 2)\n"
    "  -g COL               a fit for each value of column COL, in order of first\n"
    "                       appearance\n"
    "      --format=FORMAT  text (an aligned table, the default), csv, tsv, or json\n"
    "                       (JSON Lines, one object a line)\n"
    "      --strict         a line that is not a point is an error for its file\n"
    "      --decimal-comma  numbers have a decimal comma (1,5); commas then do not\n"
    "                       separate fields\n"
    "      --classic        add what the dialogue linefit prints for the same input:\n"
    "                       classic_n, classic_intercept and classic_slope as it\n"
    "                       prints them, or classic_error, the code of its report\n"
    "      --quiet          no warnings about skipped lines\n"
    "      --plot=FILE      draw the points, the line and the residuals into FILE, an\n"
    "                       SVG picture (one input, no -g; a million points are\n"
    "                       drawn as a sample of about 5000)\n"
    "      --threads=N      read a large file on N threads, 1 to 64 (default: the\n"
    "                       number of processors); the figures are the same for any N\n"
    "      --sums           write each input's exact sums (JSON Lines) instead of its\n"
    "                       figures, for --merge\n"
    "      --merge          the inputs hold records of --sums: merge them and write\n"
    "                       the figures of all their points (one record a group)\n"
    "      --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "\n"
    "A line is one point or nothing. Fields are separated by blanks, tabs, commas or\n"
    "semicolons (the first line with more than one field shows which), a field may\n"
    "stand in double quotes, and # starts a comment. A line without a number in both\n"
    "columns is skipped with a warning. A first line with words in those columns is\n"
    "the header.\n"
    "\n"
    "Exit status: 0 when every input was fitted, 1 when an input could not be read or\n"
    "fitted, 2 for a usage error.\n";
constexpr char POSIX_MANUAL[] =
    "The manual: man linefit-batch (docs/linefit-batch.1 in the source).\n";
constexpr char WINDOWS_MANUAL[] =
    "The manual: linefit-batch.txt, in the folder of linefit-batch.exe.\n";

// LINEFIT_FOR_WINDOWS comes from the build: true where the program is built for Windows.
const std::string HELP =
    std::string(HELP_BODY) + (LINEFIT_FOR_WINDOWS ? WINDOWS_MANUAL : POSIX_MANUAL);

constexpr const char* VERSION_TEXT = "linefit-batch " LINEFIT_VERSION "\n";
constexpr const char* PROGRAM = "linefit-batch";

// The most threads --threads takes: far beyond the processors of the machines it runs on.
constexpr unsigned MOST_THREADS = 64;

// --threads N: digits, from 1 to MOST_THREADS.
bool read_threads(const std::string& text, unsigned& threads) {
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    threads = static_cast<unsigned>(std::stoul(text));
    return threads >= 1 && threads <= MOST_THREADS;
}

// A column given as digits is a number, anything else a header name.
bool read_column(const std::string& text, ColumnChoice& column, std::string& problem) {
    if (text.empty()) {
        problem = "an empty column name";
        return false;
    }
    if (text.find_first_not_of("0123456789") != std::string::npos) {
        column = {0, text};
        return true;
    }
    std::uint64_t number = 0;
    for (const char digit : text) {
        const auto value = static_cast<std::uint64_t>(digit - '0');
        if (number > (UINT64_MAX - value) / 10) {
            problem = "column " + text + " is too large";
            return false;
        }
        number = number * 10 + value;
    }
    if (number == 0) {
        problem = "columns are numbered from 1";
        return false;
    }
    column = {number, {}};
    return true;
}

// CLI11's messages made short, in the program's terms.
std::string usage_problem(const CLI::ParseError& error) {
    const std::string what = error.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        const auto colon = what.find(": ");
        const std::string argument = colon == std::string::npos ? what : what.substr(colon + 2);
        return "unknown option " + argument;
    }
    if (what.find("required") != std::string::npos && what.find("missing") != std::string::npos) {
        return what.substr(0, what.find(':')) + " needs a value";
    }
    if (what.find("At Most 1") != std::string::npos) {
        return what.substr(0, what.find(':')) + " given more than once";
    }
    return what;
}

CommandLine usage_error(const std::string& problem) {
    CommandLine result;
    result.text = std::string(PROGRAM) + ": " + problem + " (see linefit-batch --help)\n";
    result.text_is_error = true;
    result.status = EXIT_USAGE;
    return result;
}

}  // namespace

const std::string& help_text() {
    return HELP;
}

CommandLine read_command_line(int argc, const char* const* argv) {
    CLI::App app{"", PROGRAM};
    app.set_help_flag();
    std::string x = "1";
    std::string y = "2";
    std::string group;
    std::string format = "text";
    BatchOptions options;
    bool help = false;
    bool version = false;
    app.add_flag("-h,--help", help);
    app.add_flag("--version", version);
    app.add_option("-x", x);
    app.add_option("-y", y);
    app.add_option("-g", group);
    app.add_option("--format", format);
    app.add_flag("--strict", options.strict);
    app.add_flag("--decimal-comma", options.decimal_comma);
    app.add_flag("--quiet", options.quiet);
    app.add_option("--plot", options.plot);
    std::string threads;
    app.add_option("--threads", threads);
    app.add_flag("--sums", options.sums);
    app.add_flag("--merge", options.merge);
    app.add_flag("--classic", options.classic);
    app.add_option("FILE", options.inputs);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return usage_error(usage_problem(error));
    }
    if (help) return {std::nullopt, HELP, false, 0};
    if (version) return {std::nullopt, VERSION_TEXT, false, 0};

    std::string problem;
    if (!read_column(x, options.x, problem)) return usage_error("-x: " + problem);
    if (!read_column(y, options.y, problem)) return usage_error("-y: " + problem);
    if (app.count("-g") != 0) {
        options.group.emplace();
        if (!read_column(group, *options.group, problem)) return usage_error("-g: " + problem);
    }
    options.threads = std::min(platform::processor_count(), MOST_THREADS);
    if (app.count("--threads") != 0 && !read_threads(threads, options.threads)) {
        return usage_error("--threads: " + threads + " is not a number from 1 to " +
                           std::to_string(MOST_THREADS));
    }
    if (format == "text") {
        options.format = OutputFormat::text;
    } else if (format == "csv") {
        options.format = OutputFormat::csv;
    } else if (format == "tsv") {
        options.format = OutputFormat::tsv;
    } else if (format == "json") {
        options.format = OutputFormat::json;
    } else {
        return usage_error("--format: " + format + " is not text, csv, tsv or json");
    }
    if (options.inputs.empty()) options.inputs.push_back("-");
    if (app.count("--plot") != 0) {
        if (options.plot.empty()) return usage_error("--plot: an empty file name");
        if (options.inputs.size() > 1) return usage_error("--plot draws one input, not several");
        if (options.group) return usage_error("--plot draws one fit; it does not go with -g");
        if (options.sums || options.merge) {
            return usage_error(
                "--plot draws the points it reads; it does not go with --sums or "
                "--merge");
        }
        // The picture's sample is chosen by line numbers, which a file read in parts counts
        // from each part's own start: a picture reads its one input on one thread.
        options.threads = 1;
    }
    CommandLine result;
    result.options = std::move(options);
    return result;
}

}  // namespace linefit::batch
