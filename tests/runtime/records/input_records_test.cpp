// Input records on data files, pipes, redirected console input and terminals.
#include "runtime/records/input_records.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/read_ahead_stream.h"
#include "support/case_names.h"
#include "support/console_capture.h"
#include "support/input_fixture.h"

namespace linefit {
namespace {

using test::PrintTo;

using test::MemoryStream;

struct Records {
    std::vector<std::string> contents;
    IoFailure end = IoFailure::none;
};

// Reads record contents the way the value readers do (up to the first CR or LF, then
// next_record) until a failure; gives up after a bound so a fault cannot hang the test.
Records read_records(Unit& unit, int bound = 100) {
    Records out;
    for (int n = 0; n < bound; ++n) {
        std::string content;
        unsigned char c = 0;
        IoFailure failure = IoFailure::none;
        while ((failure = next_char(unit, c)) == IoFailure::none && !ends_record_content(c)) {
            content.push_back(static_cast<char>(c));
        }
        if (failure != IoFailure::none) {
            out.end = failure;
            return out;
        }
        unread_char(unit);
        if (const IoFailure f = next_record(unit); f != IoFailure::none) {
            out.end = f;
            return out;
        }
        out.contents.push_back(content);
    }
    return out;
}

std::string repeated(char c, std::size_t n) {
    return std::string(n, c);
}

// Ctrl+Z and NUL bytes in turn, in stretches of the given length (a few long ones by default).
std::string mixed_filler(std::size_t n, std::size_t stretch = 700) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s.push_back((i / stretch) % 2 == 0 ? '\x1a' : '\0');
    return s;
}

struct RecordCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> contents;
};

std::vector<RecordCase> record_cases() {
    const std::string a1020 = repeated('a', 1020);
    const std::string long_line = repeated('7', 5000);
    const std::string filler_block = repeated('\0', FILE_BUFFER_SIZE);
    return {
        {"crlf_line_ends", "1 2\r\n3 4\r\n", {"1 2", "3 4"}},
        {"lf_line_ends", "1 2\n3 4\n", {"1 2", "3 4"}},
        {"last_line_without_line_end", "1 2\n3 4", {"1 2", "3 4"}},
        {"last_line_without_line_end_at_window_size", a1020 + "\n3 4", {a1020, "3 4"}},
        {"lone_cr_ends_content", "1 2\r3 4\n5\n", {"1 2", "5"}},
        {"empty_lines", "\n\r\n\n", {"", "", ""}},
        {"empty_file", "", {}},
        {"only_control_z", "\x1a\x1a\x1a", {}},
        {"trailing_control_z", "1 2\n3 4\n\x1a", {"1 2", "3 4"}},
        {"trailing_mixed_filler", std::string("1 2\n3 4\n\x1a\0\x1a\0", 12), {"1 2", "3 4"}},
        {"filler_after_unended_line", "3 4\x1a", {"3 4"}},
        {"trailing_filler_across_windows", "1 2\n" + mixed_filler(3000), {"1 2"}},
        {"filler_inside_a_line",
         "1\x1a"
         "2\n",
         {"1\x1a"
          "2"}},
        {"filler_at_window_end_then_data",
         a1020 + std::string(4, '\0') + "b\n",
         {a1020 + std::string(4, '\0') + "b"}},
        {"filler_as_long_as_the_window_then_data",
         "1 2\n" + filler_block + "3 4\n",
         {"1 2", filler_block + "3 4"}},
        {"long_mixed_filler_then_data",
         "1 2\n" + mixed_filler(5000) + "3 4\n",
         {"1 2", mixed_filler(5000) + "3 4"}},
        {"line_many_times_the_window", long_line + "\n1 2\n", {long_line, "1 2"}},
    };
}

class FileRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(FileRecords, ReadFromDataFile) {
    const RecordCase& c = GetParam();
    MemoryStream file(c.bytes);
    Runtime rt;
    Unit& unit = test::connect_sequential(rt, file);
    const Records got = read_records(unit);
    EXPECT_EQ(got.contents, c.contents);
    EXPECT_EQ(got.end, IoFailure::unexpected_end_of_file);
    EXPECT_TRUE(unit.input.at_end_of_file);
}

// A pipe hands the bytes over in pieces that need not end where a block or a line does.
TEST_P(FileRecords, ReadFromPipe) {
    const RecordCase& c = GetParam();
    for (const std::size_t piece : {1u, 7u, 1000u}) {
        MemoryStream pipe(c.bytes);
        pipe.in_pieces(piece);
        Runtime rt;
        Unit& unit = test::connect_sequential(rt, pipe);
        const Records got = read_records(unit);
        EXPECT_EQ(got.contents, c.contents) << piece;
        EXPECT_EQ(got.end, IoFailure::unexpected_end_of_file) << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(Bytes, FileRecords, ::testing::ValuesIn(record_cases()), test::case_name);

TEST(FileRecords, EndOfFileStaysSet) {
    MemoryStream file("1\n");
    Runtime rt;
    Unit& unit = test::connect_sequential(rt, file);
    EXPECT_EQ(read_records(unit).contents, std::vector<std::string>{"1"});
    unsigned char c = 0;
    EXPECT_EQ(next_char(unit, c), IoFailure::unexpected_end_of_file);
    EXPECT_TRUE(unit.input.at_end_of_file);
}

// A file that opens but whose reads fail: one read_failed, then end of file without asking the
// system again, so a reader that retries after errors comes to an end.
TEST(FileRecords, FailingReadsFailOnceThenEnd) {
    MemoryStream file;
    file.refusing_reads();
    Runtime rt;
    Unit& unit = test::connect_sequential(rt, file);
    unsigned char c = 0;
    EXPECT_EQ(next_char(unit, c), IoFailure::read_failed);
    EXPECT_EQ(next_char(unit, c), IoFailure::unexpected_end_of_file);
    EXPECT_EQ(next_char(unit, c), IoFailure::unexpected_end_of_file);
    EXPECT_EQ(file.reads(), 1);
}

// A data file read through a read-ahead stream: the unit's refills hand out the same blocks,
// with the same failures and the same end, as when it reads the file straight, for files whose
// length, trailing filler, byte-order mark or failing read falls just before, on or after the
// unit's blocks and the read-ahead's.
struct Refill {
    IoFailure failure = IoFailure::none;
    std::string block;
    bool at_end_of_file = false;
    bool input_refused = false;
    bool operator==(const Refill&) const = default;
};

void PrintTo(const Refill& refill, std::ostream* out) {
    *out << "{failure " << static_cast<int>(refill.failure) << ", " << refill.block.size()
         << " bytes, end " << refill.at_end_of_file << ", refused " << refill.input_refused << "}";
}

// Refills until end of file has been met twice, each with the block it left.
std::vector<Refill> refills_of(Unit& unit) {
    std::vector<Refill> refills;
    int ends = 0;
    while (ends < 2 && refills.size() < 1000) {
        const IoFailure failure = refill_buffer(unit);
        const auto filled = static_cast<std::size_t>(unit.input.filled_length);
        refills.push_back(
            {failure,
             failure == IoFailure::none
                 ? std::string(reinterpret_cast<const char*>(unit.input.buffer.data()), filled)
                 : std::string(),
             unit.input.at_end_of_file, unit.input.input_refused});
        if (failure == IoFailure::unexpected_end_of_file) ++ends;
    }
    return refills;
}

// Lines of points, CR LF and LF in turn, cut to exactly `length` bytes.
std::string point_lines(std::size_t length) {
    std::string lines;
    for (int i = 0; lines.size() < length; ++i) {
        lines += std::to_string(i) + " " + std::to_string(2 * i) + (i % 2 == 0 ? "\r\n" : "\n");
    }
    lines.resize(length);
    return lines;
}

// Ctrl+Z and NUL bytes in stretches of seven.
std::string short_filler(std::size_t n) {
    return mixed_filler(n, 7);
}

struct AheadCase {
    std::string name;
    std::string bytes;
    std::size_t fail_at = std::string::npos;  // where the file's reads start to fail
};

std::vector<AheadCase> read_ahead_cases(std::size_t block) {
    std::vector<AheadCase> cases;
    for (const std::size_t length :
         {std::size_t{0}, std::size_t{1023}, std::size_t{1024}, std::size_t{1025}, block - 1, block,
          block + 1, 2 * block - 1, 2 * block, 2 * block + 1, 3 * block + 1024}) {
        cases.push_back({"length " + std::to_string(length), point_lines(length)});
    }
    // The first block read ahead begins after `block` bytes and ends after twice that.
    for (const std::size_t at : {block - 10, 2 * block - 10, 2 * block + 1}) {
        const std::string from = " from " + std::to_string(at);
        cases.push_back({"filler to the end" + from, point_lines(at) + short_filler(30)});
        cases.push_back({"filler then data" + from, point_lines(at) + short_filler(30) + "5 6\n"});
    }
    cases.push_back({"filler over three blocks", point_lines(block) + short_filler(3 * block)});
    cases.push_back({"filler over three blocks then data",
                     point_lines(block) + short_filler(3 * block) + "7 8\n"});
    cases.push_back({"byte-order mark", "\xEF\xBB\xBF" + point_lines(2 * block + 100)});
    for (const std::size_t fail_at : {block - 1, block, block + 1, 2 * block + 500}) {
        cases.push_back({"failing at " + std::to_string(fail_at), point_lines(3 * block), fail_at});
    }
    return cases;
}

struct BlockCase {
    const char* name;
    std::size_t size;
};

class ReadAheadRecords : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ReadAheadRecords, RefillsHandOutTheSameBlocks) {
    const std::size_t block = GetParam().size;
    for (const AheadCase& c : read_ahead_cases(block)) {
        SCOPED_TRACE(c.name);
        MemoryStream plain(c.bytes);
        plain.failing_at(c.fail_at);
        MemoryStream source(c.bytes);
        source.failing_at(c.fail_at);
        std::vector<unsigned char> store(block);
        platform::ReadAheadStream ahead;
        ahead.attach(source, store);
        Runtime straight_run;
        Runtime ahead_run;
        const std::vector<Refill> expected =
            refills_of(test::connect_sequential(straight_run, plain));
        EXPECT_EQ(refills_of(test::connect_sequential(ahead_run, ahead)), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, ReadAheadRecords,
                         ::testing::Values(BlockCase{"ShorterThanTheUnits", 1000},
                                           BlockCase{"TwiceTheUnits", 2048},
                                           BlockCase{"NoMultipleOfTheUnits", 3000}),
                         test::case_name);

// Redirected console input: a device unit taking 132-byte blocks from a pipe.
TEST(RedirectedConsole, FillerAsLongAsTheBufferThenData) {
    const std::string filler = repeated('\x1a', CONSOLE_BUFFER_SIZE);
    test::ConsoleCapture c("1 2\n" + filler + "5\n" + filler);
    ASSERT_FALSE(c.rt.units.console_input.connection.terminal_input);
    const Records got = read_records(c.rt.units.console_input);
    EXPECT_EQ(got.contents, (std::vector<std::string>{"1 2", filler + "5"}));
    EXPECT_EQ(got.end, IoFailure::unexpected_end_of_file);
}

TEST(RedirectedConsole, RunningOutIsEndOfFile) {
    test::ConsoleCapture c("n\n");
    const Records got = read_records(c.rt.units.console_input);
    EXPECT_EQ(got.contents, std::vector<std::string>{"n"});
    EXPECT_EQ(got.end, IoFailure::unexpected_end_of_file);
}

// Terminal input: one typed line per refill.
class TerminalRecords : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(console().connection.terminal_input);
        ASSERT_TRUE(term.rt.units.shared_console);
    }
    Unit& console() { return term.console(); }

    test::TerminalCapture term;
};

struct TypedCase {
    const char* name;
    std::string keys;
    std::vector<std::string> contents;
    IoFailure end;
};

class TypedLines : public TerminalRecords, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedLines, Read) {
    const TypedCase& c = GetParam();
    term.type(c.keys);
    const Records got = read_records(console(), static_cast<int>(c.contents.size()) + 1);
    EXPECT_EQ(got.contents, c.contents);
    EXPECT_EQ(got.end, c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TypedLines,
    ::testing::Values(
        TypedCase{"two_lines", "12 34\nn\n\x04", {"12 34", "n"}, IoFailure::unexpected_end_of_file},
        TypedCase{"end_key_at_line_start", "\x04", {}, IoFailure::unexpected_end_of_file},
        TypedCase{
            "end_key_after_characters", "ab\x04\x04", {"ab"}, IoFailure::unexpected_end_of_file},
        TypedCase{"longest_line",
                  repeated('9', 130) + "\n\x04",
                  {repeated('9', 130)},
                  IoFailure::unexpected_end_of_file},
        TypedCase{"line_one_too_long", repeated('9', 131) + "\n", {}, IoFailure::line_too_long},
        TypedCase{
            "line_filling_the_buffer", repeated('9', 140) + "\n", {}, IoFailure::line_too_long},
        TypedCase{"control_z_alone", "\x1a\n", {}, IoFailure::unexpected_end_of_file},
        TypedCase{"control_z_after_digits",
                  "1 2\n12\x1a\n3\n",
                  {"1 2"},
                  IoFailure::unexpected_end_of_file},
        TypedCase{"control_z_inside_line",
                  "1\x1a"
                  "2\n\x04",
                  {"1\x1a"
                   "2"},
                  IoFailure::unexpected_end_of_file}),
    test::case_name);

TEST_F(TerminalRecords, FinishingUntouchedRecordConsumesOneLine) {
    term.type("skipped\nkept\n");
    ASSERT_EQ(next_record(console()), IoFailure::none);
    const Records got = read_records(console(), 1);
    EXPECT_EQ(got.contents, std::vector<std::string>{"kept"});
}

TEST_F(TerminalRecords, FinishingDiscardsRestOfTypedLine) {
    term.type("abc def\nnext\n");
    unsigned char c = 0;
    ASSERT_EQ(next_char(console(), c), IoFailure::none);
    EXPECT_EQ(c, 'a');
    ASSERT_EQ(next_record(console()), IoFailure::none);
    EXPECT_EQ(read_records(console(), 1).contents, std::vector<std::string>{"next"});
}

// The shared console: what a read owes the screen line that the last write left.
struct SeamCase {
    const char* name;
    LineState before;
    const char* written_by_start;
    LineState during;
};

class ConsoleSeams : public TerminalRecords, public ::testing::WithParamInterface<SeamCase> {};

TEST_P(ConsoleSeams, StartAndFinish) {
    const SeamCase& c = GetParam();
    console().output.line_state = c.before;
    term.type("stale\nreply\n");
    unsigned char ch = 0;
    ASSERT_EQ(next_char(console(), ch), IoFailure::none);  // leaves "tale" buffered
    start_read(term.rt, console());
    EXPECT_EQ(term.screen(), c.written_by_start);
    EXPECT_EQ(console().output.line_state, c.during);
    ASSERT_EQ(next_char(console(), ch), IoFailure::none);
    // After a write the read starts with a freshly typed line.
    EXPECT_EQ(ch, c.before == LineState::at_line_start ? 't' : 'r');
    ASSERT_EQ(next_record(console()), IoFailure::none);
    EXPECT_EQ(console().output.line_state, LineState::at_line_start);
}

INSTANTIATE_TEST_SUITE_P(
    LineStates, ConsoleSeams,
    ::testing::Values(SeamCase{"Open", LineState::line_end_owed, "\r\n", LineState::line_end_owed},
                      SeamCase{"Continued", LineState::line_continued, "",
                               LineState::line_end_owed},
                      SeamCase{"AtStart", LineState::at_line_start, "", LineState::at_line_start}),
    test::case_name);

}  // namespace
}  // namespace linefit
