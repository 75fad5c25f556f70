// The READ statements as the program issues them: outcomes by flags, keyboard reads on a
// terminal, replies and file names.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/run/protected_run.h"
#include "runtime/statements/handled_list_reads.h"
#include "runtime/statements/statement.h"
#include "runtime/units/unit_table.h"
#include "support/case_names.h"
#include "support/console_capture.h"
#include "support/input_fixture.h"

namespace linefit {
namespace {

using test::PrintTo;

using test::MemoryStream;

constexpr UnitId DATA = unit_number(1);

ReadStatus read_point(Runtime& rt, Real& x, Real& y, ReadFlags flags) {
    Real* const items[] = {&x, &y};
    return read_list(rt, DATA, items, flags);
}

// What a data-file read returns, by its flags, at end of file and on a bad value. A failure the
// flags do not ask for ends the run with status 1 and its report.
struct FlagCase {
    const char* name;
    ReadFlags flags;
    bool end_returns;
    bool error_returns;
};

class ReadFlagsTable : public ::testing::TestWithParam<FlagCase> {};

TEST_P(ReadFlagsTable, EndOfFile) {
    const FlagCase& c = GetParam();
    MemoryStream file("1.5\n");
    test::ConsoleCapture console;
    Real x = 0, y = 0;
    std::string outcomes;
    const RunOutcome run = run_protected(console.rt, [&] {
        test::connect_sequential(console.rt, file);
        outcomes += read_point(console.rt, x, y, c.flags) == ReadStatus::end_of_file ? "E" : "?";
        outcomes += read_point(console.rt, x, y, c.flags) == ReadStatus::end_of_file ? "E" : "?";
    });
    EXPECT_EQ(real_bits(x), real_bits(1.5f));  // stored before the end was met
    if (c.end_returns) {
        EXPECT_EQ(outcomes, "EE");
        EXPECT_EQ(run.status, EXIT_OK);
    } else {
        EXPECT_EQ(outcomes, "");
        EXPECT_EQ(run.status, EXIT_IO_FAILURE);
        EXPECT_EQ(console.error.written(),
                  "\r\nrun-time error F6501: READ(data.txt)\r\n- no more input to read\r\n");
    }
}

TEST_P(ReadFlagsTable, BadValue) {
    const FlagCase& c = GetParam();
    MemoryStream file("abc 2\n3 4\n");
    test::ConsoleCapture console;
    Real x = 0, y = 0;
    std::string outcomes;
    const RunOutcome run = run_protected(console.rt, [&] {
        test::connect_sequential(console.rt, file);
        outcomes += read_point(console.rt, x, y, c.flags) == ReadStatus::error ? "E" : "?";
        outcomes += read_point(console.rt, x, y, c.flags) == ReadStatus::ok ? "K" : "?";
    });
    if (c.error_returns) {
        EXPECT_EQ(outcomes, "EK");
        EXPECT_EQ(real_bits(x), real_bits(2.0f));
        EXPECT_EQ(real_bits(y), real_bits(3.0f));
        EXPECT_EQ(run.status, EXIT_OK);
    } else {
        EXPECT_EQ(outcomes, "");
        EXPECT_EQ(run.status, EXIT_IO_FAILURE);
        EXPECT_EQ(report_code_text(run.report).view(), "F6103");
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, ReadFlagsTable,
                         ::testing::Values(FlagCase{"end_only", {true, false}, true, false},
                                           FlagCase{"error_only", {false, true}, true, true},
                                           FlagCase{"both", {true, true}, true, true},
                                           FlagCase{"neither", {false, false}, false, false}),
                         test::case_name);

TEST(ReadStatements, UnconnectedUnitFails) {
    Runtime rt;
    Real x = 0, y = 0;
    EXPECT_EQ(read_point(rt, x, y, {true, true}), ReadStatus::error);
}

// A file that opens but cannot be read: the loading loop sees one error, then end of file.
TEST(ReadStatements, UnreadableFileEndsLoading) {
    MemoryStream file;
    file.refusing_reads();
    Runtime rt;
    test::connect_sequential(rt, file);
    Real x = 0, y = 0;
    EXPECT_EQ(read_point(rt, x, y, {true, true}), ReadStatus::error);
    EXPECT_EQ(read_point(rt, x, y, {true, true}), ReadStatus::end_of_file);
}

// Unit 1 on a device name whose stream cannot be read (standard output or standard error
// redirected to a file opened for writing): the loading loop sees one error, then end of
// file, instead of asking the system again after every error.
class UnreadableDevice : public ::testing::TestWithParam<const char*> {};

TEST_P(UnreadableDevice, EndsLoading) {
    test::ConsoleCapture c;
    c.output.refusing_reads();
    c.error.refusing_reads();
    open_unit(c.rt, 1, GetParam(), "OLD");
    Real x = 0, y = 0;
    EXPECT_EQ(read_point(c.rt, x, y, {true, true}), ReadStatus::error);
    EXPECT_EQ(read_point(c.rt, x, y, {true, true}), ReadStatus::end_of_file);
    EXPECT_EQ(read_point(c.rt, x, y, {true, true}), ReadStatus::end_of_file);
    close_unit(c.rt, 1);
    EXPECT_EQ(c.output.reads() + c.error.reads(), 1);
}

INSTANTIATE_TEST_SUITE_P(Names, UnreadableDevice, ::testing::Values("PRN", "LPT1", "ERR"),
                         [](const auto& param_info) { return std::string(param_info.param); });

// The file the program loads: good points, a bad one, and a last line without a line end.
TEST(ReadStatements, LoadingLoopComesToAnEnd) {
    MemoryStream file("1 2\r\n3,4\r\nx 5\r\n6 7\r\n\r\n8 9\x1a");
    Runtime rt;
    test::connect_sequential(rt, file);
    std::string outcomes;
    for (int guard = 0; guard < 20; ++guard) {
        Real x = 0, y = 0;
        const ReadStatus status = read_point(rt, x, y, {true, true});
        if (status == ReadStatus::end_of_file) break;
        outcomes += status == ReadStatus::ok
                        ? std::to_string(static_cast<int>(x)) + std::to_string(static_cast<int>(y))
                        : std::string("E");
        outcomes += ' ';
    }
    // The retry after x starts at 5, which takes the 6 of the next line as its y.
    EXPECT_EQ(outcomes, "12 34 E 56 89 ");
}

// The loading loop's reads, made as HandledListReads or as read_list statements with both
// outcomes handled: each read's outcome, the bits of the values it left, and where the input
// stands after it must be the same, however the data is written and whatever it is read from.
enum class DataSource : std::uint8_t {
    file,           // a sequential file on a stream
    terminal_file,  // a sequential file whose stream is a terminal, one typed line a refill
    console,        // unit 1 opened on CON, the console shared by a terminal: a device
    unconnected,    // unit 1 not connected at all
};

struct HandledReadsCase {
    const char* name;
    std::string data;
    DataSource source = DataSource::file;
    std::size_t pieces = 0;  // the stream hands out at most this many bytes a read (0: all)
};

class HandledReadsTable : public ::testing::TestWithParam<HandledReadsCase> {};

std::string load_trace(const HandledReadsCase& k, bool handled) {
    test::TerminalCapture terminal;
    MemoryStream file(k.data);
    if (k.source == DataSource::terminal_file) file.as_terminal();
    if (k.pieces > 0) file.in_pieces(k.pieces);
    Runtime& rt = terminal.rt;
    Unit* unit = nullptr;
    if (k.source == DataSource::console) {
        terminal.type(k.data);
        open_unit(rt, 1, "CON", "OLD");
        unit = &terminal.console();
    } else if (k.source != DataSource::unconnected) {
        unit = &test::connect_sequential(rt, file);
        unit->connection.terminal_input = k.source == DataSource::terminal_file;
    }
    std::optional<HandledListReads> reads;
    if (handled) reads.emplace(rt, DATA);
    std::string trace;
    for (int read = 0; read < 200; ++read) {
        Real x = -1.0f, y = -2.0f;
        Real* const items[] = {&x, &y};
        const ReadStatus status =
            handled ? reads->read(items) : read_list(rt, DATA, items, {true, true});
        trace += std::to_string(static_cast<int>(status)) + ":" + std::to_string(real_bits(x)) +
                 "," + std::to_string(real_bits(y));
        if (unit != nullptr) {
            trace += "@" + std::to_string(unit->input.read_position) + "/" +
                     std::to_string(unit->input.filled_length);
        }
        trace += " ";
        if (status == ReadStatus::end_of_file) break;
    }
    return trace + terminal.screen();
}

TEST_P(HandledReadsTable, AreReadListStatements) {
    const HandledReadsCase& k = GetParam();
    const std::string general = load_trace(k, false);
    EXPECT_EQ(load_trace(k, true), general);
    if (k.source != DataSource::unconnected) {
        EXPECT_NE(general.find(std::to_string(static_cast<int>(ReadStatus::end_of_file)) + ":"),
                  std::string::npos)
            << "the data never came to its end";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Data, HandledReadsTable,
    ::testing::Values(
        HandledReadsCase{"points", "1 2\r\n3,4\r\n-5.5e1 6d-2\n7\n8\n"},
        HandledReadsCase{"bad_tokens", "abc xyz 1.5.5 -e qq 12x (1) 'a' 0* \r\n1 2\r\n"},
        HandledReadsCase{"repeats_nulls_slash", "2*3.5\n,4\n5/ 9\n3*\n1 2*\n0*3 7 8\n"},
        HandledReadsCase{"quoted_and_parenthesised", "'1' 2\n(3, 4) 5\n'x\ny' 6 7\n"},
        HandledReadsCase{"filler_and_no_line_end",
                         "1 2\n\x1a\x1a"
                         "3 4\x1a"},
        HandledReadsCase{"in_pieces", "12.5 13 abc 14,15\r\n16 1e40 17 18\n", DataSource::file, 3},
        HandledReadsCase{"terminal_file", "1 2\nabc 3\n4 5 6\n\n7\n8\n", DataSource::terminal_file},
        HandledReadsCase{"console", "1 2\nabc 3\n4 5 6\n\n7 x\n8\n", DataSource::console},
        HandledReadsCase{"unconnected", "1 2\n", DataSource::unconnected},
        HandledReadsCase{"empty", ""}),
    test::case_name);

// Keyboard reads on a shared console: one Real per read, no flags.
class KeyboardReads : public ::testing::Test {
  protected:
    Real read_one(Real start = 0) {
        Real value = start;
        Real* const items[] = {&value};
        EXPECT_EQ(read_list(rt, CONSOLE_UNIT, items), ReadStatus::ok);
        return value;
    }

    test::TerminalCapture terminal;
    Runtime& rt = terminal.rt;
};

TEST_F(KeyboardReads, ValuesAndTheRestOfTheLine) {
    terminal.type("3.25\n3.25 99\n3.25,99\n\n  \n4\n2*3.25\n");
    EXPECT_EQ(real_bits(read_one()), real_bits(3.25f));
    EXPECT_EQ(real_bits(read_one()), real_bits(3.25f));
    EXPECT_EQ(real_bits(read_one()), real_bits(3.25f));
    EXPECT_EQ(real_bits(read_one()), real_bits(4.0f));  // empty lines are passed over
    EXPECT_EQ(real_bits(read_one()), real_bits(3.25f));
}

TEST_F(KeyboardReads, NullValuesKeepTheSlot) {
    terminal.type(",\n/\n2*\n5\n");
    EXPECT_EQ(real_bits(read_one(1.5f)), real_bits(1.5f));
    EXPECT_EQ(real_bits(read_one(1.5f)), real_bits(1.5f));
    EXPECT_EQ(real_bits(read_one(1.5f)), real_bits(1.5f));  // and the read ends with its line
    EXPECT_EQ(real_bits(read_one(1.5f)), real_bits(5.0f));
}

TEST_F(KeyboardReads, PromptLineStaysOpenForTheReply) {
    rt.units.console_input.output.line_state = LineState::line_continued;  // a prompt left it open
    terminal.type("7\n");
    EXPECT_EQ(real_bits(read_one()), real_bits(7.0f));
    EXPECT_EQ(terminal.screen(), "");
    EXPECT_EQ(rt.units.console_input.output.line_state, LineState::at_line_start);

    rt.units.console_input.output.line_state = LineState::line_end_owed;  // a finished line is owed
    terminal.type("8\n");
    EXPECT_EQ(real_bits(read_one()), real_bits(8.0f));
    EXPECT_EQ(terminal.screen(), "\r\n");
}

TEST_F(KeyboardReads, EndOfInputEndsTheRun) {
    terminal.type("12\x1a\n");
    bool returned = false;
    const RunOutcome run = run_protected(rt, [&] {
        read_one();
        returned = true;
    });
    EXPECT_FALSE(returned);
    EXPECT_EQ(run.status, EXIT_IO_FAILURE);
    EXPECT_EQ(terminal.error.written(),
              "\r\nrun-time error F6501: READ(CON)\r\n- no more input to read\r\n");
}

TEST_F(KeyboardReads, RepliesAndFileNames) {
    terminal.type("no\n\n data.txt\n\x1a\n");
    const EditDescriptor reply_format[] = {{EditDescriptor::Kind::text_field, 0}};
    char reply = '?';
    const TextRef reply_item[] = {{&reply, 1}};
    EXPECT_EQ(read_formatted(rt, CONSOLE_UNIT, reply_format, reply_item), ReadStatus::ok);
    EXPECT_EQ(reply, 'n');
    EXPECT_EQ(read_formatted(rt, CONSOLE_UNIT, reply_format, reply_item), ReadStatus::ok);
    EXPECT_EQ(reply, ' ');
    std::string name(40, '?');
    const TextRef name_item[] = {{name.data(), 40}};
    EXPECT_EQ(read_formatted(rt, CONSOLE_UNIT, reply_format, name_item), ReadStatus::ok);
    EXPECT_EQ(name, " data.txt" + std::string(31, ' '));
    EXPECT_EQ(read_formatted(rt, CONSOLE_UNIT, reply_format, reply_item, {true, false}),
              ReadStatus::end_of_file);
}

}  // namespace
}  // namespace linefit
