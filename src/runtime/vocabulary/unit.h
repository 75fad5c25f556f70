// Unit: the state of one connection of a unit number to the console, a device or a named
// file, in three parts, each with one owner: the connection (the unit table), the input
// window (input records) and the output record (output records).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/byte_stream.h"
#include "platform/handle_stream.h"
#include "platform/read_ahead_stream.h"
#include "platform/system.h"

namespace linefit {

inline constexpr int CONSOLE_BUFFER_SIZE = 132;  // typed lines and output records alike
inline constexpr int FILE_BUFFER_SIZE = 1024;    // the default block size of a disk file
static_assert(CONSOLE_BUFFER_SIZE <= FILE_BUFFER_SIZE, "one input buffer holds either window");
// The most characters of a name: a unit's name, the name an OPEN statement looks at, and a
// reply to the request for a file name; the longest name the system is asked to open.
inline constexpr int UNIT_NAME_CAPACITY = static_cast<int>(platform::LONGEST_NAME);

enum class UnitKind : std::uint8_t { device, sequential_file };

// What the screen line owes after the last output record: nothing (the cursor is at the
// start of a line), its line end (written by the next record, read or end of the run), or
// nothing yet because the next record continues it (a prompt left open for its reply).
enum class LineState : std::uint8_t { at_line_start, line_end_owed, line_continued };

// Input bytes in a fixed array that is not cleared when its unit is made: only the part that
// a refill filled is ever read. (Clearing every unit's two blocks would cost a run more than
// its whole reading of a small file.)
template <std::size_t N>
struct InputBytes : std::array<unsigned char, N> {
    InputBytes() {}  // leaves the bytes as they are
};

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

// What a unit is connected to. Set when the unit is connected (runtime/units/unit_table.cpp)
// and not changed while it stays connected. The unit reads and writes through a stream it was
// given (a standard stream, or a source its connector supplied), or else through the file the
// system opened for it, which CLOSE gives back: through the run's read-ahead when that file is
// a regular one and the read-ahead was free, straight otherwise.
struct Connection {
    std::array<char, UNIT_NAME_CAPACITY> name{};
    int name_length = 0;
    platform::ByteStream* given = nullptr;
    platform::HandleStream opened;
    platform::ReadAheadStream* read_ahead = nullptr;  // lent to this unit, reading `opened`
    UnitKind kind = UnitKind::device;
    bool stands_for_console = false;  // opened on the console's name: statements use the console
    bool terminal_input = false;      // input is a terminal delivering one typed line per refill

    platform::ByteStream& stream() {
        if (given != nullptr) return *given;
        if (read_ahead != nullptr) return *read_ahead;
        return opened;
    }
    bool owns_opened() const { return given == nullptr && opened.handle() != platform::NO_HANDLE; }
};

// The window onto the unit's input: a block or typed line of it, and where reading stands.
// Changed only by the input records (runtime/records/input_records.cpp).
struct InputWindow {
    InputBytes<FILE_BUFFER_SIZE> buffer;
    int filled_length = 0;
    int read_position = 0;
    bool at_end_of_file = false;
    bool input_refused = false;     // the system refused a read: it is not asked again
    bool input_ends_line = true;    // the last byte handed out by a refill was LF (or none yet)
    bool at_start_of_input = true;  // nothing read yet: a file's byte-order mark may come
    HeldFiller held_filler;
    InputBytes<FILE_BUFFER_SIZE> later_block;  // read past held filler
    int later_length = 0;
};

// The output record being built and what the screen line owes. Changed only by the output
// records (runtime/records/output_records.cpp).
struct OutputRecord {
    std::array<char, CONSOLE_BUFFER_SIZE> record{};
    int record_fill = 0;
    LineState line_state = LineState::at_line_start;
    bool line_control_applied = false;
};

// Every buffer is a fixed array inside the Unit, so no memory is obtained per statement.
struct Unit {
    Connection connection;
    InputWindow input;
    OutputRecord output;

    std::string_view unit_name() const {
        return {connection.name.data(), static_cast<std::size_t>(connection.name_length)};
    }
    bool is_device() const { return connection.kind == UnitKind::device; }
    // How much of the input buffer one refill may fill: a device's line, a file's block.
    int window_size() const { return is_device() ? CONSOLE_BUFFER_SIZE : FILE_BUFFER_SIZE; }
    bool output_pending() const { return output.line_state != LineState::at_line_start; }
};

}  // namespace linefit
