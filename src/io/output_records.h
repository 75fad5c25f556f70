// Output records and line control on the console: the deferred line end, the line-control
// character of every record, and the seams that console reads and the end of the run call.
#pragma once

#include "runtime/runtime.h"

namespace linefit {

// Before a console read takes input: a line end owed by a finished record is written now;
// a line left open by a prompt stays open, so the reply is typed after the prompt.
void prepare_console_read(Runtime& rt, Unit& console);

// A console read is done with an input record: the user's own line end moved the cursor.
void finish_console_read(Unit& console);

// At the end of the run, and before the prompt for a blank file name: deliver what is left
// of a record being built, then write the owed line end. The line state does not change.
void end_console_line(Runtime& rt, Unit& console);

}  // namespace linefit
