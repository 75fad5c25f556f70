// The end of every run: the exit statuses, what a run's caller learns of its end, how a report
// ends a run, and the exit steps. A run ends in one place, the protected call of
// runtime/run/protected_run.h: a failure report throws RunEnded to it, a math fault arrives
// there as MathFaultError and is reported there, and the normal end is the body's return.
// There the exit steps run and the outcome goes back to the caller; nothing below a program's
// main ends the process.
#pragma once

namespace linefit {

struct Runtime;

inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_IO_FAILURE = 1;
inline constexpr int EXIT_MATH_FAULT_BASE = 128;  // plus the fault's number nn of "M61nn"

// Which report ended a run: 'F' with an IoFailure's four-digit number, or 'M' with 6100 plus
// a math fault's number; letter 0 after a normal end.
struct ReportCode {
    char letter = 0;
    int number = 0;
};

struct RunOutcome {
    int status = EXIT_OK;
    ReportCode report;
};

// Carries the outcome of a run that a report has just ended, from the report to the protected
// call, which alone catches it. A failure that a statement handles never takes this way.
struct RunEnded {
    RunOutcome outcome;
};

// The exit steps, run once at the end of every run: every connected unit is released as a
// CLOSE would release it, and the console's owed line end is written. Nothing here can fail.
void close_all_units(Runtime& rt);

}  // namespace linefit
