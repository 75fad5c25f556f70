// The command line: options in their usual spellings, columns by number or name, and usage
// errors with a short message and status 2.
#include "batch/options.h"

#include <gtest/gtest.h>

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

// Every option the help names is one the command line takes.
TEST(Options, TheHelpNamesOnlyRealOptions) {
    const std::pair<const char*, std::vector<std::string>> named[] = {
        {"-x COL", {"-x", "1"}},      {"-y COL", {"-y", "1"}},
        {"-g COL", {"-g", "1"}},      {"--format=FORMAT", {"--format=text"}},
        {"--strict", {"--strict"}},   {"--decimal-comma", {"--decimal-comma"}},
        {"--quiet", {"--quiet"}},     {"--help", {"--help"}},
        {"--version", {"--version"}},
    };
    for (const auto& [name, words] : named) {
        EXPECT_NE(help_text().find(name), std::string::npos) << name;
        EXPECT_EQ(read(words).status, 0) << name;
    }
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
        {{"-x", "1", "-x", "2"}, "-x given more than once"},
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
