// Input records: the characters of a unit's current record, one at a time, for the value
// readers; where a record's content ends (its first CR or LF), the move to the next record,
// refills from a file, a pipe or a terminal, and the end of the input. Every operation that
// may need input returns the failure it raised (end of file, read_failed, line_too_long), to
// be passed up untouched to the statement frame.
#pragma once

#include <cstddef>
#include <span>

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

// start_read for a device that owes the screen something after a write.
void start_read_after_write(Runtime& rt, Unit& unit);

// First step of every read statement. On a device that owes the screen something after a
// write (a shared console), the owed line end is settled and the buffer emptied, so the read
// starts with a freshly typed line. Inline: a file's reads pay one test for it.
inline void start_read(Runtime& rt, Unit& unit) {
    if (unit.is_device() && unit.output_pending()) start_read_after_write(rt, unit);
}

// A statement that failed gives up its input work: a device forgets an end of file, and the
// shared console drops the rest of the typed line, so the next read takes a fresh one. A
// file's input stays where the failure left it.
inline void give_up_input(const Runtime& rt, Unit& unit) {
    if (!unit.is_device()) return;
    unit.input.at_end_of_file = false;
    if (rt.units.shared_console && &unit == &rt.units.console_input) {
        unit.input.filled_length = 0;
        unit.input.read_position = 0;
    }
}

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

// The bytes the window holds from the reading position on: what next_char would hand out next,
// one by one, without asking the system for more. A reader that takes a run of them at once
// hands them out with take_buffered.
inline std::span<const unsigned char> buffered_input(const Unit& unit) {
    const InputWindow& window = unit.input;
    return {window.buffer.data() + window.read_position,
            static_cast<std::size_t>(window.filled_length - window.read_position)};
}

// Hands out the first `count` bytes of buffered_input at once.
inline void take_buffered(Unit& unit, int count) {
    unit.input.read_position += count;
}

// Steps back over the byte next_char has just handed out.
inline void unread_char(Unit& unit) {
    if (unit.input.read_position > 0) --unit.input.read_position;
}

// next_record's general way: any record, any unit.
IoFailure skip_to_next_record(Unit& unit);

// Moves the unit to the start of the next record, skipping what is left of the current one.
// A terminal line is always consumed whole, and a read statement takes at least one line.
// On a device it also tells the console that the user's line end moved the cursor. The usual
// case, a file whose LF or CR LF stands at the reading position within the window, is inline.
inline IoFailure next_record(Unit& unit) {
    InputWindow& window = unit.input;
    const auto at = static_cast<std::size_t>(window.read_position);
    if (!unit.is_device() && window.read_position < window.filled_length) {
        if (window.buffer[at] == LINE_FEED) {
            window.read_position += 1;
            return IoFailure::none;
        }
        if (window.buffer[at] == CARRIAGE_RETURN &&
            window.read_position + 1 < window.filled_length && window.buffer[at + 1] == LINE_FEED) {
            window.read_position += 2;
            return IoFailure::none;
        }
    }
    return skip_to_next_record(unit);
}

}  // namespace linefit
