// Unit: the state of one connection of a unit number to the console, a device or a named
// file, with its input buffer (input records) and its output record buffer (output records).
// Every buffer is a fixed array inside the Unit, so no memory is obtained per statement.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/system.h"

namespace linefit {

inline constexpr int CONSOLE_BUFFER_SIZE = 132;  // typed lines and output records alike
inline constexpr int FILE_BUFFER_SIZE = 1024;    // the default block size of a disk file
inline constexpr int UNIT_NAME_CAPACITY = 81;

enum class UnitKind : std::uint8_t { device, sequential_file };
enum class AccessMode : std::uint8_t { read, write, read_write };
enum class LineState : std::uint8_t { at_line_start, line_open, line_continued };

// Ctrl+Z and NUL bytes met at the end of an input block, held back until it is known whether
// more input follows them (then they are handed out as ordinary characters) or not (then they
// are never seen). Kept as runs of equal bytes, so a run of any length costs no memory.
struct HeldFiller {
    static constexpr int RUNS = 32;
    std::array<unsigned char, RUNS> byte{};
    std::array<std::uint64_t, RUNS> count{};
    int runs = 0;
    int next_run = 0;       // the run handed out next, once released
    bool released = false;  // more input followed: the held bytes are ordinary characters
};

struct Unit {
    // Connection.
    std::array<char, UNIT_NAME_CAPACITY> name{};
    int name_length = 0;
    platform::Handle handle = platform::NO_HANDLE;
    bool owns_handle = false;  // the system opened it for this unit; CLOSE gives it back
    UnitKind kind = UnitKind::device;
    AccessMode mode = AccessMode::read_write;
    bool is_console = false;      // opened on the console's name: statements use the console
    bool terminal_input = false;  // input is a terminal delivering one typed line per refill

    // Input records: the window onto the unit's input.
    std::array<unsigned char, FILE_BUFFER_SIZE> buffer{};
    int buffer_size = CONSOLE_BUFFER_SIZE;
    int filled_length = 0;
    int read_position = 0;
    bool at_end_of_file = false;
    bool input_refused = false;   // the system refused a read: it is not asked again
    bool input_ends_line = true;  // the last byte handed out by a refill was LF (or none yet)
    HeldFiller held_filler;
    std::array<unsigned char, FILE_BUFFER_SIZE> later_block{};  // read past held filler
    int later_length = 0;

    // Output records: the record being built and what the screen line owes.
    std::array<char, CONSOLE_BUFFER_SIZE> record{};
    int record_fill = 0;
    LineState line_state = LineState::at_line_start;
    bool line_control_applied = false;

    std::string_view unit_name() const {
        return {name.data(), static_cast<std::size_t>(name_length)};
    }
    bool output_pending() const { return line_state != LineState::at_line_start; }
};

}  // namespace linefit
