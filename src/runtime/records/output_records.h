// Output records and line control: the record sink of every write statement. Characters are
// placed into the unit's fixed record buffer; a finished record, or each full 132-character
// piece of a longer one, is written at once with one direct write, preceded by the bytes its
// line-control character calls for. The line end of a record is owed, not written: the next
// record, the next console read or the end of the run writes it. The three console seams at
// the end of this header are where reads and the end of the run meet that owed line end.
#pragma once

#include <string_view>

#include "platform/byte_stream.h"
#include "runtime/vocabulary/io_failure.h"
#include "runtime/vocabulary/runtime.h"

namespace linefit {

// The state of one write statement's records.
struct RecordWriter {
    Unit& unit;
    platform::ByteStream& sink;  // where the unit's records go
    int pending_blanks = 0;      // blanks owed before the next characters placed
    int record_length = 0;       // characters placed in the current record, pieces included
};

// The stream a unit's output records are written to: standard output for the console unit
// (whichever Unit serves it), the unit's own stream otherwise.
platform::ByteStream& output_stream(const Runtime& rt, Unit& unit);

// Starts a write statement on unit: nothing placed yet, the record buffer empty.
RecordWriter start_record_writer(const Runtime& rt, Unit& unit, int pending_blanks);

// Places the owed blanks and then n characters into the current record, delivering the
// buffer as a piece whenever it is full and more is to come. Raises disk_full or
// write_denied when standard output refuses a piece.
IoFailure put_chars(RecordWriter& writer, const char* chars, int n);

// put_chars for the characters of a text.
inline IoFailure put_text(RecordWriter& writer, std::string_view text) {
    return put_chars(writer, text.data(), static_cast<int>(text.size()));
}

// Finishes the current record and delivers what is left of it. The line then stays open
// (line_end_owed), or, with leave_line_continued, is continued by the next record
// (line_continued). Raises like put_chars; the line state then keeps its old value.
IoFailure end_record(RecordWriter& writer, bool leave_line_continued = false);

// Before a console read takes input: a line end owed by a finished record is written now;
// a line left open by a prompt stays open, so the reply is typed after the prompt.
void prepare_console_read(Runtime& rt, Unit& console);

// A console read is done with an input record: the user's own line end moved the cursor.
void finish_console_read(Unit& console);

// At the end of the run, and before the prompt for a blank file name: deliver what is left
// of a record being built, then write the owed line end. The line state does not change.
// Nothing here can fail: what standard output refuses is not looked at.
void end_console_line(Runtime& rt, Unit& console);

// A unit is done with its line, at CLOSE and at the end of the run: a device delivers what is
// left of a record being built and writes the owed line end, a file delivers the rest of the
// record; then the line starts afresh. Nothing here can fail.
void settle_owed_line(Runtime& rt, Unit& unit);

// A statement that failed gives up the record it was building; the line state stays.
inline void drop_record(Unit& unit) {
    unit.output.record_fill = 0;
    unit.output.line_control_applied = false;
}

}  // namespace linefit
