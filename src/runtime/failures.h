// Run-time failure reports and the end of every run. Reports go to standard error; every
// one of them ends the run through end_run with its exit status.
#pragma once

#include <string_view>

#include "fit/io_failure.h"
#include "fit/math_fault.h"
#include "fit/statement.h"

namespace linefit {

struct Runtime;

inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_IO_FAILURE = 1;
inline constexpr int EXIT_MATH_FAULT_BASE = 128;
inline constexpr int EXIT_STARTUP_FAILURE = 255;

// The one-line explanation a report gives after "- " (empty for a number we do not know).
std::string_view io_failure_message(IoFailure kind);

// Writes the report of an unhandled IoFailure and ends the run with EXIT_IO_FAILURE.
[[noreturn]] void report_io_failure(Runtime& rt, IoFailure kind, StatementKind statement,
                                    std::string_view unit_name);

// Writes the math report "M61nn" and ends the run with 128 + nn.
[[noreturn]] void report_math_fault(Runtime& rt, MathFault kind);

// The exit steps: close every unit, write the console's owed line end, end the process.
// Nothing here can fail; EXIT_STARTUP_FAILURE is never used on this system, which always
// has floating point (Extended is our own arithmetic).
[[noreturn]] void end_run(Runtime& rt, int status);

// The one routine of the exit steps, run as a CLOSE statement.
void close_all_units(Runtime& rt);

}  // namespace linefit
