// The write statements' frame: a failure raised while a record goes out discards the record
// and leaves the line state alone; an unhandled one is reported for the WRITE statement and
// ends the run; a reader that has gone away is not a failure at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <string>
#include <utility>
#include <vector>

#include "numeric/math_fault.h"
#include "platform/system.h"
#include "runtime/records/output_records.h"
#include "runtime/run/end_of_run.h"
#include "runtime/run/reports.h"
#include "runtime/statements/statement.h"
#include "runtime/statements/statement_frame.h"
#include "runtime/units/unit_table.h"
#include "support/child_run.h"
#include "support/console_capture.h"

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
        const IoItem item = IoItem::of_text("banner");
        write_list(rt, CONSOLE_UNIT, {&item, 1});
        end_run(rt, EXIT_OK);
    });
    EXPECT_EQ(run.error,
              "\r\nrun-time error F6422: WRITE(CON)\r\n- no space is left for the output\r\n");
    EXPECT_EQ(run.exit_status, EXIT_IO_FAILURE);
}

TEST(WriteFailure, AReaderThatHasGoneAwayIsIgnored) {
    const test::RunResult run = test::run_in_child({}, [] {
        platform::ignore_broken_pipe();
        int ends[2];
        if (::pipe(ends) != 0) ::_exit(90);
        ::close(ends[0]);
        Runtime rt;
        rt.streams.output = ends[1];
        connect_console(rt);
        const IoItem item = IoItem::of_text("nobody reads this");
        write_list(rt, CONSOLE_UNIT, {&item, 1});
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
        write_list(rt, unit_number(9), {});
    });
    EXPECT_EQ(run.exit_status, EXIT_IO_FAILURE);
    EXPECT_EQ(run.error.rfind("\r\nrun-time error F6412: WRITE(CON)", 0), 0u);
}

struct ListCase {
    const char* label;
    std::vector<IoItem> items;
    std::string bytes;
};

class ListDirectedFields : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListDirectedFields, EndAtTheRightEdgeOfTheirFields) {
    const ListCase& k = GetParam();
    test::ConsoleCapture c;
    write_list(c.rt, CONSOLE_UNIT, k.items);
    EXPECT_EQ(c.bytes(), k.bytes);
}

const std::string TEXT_70(70, 't');

INSTANTIATE_TEST_SUITE_P(
    Layouts, ListDirectedFields,
    ::testing::Values(
        ListCase{"CountLine",
                 {IoItem::of_text(" Number of points read = "), IoItem::of_integer(7)},
                 " Number of points read =           7"},
        ListCase{"ThousandPoints",
                 {IoItem::of_text(" Number of points read = "), IoItem::of_integer(1000)},
                 " Number of points read =        1000"},
        ListCase{"ResultLine",
                 {IoItem::of_text(" slope =     "), IoItem::of_real(-1.25f)},
                 " slope =           -1.250000"},
        // A second value gets one separating blank more; a text after a value gets none.
        ListCase{"ValueAfterValue",
                 {IoItem::of_real(2.5f), IoItem::of_real(-1.25f), IoItem::of_text("|")},
                 "       2.500000       -1.250000|"},
        ListCase{
            "IntegerAfterText", {IoItem::of_text("n="), IoItem::of_integer(-5)}, "n=         -5"},
        // Four fields take 63 of the 79 columns; the fifth (16 wide) would reach column 79,
        // so it starts the next record, its first blank serving as line control.
        ListCase{"FieldThatWouldReachColumn79",
                 {IoItem::of_real(2.5f), IoItem::of_real(2.5f), IoItem::of_real(2.5f),
                  IoItem::of_real(2.5f), IoItem::of_real(2.5f)},
                 "       2.500000        2.500000        2.500000        2.500000\r\n"
                 "       2.500000"},
        ListCase{"FieldAfterALongText",
                 {IoItem::of_text(TEXT_70), IoItem::of_real(2.5f)},
                 TEXT_70 + "\r\n      2.500000"}),
    [](const auto& param_info) { return std::string(param_info.param.label); });

TEST(IndexedPrompt, ShowsTheIndexInTwoColumnsOrAsterisks) {
    constexpr std::array<EditDescriptor, 4> INDEXED{{{EditDescriptor::Kind::text_field},
                                                     {EditDescriptor::Kind::integer_field, 2},
                                                     {EditDescriptor::Kind::text_field},
                                                     {EditDescriptor::Kind::no_end_of_record}}};
    for (const auto& [index, shown] : {std::pair{5, "x( 5)= "}, std::pair{42, "x(42)= "},
                                       std::pair{100, "x(**)= "}, std::pair{1000, "x(**)= "}}) {
        test::ConsoleCapture c;
        const std::array<IoItem, 3> items{IoItem::of_text(" x("), IoItem::of_integer(index),
                                          IoItem::of_text(")= ")};
        write_formatted(c.rt, CONSOLE_UNIT, INDEXED, items);
        EXPECT_EQ(c.bytes(), shown);
        EXPECT_EQ(c.console().output.line_state, LineState::line_continued);
    }
}

TEST(MathFaultWhileWriting, LeavesThePlacedCharactersForTheEndOfTheRun) {
    const test::RunResult run = test::run_in_child({}, [] {
        Runtime rt;
        connect_console(rt);
        const IoItem first = IoItem::of_text("first");
        write_list(rt, CONSOLE_UNIT, {&first, 1});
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
