// Output records and line control on the console.
#include "io/output_records.h"

#include "platform/system.h"

namespace linefit {

namespace {

constexpr char LINE_END[] = {'\r', '\n'};

}  // namespace

void prepare_console_read(Runtime& rt, Unit& console) {
    // Writing leaves the state at line_open, so a second call before finish_console_read writes
    // another line end.
    if (console.line_state == LineState::line_open) {
        (void)platform::write_bytes(rt.streams.output, LINE_END, sizeof LINE_END);
    } else if (console.line_state == LineState::line_continued) {
        // This read writes nothing, but the line now owes an end like one left by a finished
        // record.
        console.line_state = LineState::line_open;
    }
}

void finish_console_read(Unit& console) { console.line_state = LineState::at_line_start; }

void end_console_line(Runtime& rt, Unit& console) {
    // Both line_open and line_continued get the line end here.
    if (console.line_state == LineState::at_line_start) return;
    (void)platform::write_bytes(rt.streams.output, LINE_END, sizeof LINE_END);
}

}  // namespace linefit
