// Runtime: all state of a run that the input/output layer keeps (the streams it was given,
// the unit table with the console, the running statement's failure state, the command line
// for blank file names). One object, passed explicitly and made afresh for every run, so that
// runs in one process share nothing, and a test or another program can build one on streams
// of its own.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/byte_stream.h"
#include "runtime/vocabulary/statement_types.h"
#include "runtime/vocabulary/unit.h"

namespace linefit {

inline constexpr int UNIT_SLOTS = 20;

// The run's standard streams, owned by whoever started the run. Standard error carries only
// the failure reports.
struct Streams {
    platform::ByteStream* input = nullptr;
    platform::ByteStream* output = nullptr;
    platform::ByteStream* error = nullptr;
};

// The memory of a numbered slot's Unit, left as it is until a unit is connected there: a run
// writes to the pages of the units it connects and no others. (Made on the stack, twenty
// Units made up front would touch some fifty kilobytes, which costs a short run more than
// its data file's reading of its first numbers.)
struct UnitRoom {
    UnitRoom() {}  // holds no Unit yet
    union {
        Unit unit;
    };
};

struct UnitSlot {
    bool connected = false;
    std::int16_t number = 0;
    Unit* unit = nullptr;  // the slot's room; a Unit lives there while the slot is connected
};

// A regular file opened by name is read from the system in blocks of this size once it has
// shown itself that long, rather than in its unit's 1024-byte blocks: 50 MB of bad values take
// 1,560 reads instead of 48,831, and their system time falls from 0.03-0.05 s to under 0.01 s.
// Blocks of 64 or 128 KiB gain nothing measurable over 32 KiB and touch more pages; a data file
// of 1000 points (some 25 KB) stays below one block and is read exactly as before.
inline constexpr std::size_t READ_AHEAD_BLOCK = 32 * 1024;

// The run's read-ahead (platform/read_ahead_stream.h): one stream, lent to a unit that opens
// a regular file by name and given back when that unit is released, and its block (the unit
// table's read_ahead_block). The dialogue reads one data file at a time; a file opened while
// the read-ahead is lent is read straight from the system.
struct ReadAhead {
    // The blocks' size, at most READ_AHEAD_BLOCK; 0 reads every file straight. Tests and fuzz
    // targets make it small, so that short files cross its boundaries, or 0, to compare.
    std::size_t block_size = READ_AHEAD_BLOCK;
    platform::ReadAheadStream stream;
};

// Slot 0, the console, is one Unit when standard input and output are both terminals and
// two (one per direction) otherwise. The numbered slots' Units live in rooms apart from the
// slots themselves, so that looking for a slot reads one small array.
//
// What a run writes lies together at the start: the rooms are written only for the units a
// run connects, the first room first, and the read-ahead block only once a file has shown
// itself longer than a block, so both come last, the block after the rooms, and a run on a
// short file touches none of their other pages.
struct UnitTable {
    UnitTable() {
        for (std::size_t i = 0; i < slots.size(); ++i)
            slots[i].unit = &rooms[i].unit;
    }
    UnitTable(const UnitTable&) = delete;  // its slots point into its own rooms
    UnitTable& operator=(const UnitTable&) = delete;

    bool shared_console = false;
    Unit console_input;
    Unit console_output;  // unused while shared_console is set
    std::array<UnitSlot, UNIT_SLOTS> slots;
    ReadAhead read_ahead;
    std::array<UnitRoom, UNIT_SLOTS> rooms;
    InputBytes<READ_AHEAD_BLOCK> read_ahead_block;

    Unit& console_for_input() { return console_input; }
    Unit& console_for_output() { return shared_console ? console_input : console_output; }
};

// The failure state of the running statement, set when the statement begins.
struct StatementState {
    StatementKind kind = StatementKind::none;
    Unit* unit = nullptr;  // none until the statement has looked its unit up
    ReadFlags flags{};
    // For an OPEN statement, the trimmed name being opened (the name a report shows).
    std::array<char, UNIT_NAME_CAPACITY> open_name{};
    int open_name_length = 0;
};

// The unit table comes last: the pages of its untouched rooms and read-ahead block then end
// the object, and what every run writes lies together at its start.
struct Runtime {
    Streams streams;
    StatementState statement;
    std::span<const char* const> arguments;  // command-line arguments, program name excluded
    int arguments_used = 0;
    UnitTable units;
};

}  // namespace linefit
