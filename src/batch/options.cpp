// The batch program's options, parsed by CLI11; the help text is written out here, so that it
// reads as a manual's synopsis rather than as a generated list (only the formats of --format
// come from their table, FORMAT_NAMES, as do the parser's and its message's).
#include "batch/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/system.h"

namespace linefit::batch {

namespace {

// The help text's lines for every system, then where the manual is on this one; the line of
// --format, whose formats come from FORMAT_NAMES, goes between HELP_HEAD and HELP_TAIL.
constexpr char HELP_HEAD[] =
    "Usage: linefit-batch [OPTION]... [FILE]...\n"
    "Fit the least-squares line y = a + b*x to the points of each FILE, every figure\n"
    "the double nearest its exact value. With no FILE, or when FILE is -, read\n"
    "standard input.\n"
    "\n"
    "  -x COL               the x column: a number from 1, or a name from the header\n"
    "                       (default 1)\n"
    "  -y COL               the y column (default 2)\n"
    "  -g COL               a fit for each value of column COL, in order of first\n"
    "                       appearance\n";
constexpr char HELP_TAIL[] =
    "      --header         the first line with fields is the header, whatever it\n"
    "                       holds (0,1 too)\n"
    "      --no-header      there is no header: the first line is read as any other\n"
    "      --strict         a line that is not a point is an error for its file\n"
    "      --decimal-comma  numbers have a decimal comma (1,5); commas then do not\n"
    "                       separate fields\n"
    "      --classic        add what the dialogue linefit prints for the same input:\n"
    "                       classic_n, classic_intercept and classic_slope as it\n"
    "                       prints them, or classic_error, the code of its report\n"
    "      --quiet          no warnings about skipped lines\n"
    "      --plot=FILE.svg  draw the points, the line with its 95% confidence band\n"
    "                       and the residuals into FILE.svg, an SVG picture (one\n"
    "                       input, no -g; a million points are drawn as a sample\n"
    "                       of about 5000); --plot=- writes the picture to standard\n"
    "                       output instead of the figures\n"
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
    "the header. A quoted field may hold line breaks; the line runs to its closing\n"
    "quote.\n"
    "\n"
    "Exit status: 0 when every input was fitted, 1 when an input could not be read or\n"
    "fitted, 2 for a usage error.\n";
constexpr char POSIX_MANUAL[] =
    "The manual: man linefit-batch (docs/linefit-batch.1 in the source).\n";
constexpr char WINDOWS_MANUAL[] =
    "The manual: linefit-batch.txt, in the folder of linefit-batch.exe.\n";

// The column where the help's descriptions start, and the widest line it may have.
constexpr std::size_t HELP_INDENT = 23;
constexpr std::size_t HELP_WIDTH = 79;

// An option's lines in the help: its spelling, then its description from column HELP_INDENT,
// wrapped between words so that no line is wider than HELP_WIDTH.
std::string help_entry(std::string_view spelling, std::string_view description) {
    std::string entry = "      " + std::string(spelling);
    entry.append(HELP_INDENT - entry.size(), ' ');
    std::size_t line_start = 0;
    bool first_word = true;
    while (!description.empty()) {
        const std::size_t end = std::min(description.find(' '), description.size());
        const std::string_view word = description.substr(0, end);
        description.remove_prefix(std::min(end + 1, description.size()));
        if (!first_word && entry.size() - line_start + 1 + word.size() > HELP_WIDTH) {
            entry += '\n';
            line_start = entry.size();
            entry.append(HELP_INDENT, ' ');
        } else if (!first_word) {
            entry += ' ';
        }
        entry += word;
        first_word = false;
    }
    return entry + "\n";
}

// What the help says of a format beside its name.
std::string_view format_note(OutputFormat format) {
    switch (format) {
        case OutputFormat::text:
            return " (an aligned table, the default)";
        case OutputFormat::json:
            return " (JSON Lines, one object a line)";
        case OutputFormat::csv:
        case OutputFormat::tsv:
            break;
    }
    return "";
}

// The names of the formats as a list: "text, csv, tsv or json", each with `note` after it;
// `last_joint` goes before the last.
std::string format_list(std::string_view last_joint,
                        std::string_view (*note)(OutputFormat) = nullptr) {
    std::string list;
    const std::size_t count = std::size(FORMAT_NAMES);
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) list += i + 1 == count ? last_joint : ", ";
        list += FORMAT_NAMES[i].name;
        if (note != nullptr) list += note(FORMAT_NAMES[i].format);
    }
    return list;
}

// LINEFIT_FOR_WINDOWS comes from the build: true where the program is built for Windows.
const std::string HELP = std::string(HELP_HEAD) +
                         help_entry("--format=FORMAT", format_list(", or ", format_note)) +
                         HELP_TAIL + (LINEFIT_FOR_WINDOWS ? WINDOWS_MANUAL : POSIX_MANUAL);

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

// --format NAME: one of FORMAT_NAMES.
bool read_format(const std::string& name, OutputFormat& format) {
    for (const FormatName& known : FORMAT_NAMES) {
        if (known.name == name) {
            format = known.format;
            return true;
        }
    }
    return false;
}

// The option that CLI11 found without its value. It takes the word after an option as the
// value, whatever that word is, so only the last word can be an option without one: "-x",
// "--format", "--format=", or short flags joined with the option last ("-hx").
std::string option_without_value(int argc, const char* const* argv) {
    const std::string last = argc > 1 ? argv[argc - 1] : "";
    if (last.starts_with("--")) return last.substr(0, last.find('='));
    return last.size() >= 2 ? std::string{'-', last.back()} : last;
}

// The words CLI11 takes for the options that read_command_line checks itself.
struct OptionWords {
    std::string x = "1";
    std::string y = "2";
    std::string group;
    std::string format = "text";
    std::string threads;
    bool help = false;
    bool version = false;
    bool header = false;
    bool no_header = false;
};

// The command line's parser: every option, its words going to `words` and `options`.
void define_options(CLI::App& app, OptionWords& words, BatchOptions& options) {
    app.set_help_flag();
    // Options start with '-' on every system: a word that starts with '/' is a file name, also
    // where CLI11 would take it for an option (on Windows).
    app.allow_windows_style_options(false);
    // Unknown options are left in app.remaining(), for read_command_line to name.
    app.allow_extras();
    app.add_flag("-h,--help", words.help);
    app.add_flag("--version", words.version);
    CLI::Option* const valued[] = {
        app.add_option("-x", words.x),          app.add_option("-y", words.y),
        app.add_option("-g", words.group),      app.add_option("--format", words.format),
        app.add_option("--plot", options.plot), app.add_option("--threads", words.threads),
    };
    // An option given twice takes its last value, as GNU tools do (CLI11's flags do already).
    for (CLI::Option* option : valued)
        option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_flag("--header", words.header);
    app.add_flag("--no-header", words.no_header);
    app.add_flag("--strict", options.strict);
    app.add_flag("--decimal-comma", options.decimal_comma);
    app.add_flag("--quiet", options.quiet);
    app.add_flag("--sums", options.sums);
    app.add_flag("--merge", options.merge);
    app.add_flag("--classic", options.classic);
    app.add_option("FILE", options.inputs);
}

// --plot's name: one that ends in .svg (in any case), or "-" for standard output.
bool names_a_picture(const std::string& name) {
    constexpr std::string_view SUFFIX = ".svg";
    if (name == "-") return true;
    if (name.size() < SUFFIX.size()) return false;
    return std::equal(SUFFIX.begin(), SUFFIX.end(), name.end() - SUFFIX.size(),
                      [](char want, char have) {
                          return have == want || (want != '.' && have == want - ('a' - 'A'));
                      });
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

ParserShape parser_shape() {
    CLI::App app;
    OptionWords words;
    BatchOptions options;
    define_options(app, words, options);
    ParserShape shape;
    shape.slash_options = app.get_allow_windows_style_options();
    for (const CLI::Option* option : app.get_options()) {
        std::vector<std::string> spellings;
        for (const std::string& name : option->get_snames())
            spellings.push_back("-" + name);
        for (const std::string& name : option->get_lnames())
            spellings.push_back("--" + name);
        if (!spellings.empty()) shape.options.push_back(std::move(spellings));
    }
    return shape;
}

CommandLine read_command_line(int argc, const char* const* argv) {
    CLI::App app{"", PROGRAM};
    OptionWords words;
    BatchOptions options;
    define_options(app, words, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ArgumentMismatch&) {
        return usage_error(option_without_value(argc, argv) + " needs a value");
    } catch (const CLI::ParseError& error) {
        return usage_error(error.what());
    }
    // remaining_size() counts the unknown options; remaining() also holds a "--" among them,
    // and they are named last to first with it, as CLI11's own message did.
    if (app.remaining_size() != 0) {
        const std::vector<std::string> unknown = app.remaining();
        std::string named;
        for (auto word = unknown.rbegin(); word != unknown.rend(); ++word)
            named += (named.empty() ? "" : " ") + *word;
        return usage_error("unknown option " + named);
    }
    if (words.help) return {std::nullopt, HELP, false, 0};
    if (words.version) return {std::nullopt, VERSION_TEXT, false, 0};

    std::string problem;
    if (!read_column(words.x, options.x, problem)) return usage_error("-x: " + problem);
    if (!read_column(words.y, options.y, problem)) return usage_error("-y: " + problem);
    if (app.count("-g") != 0) {
        options.group.emplace();
        if (!read_column(words.group, *options.group, problem))
            return usage_error("-g: " + problem);
    }
    if (words.header && words.no_header)
        return usage_error("--header and --no-header say opposite things");
    if (words.header) options.header = HeaderChoice::present;
    if (words.no_header) {
        options.header = HeaderChoice::absent;
        for (const ColumnChoice* column :
             {&options.x, &options.y, options.group ? &*options.group : nullptr}) {
            if (column != nullptr && column->number == 0) {
                return usage_error("column \"" + column->name +
                                   "\" is chosen by name, but --no-header says there is no "
                                   "header");
            }
        }
    }
    options.threads = std::min(platform::processor_count(), MOST_THREADS);
    if (app.count("--threads") != 0 && !read_threads(words.threads, options.threads)) {
        return usage_error("--threads: " + words.threads + " is not a number from 1 to " +
                           std::to_string(MOST_THREADS));
    }
    if (!read_format(words.format, options.format)) {
        return usage_error("--format: " + words.format + " is not " + format_list(" or "));
    }
    if (options.inputs.empty()) options.inputs.push_back("-");
    if (app.count("--plot") != 0) {
        if (options.plot.empty()) return usage_error("--plot: an empty file name");
        if (!names_a_picture(options.plot)) {
            return usage_error("--plot: " + options.plot +
                               " does not end in .svg; the picture is written as SVG");
        }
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
