// The command line: options in their usual spellings, columns by number or name, and usage
// errors with a short message and status 2.
#include "batch/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace linefit::batch {
namespace {

CommandLine read(std::vector<std::string> words) {
    words.insert(words.begin(), "linefit-batch");
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    return read_command_line(static_cast<int>(argv.size()), argv.data());
}

TEST(Options, Defaults) {
    const CommandLine line = read({});
    ASSERT_TRUE(line.options);
    EXPECT_EQ(line.options->x.number, 1u);
    EXPECT_EQ(line.options->y.number, 2u);
    EXPECT_FALSE(line.options->group);
    EXPECT_EQ(line.options->format, OutputFormat::text);
    EXPECT_FALSE(line.options->strict || line.options->decimal_comma || line.options->quiet);
    EXPECT_EQ(line.options->inputs, std::vector<std::string>{"-"});
}

TEST(Options, EveryOption) {
    const CommandLine line = read({"-x", "3", "-ytemp", "-g", "site", "--format=csv", "--strict",
                                   "--decimal-comma", "--quiet", "a.csv", "-", "--", "-b.csv"});
    ASSERT_TRUE(line.options) << line.text;
    const BatchOptions& options = *line.options;
    EXPECT_EQ(options.x.number, 3u);
    EXPECT_EQ(options.y.number, 0u);
    EXPECT_EQ(options.y.name, "temp");
    ASSERT_TRUE(options.group);
    EXPECT_EQ(options.group->name, "site");
    EXPECT_EQ(options.format, OutputFormat::csv);
    EXPECT_TRUE(options.strict && options.decimal_comma && options.quiet);
    EXPECT_EQ(options.inputs, (std::vector<std::string>{"a.csv", "-", "-b.csv"}));
    EXPECT_EQ(options.plot, "");
    EXPECT_EQ(read({"--plot", "fit.svg", "a.csv"}).options->plot, "fit.svg");
    EXPECT_EQ(read({"--plot", "-", "a.csv"}).options->plot, "-");  // standard output
    // The picture's sample is chosen by line numbers counted from the input's start.
    EXPECT_EQ(read({"--plot", "fit.svg", "--threads", "4", "a.csv"}).options->threads, 1u);
    for (const auto& [word, format] : {std::pair{"text", OutputFormat::text},
                                       {"csv", OutputFormat::csv},
                                       {"tsv", OutputFormat::tsv},
                                       {"json", OutputFormat::json}}) {
        EXPECT_EQ(read({"--format", word}).options->format, format) << word;
    }
}

TEST(Options, HelpAndVersion) {
    for (const char* help : {"--help", "-h"}) {
        const CommandLine line = read({help});
        EXPECT_FALSE(line.options);
        EXPECT_EQ(line.text, help_text());
        EXPECT_EQ(line.status, 0);
        EXPECT_FALSE(line.text_is_error);
    }
    const std::string version = read({"--version"}).text;
    EXPECT_EQ(version.rfind("linefit-batch ", 0), 0u) << version;
    EXPECT_EQ(version.back(), '\n');
}

// The spellings of the options the help gives a line to: the word that starts a line indented
// less than a description ("  -x COL", "      --format=FORMAT"), up to a blank or '='.
std::set<std::string> help_spellings() {
    std::set<std::string> spellings;
    std::istringstream help(help_text());
    for (std::string line; std::getline(help, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || start == 0 || start > 6 || line[start] != '-') continue;
        spellings.insert(line.substr(start, line.find_first_of(" =", start) - start));
    }
    return spellings;
}

// The help and the parser name the same options: each option has a line in the help under one
// of its spellings, and each line names an option the parser takes.
TEST(Options, TheHelpHasALineForEachOptionAndNoOther) {
    const std::set<std::string> in_help = help_spellings();
    ASSERT_FALSE(in_help.empty());
    std::set<std::string> taken;
    for (const std::vector<std::string>& spellings : parser_shape().options) {
        EXPECT_TRUE(std::any_of(spellings.begin(), spellings.end(),
                                [&](const std::string& name) { return in_help.count(name); }))
            << spellings.front() << " has no line in the help";
        taken.insert(spellings.begin(), spellings.end());
    }
    for (const std::string& name : in_help)
        EXPECT_TRUE(taken.count(name)) << "the help names " << name << ", which is no option";
}

// An option given more than once takes its last value, as GNU tools do; flags may repeat.
TEST(Options, TheLastOfARepeatedOptionCounts) {
    const CommandLine line =
        read({"-x", "1", "-x", "3", "-y", "a", "-yb", "-g", "a", "-g", "c", "--format", "json",
              "--format=tsv", "--threads", "2", "--threads=5", "--quiet", "--quiet"});
    ASSERT_TRUE(line.options) << line.text;
    EXPECT_EQ(line.options->x.number, 3u);
    EXPECT_EQ(line.options->y.name, "b");
    EXPECT_EQ(line.options->group->name, "c");
    EXPECT_EQ(line.options->format, OutputFormat::tsv);
    EXPECT_EQ(line.options->threads, 5u);
    EXPECT_TRUE(line.options->quiet);
    EXPECT_EQ(read({"--plot", "a.svg", "--plot=b.svg"}).options->plot, "b.svg");
    // Only the last value is checked: a bad one before it is gone.
    EXPECT_EQ(read({"--format", "xml", "--format", "csv"}).options->format, OutputFormat::csv);
    EXPECT_EQ(read({"-x", "1", "-x", "0"}).text,
              "linefit-batch: -x: columns are numbered from 1 (see linefit-batch --help)\n");
}

TEST(Options, HeaderOrNoHeader) {
    EXPECT_EQ(read({"a.csv"}).options->header, HeaderChoice::detect);
    EXPECT_EQ(read({"--header", "a.csv"}).options->header, HeaderChoice::present);
    EXPECT_EQ(read({"--no-header", "-x", "3"}).options->header, HeaderChoice::absent);
}

// Options start with '-' on every system: a word that starts with '/' is a file name, also
// where the parser would by default take it for an option (on Windows).
TEST(Options, AWordThatStartsWithASlashIsAFile) {
    EXPECT_FALSE(parser_shape().slash_options);
    const CommandLine line = read({"/x", "/format:csv", "/data/x.csv"});
    ASSERT_TRUE(line.options) << line.text;
    EXPECT_EQ(line.options->inputs, (std::vector<std::string>{"/x", "/format:csv", "/data/x.csv"}));
    EXPECT_EQ(line.options->x.number, 1u);
    EXPECT_EQ(line.options->format, OutputFormat::text);
}

struct UsageCase {
    std::vector<std::string> words;
    const char* message;
};

TEST(Options, UsageErrors) {
    const UsageCase cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"-q"}, "unknown option -q"},
        {{"-x"}, "-x needs a value"},
        {{"--format"}, "--format needs a value"},
        {{"--format", "xml"}, "--format: xml is not text, csv, tsv or json"},
        {{"-x", "0"}, "-x: columns are numbered from 1"},
        {{"-y", ""}, "-y: an empty column name"},
        {{"-g", "99999999999999999999999"}, "-g: column 99999999999999999999999 is too large"},
        {{"--format="}, "--format needs a value"},
        {{"-hx"}, "-x needs a value"},
        {{"--quiet", "--frobnicate", "a.csv", "-q"}, "unknown option -q --frobnicate"},
        {{"--plot"}, "--plot needs a value"},
        {{"--plot", ""}, "--plot: an empty file name"},
        {{"--plot", "p.svg", "a.csv", "b.csv"}, "--plot draws one input, not several"},
        {{"--plot", "p.svg", "-g", "site", "a.csv"},
         "--plot draws one fit; it does not go with -g"},
        {{"--plot", "p.svg", "--sums", "a.csv"},
         "--plot draws the points it reads; it does not go with --sums or --merge"},
        {{"--plot", "p.svg", "--merge", "a.sums"},
         "--plot draws the points it reads; it does not go with --sums or --merge"},
        {{"--header", "--no-header"}, "--header and --no-header say opposite things"},
        {{"--no-header", "-y", "speed"},
         "column \"speed\" is chosen by name, but --no-header says there is no header"},
        {{"--plot", "p.png", "a.csv"},
         "--plot: p.png does not end in .svg; the picture is written as SVG"},
    };
    for (const UsageCase& c : cases) {
        const CommandLine line = read(c.words);
        EXPECT_FALSE(line.options) << c.message;
        EXPECT_TRUE(line.text_is_error);
        EXPECT_EQ(line.status, EXIT_USAGE);
        EXPECT_EQ(line.text,
                  std::string("linefit-batch: ") + c.message + " (see linefit-batch --help)\n");
    }
}

}  // namespace
}  // namespace linefit::batch
