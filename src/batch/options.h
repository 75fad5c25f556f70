// The batch program's command line: linefit-batch [OPTION]... [FILE]..., read by CLI11 into
// BatchOptions, or into the text that --help, --version or a usage error asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace linefit::batch {

// A column chosen by its number (from 1) or by its name in the header.
struct ColumnChoice {
    std::uint64_t number = 0;  // 0 when chosen by name
    std::string name;
};

enum class OutputFormat : std::uint8_t { text, csv, tsv, json };

struct BatchOptions {
    ColumnChoice x{1, {}};
    ColumnChoice y{2, {}};
    std::optional<ColumnChoice> group;
    OutputFormat format = OutputFormat::text;
    bool strict = false;
    bool decimal_comma = false;
    bool quiet = false;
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

}  // namespace linefit::batch
