// The end of a run: the exit steps close every unit and write the line end the console owes.
// Each run ends the process, so each runs in a child of its own.
#include "runtime/run/end_of_run.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/records/output_records.h"
#include "runtime/statements/statement.h"
#include "runtime/units/unit_table.h"
#include "support/child_run.h"
#include "support/statements.h"

namespace linefit {
namespace {

using test::run_in_child;
using test::RunResult;

TEST(EndRun, WritesTheLineEndAPromptOwes) {
    const RunResult run = run_in_child({}, [] {
        Runtime rt;
        connect_console(rt);
        test::write_formatted_text(rt, test::PROMPT_FORMAT, " Question? ");
        end_run(rt, EXIT_OK);
    });
    EXPECT_EQ(run.output, "Question? \r\n");
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.exit_status, 0);
}

TEST(EndRun, AfterAFinishedReadWritesNothing) {
    const RunResult run = run_in_child({}, [] {
        Runtime rt;
        connect_console(rt);
        test::write_list_text(rt, "line");
        finish_console_read(rt.units.console_for_output());
        end_run(rt, EXIT_OK);
    });
    EXPECT_EQ(run.output, "line");
    EXPECT_EQ(run.exit_status, 0);
}

TEST(EndRun, ClosesEveryUnitBeforeTheConsoleLine) {
    const RunResult run = run_in_child({}, [] {
        Runtime rt;
        connect_console(rt);
        open_unit(rt, 4, "ERR", "OLD");
        const IoItem item = IoItem::of_text("to error");
        write_list(rt, unit_number(4), {&item, 1});
        write_list(rt, CONSOLE_UNIT, {&item, 1});
        end_run(rt, EXIT_OK);
    });
    EXPECT_EQ(run.error, "to error\r\n");
    EXPECT_EQ(run.output, "to error\r\n");
    EXPECT_EQ(run.exit_status, 0);
}

}  // namespace
}  // namespace linefit
