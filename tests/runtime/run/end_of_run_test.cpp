// The end of a run: whichever way it ends, the protected call runs the exit steps (every unit
// closed, the line end the console owes written) and returns the status, and the process goes
// on; a caller can make one run after another.
#include "runtime/run/protected_run.h"

#include <gtest/gtest.h>

#include <string>

#include "numeric/math_fault.h"
#include "runtime/records/output_records.h"
#include "runtime/statements/statement.h"
#include "support/console_capture.h"
#include "support/statements.h"

namespace linefit {
namespace {

using test::ConsoleCapture;

TEST(EndOfRun, WritesTheLineEndAPromptOwes) {
    ConsoleCapture c;
    const RunOutcome outcome = run_protected(
        c.rt, [&] { test::write_formatted_text(c.rt, test::PROMPT_FORMAT, " Question? "); });
    EXPECT_EQ(c.bytes(), "Question? \r\n");
    EXPECT_EQ(c.error.written(), "");
    EXPECT_EQ(outcome.status, EXIT_OK);
    EXPECT_EQ(outcome.report.letter, 0);
}

TEST(EndOfRun, AfterAFinishedReadWritesNothing) {
    ConsoleCapture c;
    const RunOutcome outcome = run_protected(c.rt, [&] {
        test::write_list_text(c.rt, "line");
        finish_console_read(c.rt.units.console_for_output());
    });
    EXPECT_EQ(c.bytes(), "line");
    EXPECT_EQ(outcome.status, EXIT_OK);
}

TEST(EndOfRun, ClosesEveryUnitBeforeTheConsoleLine) {
    ConsoleCapture c;
    run_protected(c.rt, [&] {
        open_unit(c.rt, 4, "ERR", "OLD");
        const IoItem item = IoItem::of_text("to error");
        write_list(c.rt, unit_number(4), {&item, 1});
        write_list(c.rt, CONSOLE_UNIT, {&item, 1});
    });
    EXPECT_EQ(c.error.written(), "to error\r\n");
    EXPECT_EQ(c.bytes(), "to error\r\n");
    EXPECT_EQ(test::connected_slots(c.rt), 0);
}

// A report ends the run at once: nothing of the body after it runs, and the exit steps still
// do, after the report.
TEST(EndOfRun, AReportEndsTheRunThereWithItsStatus) {
    ConsoleCapture c;
    bool went_on = false;
    const RunOutcome outcome = run_protected(c.rt, [&] {
        test::write_formatted_text(c.rt, test::PROMPT_FORMAT, " Name? ");
        open_unit(c.rt, 1, "/nonexistent/for/sure", "OLD");
        went_on = true;
    });
    EXPECT_FALSE(went_on);
    EXPECT_EQ(outcome.status, EXIT_IO_FAILURE);
    EXPECT_EQ(outcome.report.letter, 'F');
    EXPECT_EQ(outcome.report.number, 6416);
    EXPECT_EQ(c.bytes(), "Name? \r\n");
    EXPECT_EQ(c.error.written(),
              "\r\nrun-time error F6416: OPEN(/nonexistent/for/sure)\r\n- the file was not "
              "found\r\n");
}

TEST(EndOfRun, AMathFaultIsReportedThereWithItsStatus) {
    ConsoleCapture c;
    const RunOutcome outcome = run_protected(c.rt, [&] {
        test::write_list_text(c.rt, "count");
        throw MathFaultError{MathFault::divide_by_zero};
    });
    EXPECT_EQ(outcome.status, 131);
    EXPECT_EQ(outcome.report.letter, 'M');
    EXPECT_EQ(outcome.report.number, 6103);
    EXPECT_EQ(c.bytes(), "count\r\n");
    EXPECT_EQ(c.error.written(),
              "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by 0\r\n");
}

// Runs one after another on fresh runtimes: each ends with its own status and finds nothing
// the one before left.
TEST(EndOfRun, RunsFollowOneAnotherInOneProcess) {
    for (int round = 0; round < 3; ++round) {
        ConsoleCapture ended(" \n");
        const RunOutcome first = run_protected(ended.rt, [&] {
            Real x = 0;
            Real* const items[] = {&x};
            read_list(ended.rt, CONSOLE_UNIT, items);
        });
        EXPECT_EQ(first.status, EXIT_IO_FAILURE);
        ConsoleCapture normal("2.5\n");
        Real x = 0;
        const RunOutcome second = run_protected(normal.rt, [&] {
            Real* const items[] = {&x};
            read_list(normal.rt, CONSOLE_UNIT, items);
        });
        EXPECT_EQ(second.status, EXIT_OK);
        EXPECT_EQ(x, 2.5f);
        EXPECT_EQ(normal.error.written(), "");
    }
}

}  // namespace
}  // namespace linefit
