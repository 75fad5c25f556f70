// Input records: refills from the system and the moves from record to record.
#include "runtime/records/input_records.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/system.h"
#include "runtime/records/output_records.h"
#include "runtime/vocabulary/io_failure.h"

namespace linefit {

namespace {

constexpr bool is_filler(unsigned char c) {
    return c == CONTROL_Z || c == 0;
}

// Where the unit's input comes from: the stream it was connected to (standard input for the
// console).
platform::ByteStream& input_stream(Unit& unit) {
    return unit.connection.stream();
}

// Terminal input: the system delivers one typed line per read, with its line end. A read that
// delivers nothing is the end of the input (the end-of-input key at the start of a line); a
// line delivered without LF (that key pressed after some characters) reads as if LF followed.
IoFailure refill_from_terminal(Unit& unit) {
    const platform::Transfer got = input_stream(unit).read(
        unit.input.buffer.data(), static_cast<std::size_t>(unit.window_size()));
    if (got.error != platform::SystemError::none) {
        unit.input.at_end_of_file = true;
        unit.input.input_refused = true;
        return raise_io_failure(IoFailure::read_failed);
    }
    int length = static_cast<int>(got.count);
    if (length == 0) {
        unit.input.at_end_of_file = true;
        return raise_io_failure(IoFailure::unexpected_end_of_file);
    }
    if (unit.input.buffer[static_cast<std::size_t>(length - 1)] != LINE_FEED) {
        if (length == unit.window_size()) {
            // The line goes on past what the console takes. All of it is refused: its rest is
            // read and dropped, or it would be the next line read, or a command for the shell
            // once the run ends.
            input_stream(unit).discard_rest_of_line();
            return raise_io_failure(IoFailure::line_too_long);
        }
        unit.input.buffer[static_cast<std::size_t>(length++)] = LINE_FEED;
    }
    // The characters before the line end (an LF, or a CR LF).
    int content = length - 1;
    if (content > 0 &&
        unit.input.buffer[static_cast<std::size_t>(content - 1)] == CARRIAGE_RETURN) {
        --content;
    }
    if (content > TERMINAL_LINE_LIMIT) return raise_io_failure(IoFailure::line_too_long);
    // A typed line whose last character is Ctrl+Z is the end of the input, whatever precedes it.
    if (content > 0 && unit.input.buffer[static_cast<std::size_t>(content - 1)] == CONTROL_Z) {
        unit.input.at_end_of_file = true;
        return raise_io_failure(IoFailure::unexpected_end_of_file);
    }
    unit.input.filled_length = length;
    return IoFailure::none;
}

void hold_filler(HeldFiller& held, const unsigned char* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        const unsigned char c = bytes[i];
        if (held.runs > 0 && held.byte[static_cast<std::size_t>(held.runs - 1)] == c) {
            ++held.count[static_cast<std::size_t>(held.runs - 1)];
        } else if (held.runs < HeldFiller::RUNS) {
            held.byte[static_cast<std::size_t>(held.runs)] = c;
            held.count[static_cast<std::size_t>(held.runs)] = 1;
            ++held.runs;
        } else {
            // A run that alternates more often than the table holds: the rest of it counts
            // as its last byte. Only its length can matter to a reader by then, since no value
            // or field is that long.
            ++held.count[static_cast<std::size_t>(held.runs - 1)];
        }
    }
}

// Hands out the next stretch of released filler; false once all of it is handed out.
bool release_filler(Unit& unit) {
    HeldFiller& held = unit.input.held_filler;
    int filled = 0;
    while (filled < unit.window_size() && held.next_run < held.runs) {
        const auto run = static_cast<std::size_t>(held.next_run);
        const std::uint64_t room = static_cast<std::uint64_t>(unit.window_size() - filled);
        const int take = static_cast<int>(std::min(room, held.count[run]));
        std::memset(unit.input.buffer.data() + filled, held.byte[run],
                    static_cast<std::size_t>(take));
        filled += take;
        held.count[run] -= static_cast<std::uint64_t>(take);
        if (held.count[run] == 0) ++held.next_run;
    }
    if (filled == 0) {
        held = HeldFiller{};
        return false;
    }
    unit.input.filled_length = filled;
    unit.input.input_ends_line = false;
    return true;
}

// The input has run out. Held filler reached the physical end and is never seen; a last line
// without a line end is completed by an LF; otherwise this is the end of the file.
IoFailure end_of_input(Unit& unit) {
    unit.input.held_filler = HeldFiller{};
    if (!unit.input.input_ends_line) {
        unit.input.buffer[0] = LINE_FEED;
        unit.input.filled_length = 1;
        unit.input.input_ends_line = true;
        return IoFailure::none;
    }
    unit.input.at_end_of_file = true;
    return raise_io_failure(IoFailure::unexpected_end_of_file);
}

// The UTF-8 byte-order mark, which some programs write at the start of a text file.
constexpr std::array<unsigned char, 3> BYTE_ORDER_MARK{0xEF, 0xBB, 0xBF};

// The first block of a data file, length bytes: a byte-order mark at its very start is not
// data and is dropped; anywhere else the same bytes are ordinary characters. A pipe may hand
// over the first bytes in pieces, so while the bytes so far begin the mark, more are read
// until it is complete or disproved; a read that ends or fails there leaves the bytes as they
// came, and the next refill asks the system again. Returns the block's length after the mark.
int skip_byte_order_mark(Unit& unit, int length) {
    unit.input.at_start_of_input = false;
    unsigned char* const block = unit.input.buffer.data();
    const int mark = static_cast<int>(BYTE_ORDER_MARK.size());
    while (length < mark && std::equal(block, block + length, BYTE_ORDER_MARK.begin())) {
        const platform::Transfer more = input_stream(unit).read(
            block + length, static_cast<std::size_t>(unit.window_size() - length));
        if (more.error != platform::SystemError::none || more.count == 0) return length;
        length += static_cast<int>(more.count);
    }
    if (length < mark || !std::equal(BYTE_ORDER_MARK.begin(), BYTE_ORDER_MARK.end(), block)) {
        return length;
    }
    std::memmove(block, block + mark, static_cast<std::size_t>(length - mark));
    return length - mark;
}

// Files, pipes and redirected console input: blocks of up to buffer_size bytes. Ctrl+Z and
// NUL bytes that end a block are held back rather than handed out, and the next block
// decides: more data after them makes them ordinary characters, the end of the input makes
// them vanish. Nothing is sought back, so this works on pipes, and a run longer than the
// buffer is followed through to whatever comes after it.
IoFailure refill_from_blocks(Unit& unit) {
    for (;;) {
        if (unit.input.held_filler.released && release_filler(unit)) return IoFailure::none;
        int length = 0;
        if (unit.input.later_length > 0) {
            std::memcpy(unit.input.buffer.data(), unit.input.later_block.data(),
                        static_cast<std::size_t>(unit.input.later_length));
            length = unit.input.later_length;
            unit.input.later_length = 0;
        } else {
            // A unit at end of file asks the system no more: a file whose reads keep failing
            // fails once and then reads as ended, so a reader that retries comes to an end.
            if (unit.input.at_end_of_file) {
                return raise_io_failure(IoFailure::unexpected_end_of_file);
            }
            const platform::Transfer got = input_stream(unit).read(
                unit.input.buffer.data(), static_cast<std::size_t>(unit.window_size()));
            if (got.error != platform::SystemError::none) {
                unit.input.at_end_of_file = true;
                unit.input.input_refused = true;
                unit.input.held_filler = HeldFiller{};
                return raise_io_failure(IoFailure::read_failed);
            }
            length = static_cast<int>(got.count);
            if (length == 0) return end_of_input(unit);
            if (unit.input.at_start_of_input && !unit.is_device()) {
                length = skip_byte_order_mark(unit, length);
                if (length == 0) continue;  // the mark alone so far
            }
        }
        int content = length;
        while (content > 0 && is_filler(unit.input.buffer[static_cast<std::size_t>(content - 1)])) {
            --content;
        }
        if (content == 0) {
            hold_filler(unit.input.held_filler, unit.input.buffer.data(), length);
            continue;
        }
        if (unit.input.held_filler.runs > 0) {
            // Data follows the held filler: hand that out first, this block after it.
            std::memcpy(unit.input.later_block.data(), unit.input.buffer.data(),
                        static_cast<std::size_t>(length));
            unit.input.later_length = length;
            unit.input.held_filler.released = true;
            continue;
        }
        hold_filler(unit.input.held_filler, unit.input.buffer.data() + content, length - content);
        unit.input.filled_length = content;
        unit.input.input_ends_line =
            unit.input.buffer[static_cast<std::size_t>(content - 1)] == LINE_FEED;
        return IoFailure::none;
    }
}

bool reads_typed_lines(const Unit& unit) {
    return unit.is_device() && unit.connection.terminal_input;
}

}  // namespace

void start_read_after_write(Runtime& rt, Unit& unit) {
    prepare_console_read(rt, unit);
    unit.input.filled_length = 0;
    unit.input.read_position = 0;
}

IoFailure refill_buffer(Unit& unit) {
    unit.input.filled_length = 0;
    unit.input.read_position = 0;
    // A unit whose read the system refused reads as ended from then on. A device forgets its
    // end of file after every failure, so without this a reader that retries after an error
    // (the loading loop) would ask the system again and again, and be refused every time:
    // unit 1 on the printer or error stream when that stream is a file opened for writing.
    if (unit.input.input_refused) {
        unit.input.at_end_of_file = true;
        return raise_io_failure(IoFailure::unexpected_end_of_file);
    }
    return reads_typed_lines(unit) ? refill_from_terminal(unit) : refill_from_blocks(unit);
}

IoFailure skip_to_next_record(Unit& unit) {
    if (reads_typed_lines(unit)) {
        if (unit.input.read_position == 0 && unit.input.filled_length == 0) {
            // Nothing taken yet: the statement still consumes one typed line.
            LINEFIT_FORWARD_FAILURE(refill_buffer(unit));
        }
        unit.input.filled_length = 0;
        unit.input.read_position = 0;
    } else {
        for (;;) {
            const unsigned char* from = unit.input.buffer.data() + unit.input.read_position;
            const auto* line_feed = static_cast<const unsigned char*>(std::memchr(
                from, LINE_FEED,
                static_cast<std::size_t>(unit.input.filled_length - unit.input.read_position)));
            if (line_feed != nullptr) {
                unit.input.read_position =
                    static_cast<int>(line_feed - unit.input.buffer.data()) + 1;
                break;
            }
            unit.input.read_position = unit.input.filled_length;
            LINEFIT_FORWARD_FAILURE(refill_buffer(unit));
        }
    }
    if (unit.is_device()) finish_console_read(unit);
    return IoFailure::none;
}

}  // namespace linefit
