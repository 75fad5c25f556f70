// The write statements' frame: a failure raised while a record goes out discards the record
// and leaves the line state alone; an unhandled one is reported for the WRITE statement and
// ends the run; a reader that has gone away is not a failure at all.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "numeric/math_fault.h"
#include "runtime/records/output_records.h"
#include "runtime/run/protected_run.h"
#include "runtime/statements/statement.h"
#include "runtime/statements/statement_frame.h"
#include "support/console_capture.h"
#include "support/statements.h"

namespace linefit {
namespace {

using platform::SystemError;
using test::ConsoleCapture;

TEST(WriteFailure, DiscardsTheRecordAndKeepsTheLineState) {
    ConsoleCapture c;
    c.output.refusing_writes(SystemError::device_full);
    Unit& console = c.console();
    console.output.line_state = LineState::line_continued;

    begin_statement(c.rt, StatementKind::write, ReadFlags{false, true});
    set_statement_unit(c.rt, &console);
    RecordWriter writer = start_record_writer(c.rt, console, 1);
    ASSERT_EQ(put_chars(writer, "abc", 3), IoFailure::none);  // still in the buffer
    EXPECT_EQ(console.output.record_fill, 4);
    const IoFailure failure = end_record(writer);
    EXPECT_EQ(failure, IoFailure::disk_full);
    EXPECT_EQ(settle_io_failure(c.rt, failure), ReadStatus::error);
    EXPECT_EQ(console.output.record_fill, 0);
    EXPECT_EQ(console.output.line_state, LineState::line_continued);
}

// Standard output that refuses a write for lack of space, or as not permitted, ends the run
// with its report at the first record.
TEST(WriteFailure, ARefusedWriteEndsTheRunWithItsReport) {
    const struct {
        SystemError refusal;
        const char* report;
    } cases[] = {
        {SystemError::device_full,
         "\r\nrun-time error F6422: WRITE(CON)\r\n- no space is left for the output\r\n"},
        {SystemError::access_denied,
         "\r\nrun-time error F6421: WRITE(CON)\r\n- the system refused to write the output\r\n"},
    };
    for (const auto& k : cases) {
        ConsoleCapture c;
        c.output.refusing_writes(k.refusal);
        const RunOutcome run = run_protected(c.rt, [&] { test::write_list_text(c.rt, "banner"); });
        EXPECT_EQ(c.error.written(), k.report);
        EXPECT_EQ(run.status, EXIT_IO_FAILURE);
    }
}

// Any other shortfall, a reader that has gone away among them, is let pass.
TEST(WriteFailure, OtherShortfallsAreIgnored) {
    ConsoleCapture c;
    c.output.refusing_writes(SystemError::other);
    const RunOutcome run = run_protected(c.rt, [&] {
        test::write_list_text(c.rt, "nobody reads this");
        test::write_list_text(c.rt, "nobody reads this");
    });
    EXPECT_EQ(run.status, EXIT_OK);
    EXPECT_EQ(c.error.written(), "");
}

TEST(WriteFailure, AUnitNoOpenConnectedIsReported) {
    ConsoleCapture c;
    const RunOutcome run = run_protected(c.rt, [&] { write_list(c.rt, unit_number(9), {}); });
    EXPECT_EQ(run.status, EXIT_IO_FAILURE);
    EXPECT_EQ(c.error.written().rfind("\r\nrun-time error F6412: WRITE(CON)", 0), 0u);
}

TEST(MathFaultWhileWriting, LeavesThePlacedCharactersForTheEndOfTheRun) {
    ConsoleCapture c;
    const RunOutcome run = run_protected(c.rt, [&] {
        test::write_list_text(c.rt, "first");
        const std::array<IoItem, 2> items{IoItem::of_text(" intercept = "),
                                          IoItem::of_real(real_from_bits(0x7F800001u))};
        write_list(c.rt, CONSOLE_UNIT, items);
    });
    EXPECT_EQ(c.bytes(), "first\r\n intercept = \r\n");
    EXPECT_EQ(c.error.written(),
              "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n");
    EXPECT_EQ(run.status, 129);
}

}  // namespace
}  // namespace linefit
