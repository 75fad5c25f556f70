// The end of every run: the exit steps and the exit statuses. Every run ends here, after the
// dialogue's normal return or after a report.
#pragma once

namespace linefit {

struct Runtime;

inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_IO_FAILURE = 1;
inline constexpr int EXIT_MATH_FAULT_BASE = 128;
inline constexpr int EXIT_STARTUP_FAILURE = 255;

// The exit steps: release every unit, write the console's owed line end, end the process.
// Nothing here can fail; EXIT_STARTUP_FAILURE is never used on this system, which always
// has floating point (Extended is our own arithmetic).
[[noreturn]] void end_run(Runtime& rt, int status);

// The one routine of the exit steps: every connected unit is released as a CLOSE would
// release it, and the console's owed line end is written.
void close_all_units(Runtime& rt);

}  // namespace linefit
