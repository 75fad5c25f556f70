// The write statements' frame: a failure raised while a record goes out discards the record
// and leaves the line state alone; an unhandled one is reported for the WRITE statement and
// ends the run; a reader that has gone away is not a failure at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <string>

#include "numeric/math_fault.h"
#include "platform/system.h"
#include "runtime/records/output_records.h"
#include "runtime/run/end_of_run.h"
#include "runtime/run/reports.h"
#include "runtime/statements/statement.h"
#include "runtime/statements/statement_frame.h"
#include "runtime/units/unit_table.h"
#include "support/child_run.h"
#include "support/statements.h"

namespace linefit {
namespace {

TEST(WriteFailure, DiscardsTheRecordAndKeepsTheLineState) {
    Runtime rt;
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    rt.streams.output = full;
    connect_console(rt);
    Unit& console = rt.units.console_for_output();
    console.output.line_state = LineState::line_continued;

    begin_statement(rt, StatementKind::write, ReadFlags{false, true});
    set_statement_unit(rt, &console);
    RecordWriter writer = start_record_writer(rt, console, 1);
    ASSERT_EQ(put_chars(writer, "abc", 3), IoFailure::none);  // still in the buffer
    EXPECT_EQ(console.output.record_fill, 4);
    const IoFailure failure = end_record(writer);
    EXPECT_EQ(failure, IoFailure::disk_full);
    EXPECT_EQ(settle_io_failure(rt, failure), 6422);
    EXPECT_EQ(console.output.record_fill, 0);
    EXPECT_EQ(console.output.line_state, LineState::line_continued);
    ::close(full);
}

TEST(WriteFailure, FullStandardOutputEndsTheRunWithItsReport) {
    test::RunSetup setup;
    setup.output_kind = test::OutputKind::dev_full;
    const test::RunResult run = test::run_in_child(setup, [] {
        Runtime rt;
        connect_console(rt);
        test::write_list_text(rt, "banner");
        end_run(rt, EXIT_OK);
    });
    EXPECT_EQ(run.error,
              "\r\nrun-time error F6422: WRITE(CON)\r\n- no space is left for the output\r\n");
    EXPECT_EQ(run.exit_status, EXIT_IO_FAILURE);
}

TEST(WriteFailure, AReaderThatHasGoneAwayIsIgnored) {
    const test::RunResult run = test::run_in_child({}, [] {
        platform::ignore_broken_pipe();
        Runtime rt;
        rt.streams.output = test::pipe_without_reader();
        connect_console(rt);
        test::write_list_text(rt, "nobody reads this");
        test::write_list_text(rt, "nobody reads this");
        end_run(rt, EXIT_OK);
    });
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.error, "");
}

TEST(WriteFailure, AUnitNoOpenConnectedIsReported) {
    const test::RunResult run = test::run_in_child({}, [] {
        Runtime rt;
        connect_console(rt);
        write_list(rt, unit_number(9), {});
    });
    EXPECT_EQ(run.exit_status, EXIT_IO_FAILURE);
    EXPECT_EQ(run.error.rfind("\r\nrun-time error F6412: WRITE(CON)", 0), 0u);
}

TEST(MathFaultWhileWriting, LeavesThePlacedCharactersForTheEndOfTheRun) {
    const test::RunResult run = test::run_in_child({}, [] {
        Runtime rt;
        connect_console(rt);
        test::write_list_text(rt, "first");
        const std::array<IoItem, 2> items{IoItem::of_text(" intercept = "),
                                          IoItem::of_real(real_from_bits(0x7F800001u))};
        try {
            write_list(rt, CONSOLE_UNIT, items);
        } catch (const MathFaultError& fault) {
            report_math_fault(rt, fault.kind);
        }
    });
    EXPECT_EQ(run.output, "first\r\n intercept = \r\n");
    EXPECT_EQ(run.error, "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n");
    EXPECT_EQ(run.exit_status, 129);
}

}  // namespace
}  // namespace linefit
