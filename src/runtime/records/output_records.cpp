// Output records and line control.
#include "runtime/records/output_records.h"

#include <algorithm>
#include <string_view>

#include "runtime/vocabulary/io_failure.h"

namespace linefit {

namespace {

constexpr std::string_view LINE_END = "\r\n";

// The bytes written ahead of a record for its line-control character c. "1" starts a new
// page as the screen understands it (line end, form feed, then back over it with a blank),
// "+" returns to overwrite the line, "0" leaves an empty line, anything else ends the owed
// line; with nothing owed, only "1", "+" and "0" write anything.
std::string_view line_control_bytes(char c, LineState state) {
    const bool owed = state == LineState::line_end_owed;
    switch (c) {
        case '1':
            return "\r\n\f\b \r";
        case '+':
            return "\r";
        case '0':
            return owed ? "\r\n\r\n" : "\r\n";
        default:
            return owed ? "\r\n" : "";
    }
}

// One direct write. Standard output that is full raises disk_full, one that refuses the
// write raises write_denied; any other shortfall, a partial write or a reader that has gone
// away among them, is let pass.
IoFailure write_checked(platform::ByteStream& sink, std::string_view bytes) {
    if (bytes.empty()) return IoFailure::none;
    const platform::Transfer put = sink.write(bytes.data(), bytes.size());
    if (put.count == 0 && put.error == platform::SystemError::device_full) {
        return raise_io_failure(IoFailure::disk_full);
    }
    if (put.count == 0 && put.error == platform::SystemError::access_denied) {
        return raise_io_failure(IoFailure::write_denied);
    }
    return IoFailure::none;
}

// Delivers record[0, n) as a piece: the first piece of a record that does not continue an
// open line gives up its first character to line control.
IoFailure deliver_piece(Unit& unit, platform::ByteStream& sink, int n) {
    std::string_view piece(unit.output.record.data(), static_cast<std::size_t>(n));
    if (!unit.output.line_control_applied && unit.output.line_state != LineState::line_continued &&
        n > 0) {
        const std::string_view control = line_control_bytes(piece.front(), unit.output.line_state);
        LINEFIT_FORWARD_FAILURE(write_checked(sink, control));
        piece.remove_prefix(1);
    }
    unit.output.line_control_applied = true;
    return write_checked(sink, piece);
}

// Places n copies of c, or n characters from chars, into the record.
IoFailure place(RecordWriter& writer, const char* chars, char c, int n) {
    Unit& unit = writer.unit;
    while (n > 0) {
        if (unit.output.record_fill == CONSOLE_BUFFER_SIZE) {
            LINEFIT_FORWARD_FAILURE(deliver_piece(unit, writer.sink, unit.output.record_fill));
            unit.output.record_fill = 0;
        }
        const int room = CONSOLE_BUFFER_SIZE - unit.output.record_fill;
        const int count = std::min(n, room);
        char* into = unit.output.record.data() + unit.output.record_fill;
        if (chars != nullptr) {
            std::copy_n(chars, count, into);
            chars += count;
        } else {
            std::fill_n(into, count, c);
        }
        unit.output.record_fill += count;
        n -= count;
    }
    return IoFailure::none;
}

bool is_console_unit(const Runtime& rt, const Unit& unit) {
    return &unit == &rt.units.console_input || &unit == &rt.units.console_output;
}

// Delivers what is left of a record being built, without a line end. Whatever standard output
// makes of it is not looked at: the run or the unit is ending.
void deliver_unfinished_record(const Runtime& rt, Unit& unit) {
    if (unit.output.record_fill == 0) return;
    (void)deliver_piece(unit, output_stream(rt, unit), unit.output.record_fill);
    drop_record(unit);
}

}  // namespace

platform::ByteStream& output_stream(const Runtime& rt, Unit& unit) {
    return is_console_unit(rt, unit) ? *rt.streams.output : unit.connection.stream();
}

RecordWriter start_record_writer(const Runtime& rt, Unit& unit, int pending_blanks) {
    drop_record(unit);
    return RecordWriter{unit, output_stream(rt, unit), pending_blanks, 0};
}

IoFailure put_chars(RecordWriter& writer, const char* chars, int n) {
    writer.record_length += writer.pending_blanks + n;
    LINEFIT_FORWARD_FAILURE(place(writer, nullptr, ' ', writer.pending_blanks));
    writer.pending_blanks = 0;
    return place(writer, chars, ' ', n);
}

IoFailure end_record(RecordWriter& writer, bool leave_line_continued) {
    Unit& unit = writer.unit;
    if (writer.record_length == 0) {
        // A record always has its line-control character, even when nothing was placed.
        LINEFIT_FORWARD_FAILURE(place(writer, nullptr, ' ', 1));
    }
    LINEFIT_FORWARD_FAILURE(deliver_piece(unit, writer.sink, unit.output.record_fill));
    unit.output.record_fill = 0;
    unit.output.line_state =
        leave_line_continued ? LineState::line_continued : LineState::line_end_owed;
    unit.output.line_control_applied = false;
    writer.record_length = 0;
    return IoFailure::none;
}

void prepare_console_read(Runtime& rt, Unit& console) {
    if (console.output.line_state == LineState::line_end_owed) {
        (void)output_stream(rt, console).write(LINE_END.data(), LINE_END.size());
    } else if (console.output.line_state == LineState::line_continued) {
        console.output.line_state = LineState::line_end_owed;
    }
}

void finish_console_read(Unit& console) {
    console.output.line_state = LineState::at_line_start;
}

void end_console_line(Runtime& rt, Unit& console) {
    if (!console.output_pending()) return;
    deliver_unfinished_record(rt, console);
    (void)output_stream(rt, console).write(LINE_END.data(), LINE_END.size());
}

void settle_owed_line(Runtime& rt, Unit& unit) {
    if (!unit.output_pending()) return;
    if (unit.is_device()) {
        end_console_line(rt, unit);
    } else {
        deliver_unfinished_record(rt, unit);
    }
    unit.output.line_state = LineState::at_line_start;
}

}  // namespace linefit
