// Run-time failure reports. Reports go to standard error; every one of them ends the run
// through end_run with its exit status.
#pragma once

#include <string_view>

#include "numeric/math_fault.h"
#include "runtime/vocabulary/io_failure.h"
#include "runtime/vocabulary/statement_types.h"

namespace linefit {

struct Runtime;

// The one-line explanation a report gives after "- " (empty for a number we do not know).
std::string_view io_failure_message(IoFailure kind);

// Writes the report of an unhandled IoFailure and ends the run with EXIT_IO_FAILURE.
[[noreturn]] void report_io_failure(Runtime& rt, IoFailure kind, StatementKind statement,
                                    std::string_view unit_name);

// Writes the math report "M61nn" and ends the run with 128 + nn.
[[noreturn]] void report_math_fault(Runtime& rt, MathFault kind);

}  // namespace linefit
