// The program's two options, --help and --version. Each counts only as the one and only
// argument; every other command line belongs to the run, whose blank file names take its
// arguments as names, one that begins with "-" included.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace linefit {

// The text an option asks for, or nothing when the command line is the run's.
std::optional<std::string_view> option_answer(std::span<const char* const> arguments);

}  // namespace linefit
