// The batch program's command line: linefit-batch [OPTION]... [FILE]..., read by CLI11 into
// BatchOptions, or into the text that --help, --version or a usage error asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/input/read_options.h"
#include "batch/records/record_formats.h"

namespace linefit::batch {

// Everything the command line asks for: how each input is read (ReadOptions), and what the
// run makes of it.
struct BatchOptions : ReadOptions {
    OutputFormat format = OutputFormat::text;
    std::string plot;                 // --plot: the picture's file; empty for none
    unsigned threads = 1;             // a large regular file is read on this many threads
    bool sums = false;                // write the exact sums, not the figures
    bool merge = false;               // the inputs are exact sums to be merged
    bool classic = false;             // the dialogue's figures of each input beside the exact ones
    std::vector<std::string> inputs;  // "-" is standard input; none given reads it too
};

// What the command line asks for: a run with options, or a text to print and an exit status
// (--help and --version on standard output with status 0, a usage error on standard error
// with status 2).
struct CommandLine {
    std::optional<BatchOptions> options;
    std::string text;
    bool text_is_error = false;
    int status = 0;
};

inline constexpr int EXIT_USAGE = 2;

CommandLine read_command_line(int argc, const char* const* argv);

// The text of --help.
const std::string& help_text();

// How the command line's parser is built, for the tests to hold the help against: each
// option's spellings ("-h", "--help"), and whether a word that starts with '/' may be an
// option (it never is: options start with '-' on every system).
struct ParserShape {
    std::vector<std::vector<std::string>> options;
    bool slash_options = false;
};

ParserShape parser_shape();

}  // namespace linefit::batch
