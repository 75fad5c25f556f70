// Fuzz target: linefit-batch's command line. The input is an argument vector, its words
// separated by NUL bytes (the program's name first, as the system gives it).
//
// Checked: every vector ends in options to run with, or in a text with a status the program
// documents: --help or --version on standard output with status 0, or one usage error on
// standard error with status 2 that says what is wrong and where the help is. Nothing throws.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "batch/options.h"

namespace {

using namespace linefit::batch;

std::vector<std::string> words_of(std::string_view input) {
    std::vector<std::string> words{"linefit-batch"};
    while (!input.empty()) {
        const std::size_t end = std::min(input.find('\0'), input.size());
        words.emplace_back(input.substr(0, end));
        input.remove_prefix(std::min(end + 1, input.size()));
    }
    return words;
}

void check(const CommandLine& line) {
    if (line.options) {
        if (line.status != 0 || line.text_is_error || !line.text.empty()) std::abort();
        const BatchOptions& options = *line.options;
        if (options.inputs.empty()) std::abort();
        if (options.threads < 1 || options.threads > 64) std::abort();
        if (options.x.number == 0 && options.x.name.empty()) std::abort();
        if (options.y.number == 0 && options.y.name.empty()) std::abort();
        return;
    }
    if (line.text.empty() || line.text.back() != '\n') std::abort();
    if (!line.text_is_error) {
        if (line.status != 0) std::abort();
        return;
    }
    constexpr std::string_view PREFIX = "linefit-batch: ";
    constexpr std::string_view HINT = " (see linefit-batch --help)\n";
    if (line.status != EXIT_USAGE) std::abort();
    if (!line.text.starts_with(PREFIX) || !line.text.ends_with(HINT)) std::abort();
    if (line.text.size() == PREFIX.size() + HINT.size()) std::abort();  // says nothing
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> words =
        words_of(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    argv.push_back(nullptr);
    check(read_command_line(static_cast<int>(words.size()), argv.data()));
    return 0;
}
