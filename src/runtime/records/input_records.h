// Input records: the characters of a unit's current record, one at a time, for the value
// readers; where a record's content ends (its first CR or LF), the move to the next record,
// refills from a file, a pipe or a terminal, and the end of the input. Every operation that
// may need input returns the failure it raised (end of file, read_failed, line_too_long), to
// be passed up untouched to the statement frame.
#pragma once

#include <algorithm>
#include <array>

#include "runtime/vocabulary/io_failure.h"
#include "runtime/vocabulary/runtime.h"

namespace linefit {

inline constexpr unsigned char LINE_FEED = 10;
inline constexpr unsigned char CARRIAGE_RETURN = 13;
inline constexpr unsigned char CONTROL_Z = 26;
// A typed line may hold this many characters before its line end: the console buffer less
// the two bytes of a CR LF.
inline constexpr int TERMINAL_LINE_LIMIT = CONSOLE_BUFFER_SIZE - 2;

constexpr bool ends_record_content(unsigned char c) {
    return c == CARRIAGE_RETURN || c == LINE_FEED;
}

// First step of every read statement. On a device that owes the screen something after a
// write (a shared console), the owed line end is settled and the buffer emptied, so the read
// starts with a freshly typed line.
void start_read(Runtime& rt, Unit& unit);

// A statement that failed gives up its input work: a device forgets an end of file, and the
// shared console drops the rest of the typed line, so the next read takes a fresh one.
void give_up_input(const Runtime& rt, Unit& unit);

// Obtains new input when the buffer is used up; leaves read_position at 0 and filled_length
// above 0, or raises end of file, read_failed or line_too_long. Used by next_char only.
IoFailure refill_buffer(Unit& unit);

// The next byte of the unit's input, refilling the buffer when it is used up.
inline IoFailure next_char(Unit& unit, unsigned char& c) {
    if (unit.input.read_position == unit.input.filled_length) {
        LINEFIT_FORWARD_FAILURE(refill_buffer(unit));
    }
    c = unit.input.buffer[static_cast<std::size_t>(unit.input.read_position++)];
    return IoFailure::none;
}

// Hands out at once the characters that the window already holds before the first one marked
// in `stops` (or its end), at most `room` of them, into `into`; returns how many. Never asks
// the system for more: what next_char would hand out one by one, taken in one loop.
inline int take_chars_before(Unit& unit, const std::array<bool, 256>& stops, char* into, int room) {
    InputWindow& window = unit.input;
    const unsigned char* const from = window.buffer.data() + window.read_position;
    const int limit = std::min(window.filled_length - window.read_position, room);
    int taken = 0;
    for (; taken < limit && !stops[from[taken]]; ++taken)
        into[taken] = static_cast<char>(from[taken]);
    window.read_position += taken;
    return taken;
}

// Steps back over the byte next_char has just handed out.
inline void unread_char(Unit& unit) {
    if (unit.input.read_position > 0) --unit.input.read_position;
}

// Moves the unit to the start of the next record, skipping what is left of the current one.
// A terminal line is always consumed whole, and a read statement takes at least one line.
// On a device it also tells the console that the user's line end moved the cursor.
IoFailure next_record(Unit& unit);

}  // namespace linefit
