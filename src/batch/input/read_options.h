// ReadOptions: what the command line says of how an input is read: the columns chosen, the
// decimal mark, and what a skipped line does (a warning, none with quiet, or the end of the
// input with strict).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace linefit::batch {

// A column chosen by its number (from 1) or by its name in the header.
struct ColumnChoice {
    std::uint64_t number = 0;  // 0 when chosen by name
    std::string name;
};

// Whether an input's first line with fields is its header: decided from that line (the
// default), or said by --header or --no-header.
enum class HeaderChoice : std::uint8_t { detect, present, absent };

struct ReadOptions {
    ColumnChoice x{1, {}};
    ColumnChoice y{2, {}};
    std::optional<ColumnChoice> group;
    HeaderChoice header = HeaderChoice::detect;
    bool strict = false;
    bool decimal_comma = false;
    bool quiet = false;
};

}  // namespace linefit::batch
