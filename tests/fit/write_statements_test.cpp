// The write statements' frame: a failure raised while a record goes out discards the record
// and leaves the line state alone; an unhandled one is reported for the WRITE statement and
// ends the run; a reader that has gone away is not a failure at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "fit/statement.h"
#include "fit/statement_frame.h"
#include "io/output_records.h"
#include "platform/system.h"
#include "runtime/failures.h"
#include "runtime/units.h"
#include "support/child_run.h"

namespace linefit {
namespace {

// Drives the write path at two levels. The first test steps through the frame by hand in this
// process, from begin_statement to end_record and settle_io_failure, so that it can look at the
// unit's buffer and line state after the failure. The next three call write_list in a child run,
// because an unhandled failure ends the process, and judge only the child's exit status, signal
// and error text. The last one checks the errno table apart from any statement.
TEST(WriteFailure, DiscardsTheRecordAndKeepsTheLineState) {
    Runtime rt;
    // Opening /dev/full succeeds and only writing to it fails, with ENOSPC, so the failure comes
    // while the record goes out and not while the unit is connected.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    rt.streams.output = full;
    connect_console(rt);
    Unit& console = rt.units.console_for_output();
    // Set by hand, so that the last check has a known state to find unchanged.
    console.line_state = LineState::line_continued;

    begin_statement(rt, StatementKind::write, ReadFlags{false, true});
    set_statement_unit(rt, &console);
    RecordWriter writer = start_record_writer(rt, console, 1);
    ASSERT_EQ(put_chars(rt, writer, "abc", 3), IoFailure::none);  // still in the buffer
    // One more than the three characters put: the fill counts a byte besides "abc".
    EXPECT_EQ(console.record_fill, 4);
    const IoFailure failure = end_record(rt, writer);
    EXPECT_EQ(failure, IoFailure::disk_full);
    // Settling returns here instead of ending the run, which lets the checks below see the unit.
    // The number is the one the next test finds printed as F6422.
    EXPECT_EQ(settle_io_failure(rt, failure), 6422);
    EXPECT_EQ(console.record_fill, 0);
    EXPECT_EQ(console.line_state, LineState::line_continued);
    ::close(full);
}

TEST(WriteFailure, FullStandardOutputEndsTheRunWithItsReport) {
    test::RunSpec spec;
    spec.output_kind = test::OutputKind::dev_full;
    const test::RunResult run = test::run_in_child(spec, [] {
        Runtime rt;
        connect_console(rt);
        const IoItem item = IoItem::of_text("banner");
        write_list(rt, CONSOLE_UNIT, {&item, 1});
        // The EXIT_OK asked for here must not reach the parent, which expects EXIT_IO_FAILURE.
        end_run(rt, EXIT_OK);
    });
    EXPECT_EQ(run.error,
              "\r\nrun-time error F6422: WRITE(CON)\r\n- no space is left for the output\r\n");
    EXPECT_EQ(run.exit_status, EXIT_IO_FAILURE);
}

TEST(WriteFailure, AReaderThatHasGoneAwayIsIgnored) {
    const test::RunResult run = test::run_in_child({}, [] {
        // Writing to a pipe without a reader raises SIGPIPE, which by default kills the process;
        // the check for signal 0 rests on this call.
        platform::ignore_broken_pipe();
        int ends[2];
        // A status other than 0 makes a failed setup fail the test instead of passing for a quiet
        // run.
        if (::pipe(ends) != 0) ::_exit(90);
        ::close(ends[0]);
        Runtime rt;
        rt.streams.output = ends[1];
        connect_console(rt);
        const IoItem item = IoItem::of_text("nobody reads this");
        write_list(rt, CONSOLE_UNIT, {&item, 1});
        // The second write shows that the run stays usable after the first has met the closed
        // pipe.
        write_list(rt, CONSOLE_UNIT, {&item, 1});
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
        // With no items to write, the unit number alone causes the failure.
        write_list(rt, unit_number(9), {});
    });
    EXPECT_EQ(run.exit_status, EXIT_IO_FAILURE);
    // rfind with position 0 matches only at the start, so this fixes the report's opening and
    // leaves the rest of its text free.
    EXPECT_EQ(run.error.rfind("\r\nrun-time error F6412: WRITE(CON)", 0), 0u);
}

TEST(SystemErrors, MapTheSystemsReasons) {
    using platform::SystemError;
    struct Case {
        int error;
        SystemError expected;
    };
    for (const Case& k :
         {Case{ENOENT, SystemError::not_found}, Case{ENOTDIR, SystemError::not_found},
          Case{ELOOP, SystemError::not_found}, Case{EACCES, SystemError::access_denied},
          Case{EPERM, SystemError::access_denied}, Case{EROFS, SystemError::access_denied},
          Case{ETXTBSY, SystemError::access_denied}, Case{EISDIR, SystemError::access_denied},
          Case{EMFILE, SystemError::no_more_handles}, Case{ENFILE, SystemError::no_more_handles},
          Case{EINVAL, SystemError::invalid}, Case{ENOSPC, SystemError::device_full},
          Case{EPIPE, SystemError::other}, Case{EIO, SystemError::other}}) {
        EXPECT_EQ(platform::system_error_from_errno(k.error), k.expected) << k.error;
    }
}

}  // namespace
}  // namespace linefit
