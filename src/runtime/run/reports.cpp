// Run-time failure reports.
#include "runtime/run/reports.h"

#include <array>

#include "runtime/run/end_of_run.h"
#include "runtime/vocabulary/runtime.h"

namespace linefit {

namespace {

// A math report's code is "M61" and the fault's two digits.
constexpr int MATH_REPORT_BASE = 6100;

// Reports are written piece by piece; a stream that refuses them does not stop the run's end.
void put_error(Runtime& rt, std::string_view text) {
    (void)rt.streams.error->write(text.data(), text.size());
}

// The piece that follows the report's code. For a named statement it opens a parenthesis, which
// report_io_failure closes after the unit's name. With none there is no unit to name, so the piece
// ends the line itself and starts the message line with "- ".
std::string_view statement_text(StatementKind statement) {
    switch (statement) {
        case StatementKind::read:
            return ": READ(";
        case StatementKind::write:
            return ": WRITE(";
        case StatementKind::open:
            return ": OPEN(";
        case StatementKind::close:
            return ": CLOSE(";
        case StatementKind::none:
            break;
    }
    return "\r\n- ";
}

// Each text carries its own line end, because report_math_fault writes nothing after it. A value
// outside the enumeration gets the bare line end, so the report still finishes its line.
std::string_view math_fault_text(MathFault kind) {
    switch (kind) {
        case MathFault::invalid:
            return "invalid\r\n";
        case MathFault::denormal:
            return "denormal\r\n";
        case MathFault::divide_by_zero:
            return "divide by 0\r\n";
        case MathFault::overflow:
            return "overflow\r\n";
        case MathFault::underflow:
            return "underflow\r\n";
        case MathFault::inexact:
            return "inexact\r\n";
        case MathFault::unemulated:
            return "unemulated\r\n";
        case MathFault::square_root:
            return "square root\r\n";
        case MathFault::stack_overflow:
            return "stack overflow\r\n";
        case MathFault::stack_underflow:
            return "stack underflow\r\n";
        case MathFault::explicitly_generated:
            return "explicitly generated\r\n";
    }
    return "\r\n";
}

}  // namespace

// The texts have no line end; the report adds it. For none, or a value outside the enumeration,
// the result is empty, and report_io_failure tests for that before it writes a "- ".
std::string_view io_failure_message(IoFailure kind) {
    switch (kind) {
        case IoFailure::integer_overflow:
            return "a repeat count is too large";
        case IoFailure::invalid_integer:
            return "a repeat count holds a character that is not a digit";
        case IoFailure::malformed_mantissa:
            return "a number has a second decimal point before its digits";
        case IoFailure::invalid_number:
            return "the value read is not a number";
        case IoFailure::real_overflow:
            return "the number is too large";
        case IoFailure::repeated_base_mark:
            return "a repeat count has a second base mark";
        case IoFailure::invalid_base:
            return "the base of a repeat count is not between 2 and 36";
        case IoFailure::line_too_long:
            return "the typed line is too long";
        case IoFailure::invalid_open:
            return "the file could not be opened";
        case IoFailure::access_denied:
            return "access to the file was refused";
        case IoFailure::file_not_found:
            return "the file was not found";
        case IoFailure::too_many_open_files:
            return "too many files are open";
        case IoFailure::too_many_units:
            return "too many units are connected";
        case IoFailure::write_denied:
            return "the system refused to write the output";
        case IoFailure::disk_full:
            return "no space is left for the output";
        case IoFailure::read_failed:
            return "the input could not be read";
        case IoFailure::unexpected_end_of_file:
            return "no more input to read";
        case IoFailure::zero_repeat_count:
            return "a repeat count is zero or missing";
        case IoFailure::repeat_count_pending:
            return "a repeat count came while an earlier one was still in use";
        case IoFailure::wrong_value_form:
            return "a quoted or bracketed value was given where a number is expected";
        case IoFailure::out_of_memory:
            return "there is not enough memory";
        case IoFailure::none:
            break;
    }
    return {};
}

// A read_failed in a READ on unit CON comes out as "run-time error F", the four digits and ":
// READ(CON)" on one line, then "- the input could not be read" on the next. The line end written
// first puts the report on a line of its own even when the cursor stands after other output.
void report_io_failure(Runtime& rt, IoFailure kind, StatementKind statement,
                       std::string_view unit_name) {
    const std::string_view message = io_failure_message(kind);
    put_error(rt, "\r\n");
    put_error(rt, "run-time error ");
    put_error(rt, "F");
    put_error(rt, integer_text(io_failure_number(kind), 4, false).view());
    put_error(rt, statement_text(statement));
    // Without a statement, statement_text has already written the line end and the "- ", so a
    // closing parenthesis here would have no partner.
    if (statement != StatementKind::none) {
        put_error(rt, unit_name);
        put_error(rt, message.empty() ? ")\r\n" : ")\r\n- ");
    }
    put_error(rt, message);
    put_error(rt, "\r\n");
    // Thrown only after the last piece is written, because run_protected just copies the outcome
    // and prints nothing for a RunEnded. The exit steps run after that catch, so the console's
    // owed line end is written later than this report.
    throw RunEnded{{EXIT_IO_FAILURE, {'F', io_failure_number(kind)}}};
}

// Called from inside run_protected's catch handler, so it returns its outcome where
// report_io_failure throws: an exception leaving that handler would skip close_all_units.
RunOutcome report_math_fault(Runtime& rt, MathFault kind) {
    // The enumerator's own value is the nn of the report, so renumbering MathFault changes the
    // printed code and the exit status together. A value of 1 gives status 128 + 1 = 129 and the
    // code number 6100 + 1 = 6101.
    const int nn = static_cast<int>(kind);
    put_error(rt, "\r\n");
    put_error(rt, "run-time error ");
    put_error(rt, "M61");
    put_error(rt, integer_text(nn, 2, false).view());
    put_error(rt, ": MATH\r\n- floating-point error: ");
    put_error(rt, math_fault_text(kind));
    return {EXIT_MATH_FAULT_BASE + nn, {'M', MATH_REPORT_BASE + nn}};
}

FieldText report_code_text(const ReportCode& code) {
    FieldText text;
    // Letter 0 marks a normal end, and the text stays empty whatever the number holds.
    if (code.letter == 0) return text;
    text.push(code.letter);
    // Kept in a named object so that the characters viewed by the loop outlive the loop's header.
    // For {'M', 6101} the digits "6101" are pushed after the letter, giving "M6101".
    const FieldText digits = integer_text(code.number, 4, false);
    for (const char digit : digits.view())
        text.push(digit);
    return text;
}

}  // namespace linefit
