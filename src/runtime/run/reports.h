// Run-time failure reports. Reports go to standard error; every one of them ends the run with
// its exit status, by the one way of runtime/run/end_of_run.h.
#pragma once

#include <string_view>

#include "numeric/math_fault.h"
#include "runtime/run/end_of_run.h"
#include "runtime/values/printed_forms.h"
#include "runtime/vocabulary/io_failure.h"
#include "runtime/vocabulary/statement_types.h"

namespace linefit {

struct Runtime;

// The one-line explanation a report gives after "- " (empty for a number we do not know).
std::string_view io_failure_message(IoFailure kind);

// Writes the report "Fnnnn" of an IoFailure that its statement does not handle, and ends the
// run: throws RunEnded with EXIT_IO_FAILURE to the protected call.
[[noreturn]] void report_io_failure(Runtime& rt, IoFailure kind, StatementKind statement,
                                    std::string_view unit_name);

// Writes the math report "M61nn" of a fault that reached the protected call, and returns the
// outcome it ends the run with: 128 + nn.
RunOutcome report_math_fault(Runtime& rt, MathFault kind);

// The code of a report as the report shows it: "F6500", "M6101"; empty for none.
FieldText report_code_text(const ReportCode& code);

}  // namespace linefit
