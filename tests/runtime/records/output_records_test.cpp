// Output records on the console: line control in each line state, the deferred line end,
// the read seams, long records in pieces, and the 79-column list-directed line. Every test
// checks the exact bytes, and where it matters the exact writes, that reach standard output.
#include "runtime/records/output_records.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "runtime/statements/statement.h"
#include "support/console_capture.h"

namespace linefit {
namespace {

using test::ConsoleCapture;

constexpr std::array<EditDescriptor, 1> TEXT_FORMAT{{{EditDescriptor::Kind::text_field, 0}}};
constexpr std::array<EditDescriptor, 2> PROMPT{
    {{EditDescriptor::Kind::text_field, 0}, {EditDescriptor::Kind::no_end_of_record, 0}}};

void list(ConsoleCapture& c, std::string_view text) {
    const IoItem item = IoItem::of_text(text);
    write_list(c.rt, CONSOLE_UNIT, {&item, 1});
}

void formatted(ConsoleCapture& c, Format format, std::string_view text) {
    const IoItem item = IoItem::of_text(text);
    write_formatted(c.rt, CONSOLE_UNIT, format, {&item, 1});
}

void empty_list(ConsoleCapture& c) {
    write_list(c.rt, CONSOLE_UNIT, {});
}

TEST(DeferredLineEnd, FirstRecordWritesItsTextAlone) {
    ConsoleCapture c;
    list(c, "Enter x,y:");
    EXPECT_EQ(c.bytes(), "Enter x,y:");
    EXPECT_EQ(c.console().output.line_state, LineState::line_open);
    EXPECT_TRUE(c.console().output_pending());
}

TEST(DeferredLineEnd, NextRecordEndsTheOwedLineFirst) {
    ConsoleCapture c;
    list(c, "one");
    list(c, "two");
    EXPECT_EQ(c.writes(), (std::vector<std::string>{"one", "\r\n", "two"}));
}

TEST(DeferredLineEnd, EmptyWriteFirstWritesNothingButOwesTheLine) {
    ConsoleCapture c;
    empty_list(c);
    EXPECT_EQ(c.bytes(), "");
    EXPECT_EQ(c.console().output.line_state, LineState::line_open);
    list(c, "text");
    EXPECT_EQ(c.bytes(), "\r\ntext");
}

TEST(DeferredLineEnd, EmptyWriteAfterARecordIsOneLineEnd) {
    ConsoleCapture c;
    list(c, "text");
    c.bytes();
    empty_list(c);
    EXPECT_EQ(c.bytes(), "\r\n");
}

TEST(DeferredLineEnd, RecordAfterAFinishedReadHasNoLineEndBeforeIt) {
    ConsoleCapture c;
    list(c, "question");
    finish_console_read(c.console());
    c.bytes();
    list(c, "Enter x,y:");
    EXPECT_EQ(c.bytes(), "Enter x,y:");
}

struct ControlCase {
    const char* name;
    LineState state;
    std::string record;
    std::string bytes;
};

class LineControl : public ::testing::TestWithParam<ControlCase> {};

TEST_P(LineControl, WritesTheBytesOfItsFirstCharacter) {
    const ControlCase& k = GetParam();
    ConsoleCapture c;
    c.console().output.line_state = k.state;
    formatted(c, TEXT_FORMAT, k.record);
    EXPECT_EQ(c.bytes(), k.bytes);
    EXPECT_EQ(c.console().output.line_state, LineState::line_open);
}

INSTANTIATE_TEST_SUITE_P(
    EachState, LineControl,
    ::testing::Values(ControlCase{"BlankOpen", LineState::line_open, " abc", "\r\nabc"},
                      ControlCase{"BlankAtStart", LineState::at_line_start, " abc", "abc"},
                      ControlCase{"LetterOpen", LineState::line_open, "Xabc", "\r\nabc"},
                      ControlCase{"LetterAtStart", LineState::at_line_start, "Xabc", "abc"},
                      ControlCase{"ZeroOpen", LineState::line_open, "0abc", "\r\n\r\nabc"},
                      ControlCase{"ZeroAtStart", LineState::at_line_start, "0abc", "\r\nabc"},
                      ControlCase{"PlusOpen", LineState::line_open, "+abc", "\rabc"},
                      ControlCase{"PlusAtStart", LineState::at_line_start, "+abc", "\rabc"},
                      ControlCase{"OneOpen", LineState::line_open, "1abc", "\r\n\f\b \rabc"},
                      ControlCase{"OneAtStart", LineState::at_line_start, "1abc", "\r\n\f\b \rabc"},
                      ControlCase{"ContinuedShowsTheFirstCharacter", LineState::line_continued,
                                  "0abc", "0abc"},
                      ControlCase{"ControlCharacterAlone", LineState::line_open, "0", "\r\n\r\n"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(LineControl, IsOneShortWriteBeforeTheText) {
    ConsoleCapture c;
    c.console().output.line_state = LineState::line_open;
    formatted(c, TEXT_FORMAT, "0abc");
    EXPECT_EQ(c.writes(), (std::vector<std::string>{"\r\n\r\n", "abc"}));
}

TEST(Prompt, LeavesTheLineContinuedForTheNextRecord) {
    ConsoleCapture c;
    list(c, "banner");
    formatted(c, PROMPT, " Read data from a file (Y/n)? ");
    EXPECT_EQ(c.bytes(), "banner\r\nRead data from a file (Y/n)? ");
    EXPECT_EQ(c.console().output.line_state, LineState::line_continued);
    // With no read between them, the next record shares the prompt's line, blank and all.
    list(c, "Enter x,y:");
    EXPECT_EQ(c.bytes(), " Enter x,y:");
    EXPECT_EQ(c.console().output.line_state, LineState::line_open);
}

TEST(Prompt, NoEndOfRecordBeforeAnotherItemHasNoEffect) {
    ConsoleCapture c;
    const std::array<IoItem, 2> items{IoItem::of_text(" one"), IoItem::of_text("two")};
    write_formatted(c.rt, CONSOLE_UNIT, PROMPT, items);
    // The format starts over for the second item: a new record, and that one ends open.
    EXPECT_EQ(c.bytes(), "one\r\nwo");
    EXPECT_EQ(c.console().output.line_state, LineState::line_continued);
}

TEST(FormatWalk, StartsOverWithANewRecordWhenItemsRemain) {
    ConsoleCapture c;
    const std::array<IoItem, 3> items{IoItem::of_text(" a"), IoItem::of_text(" b"),
                                      IoItem::of_text(" c")};
    write_formatted(c.rt, CONSOLE_UNIT, TEXT_FORMAT, items);
    EXPECT_EQ(c.bytes(), "a\r\nb\r\nc");
    EXPECT_EQ(c.console().output.line_state, LineState::line_open);
}

TEST(FormatWalk, TextFieldWidthPadsOrCuts) {
    ConsoleCapture c;
    constexpr std::array<EditDescriptor, 2> WIDE{
        {{EditDescriptor::Kind::text_field, 6}, {EditDescriptor::Kind::text_field, 2}}};
    const std::array<IoItem, 2> items{IoItem::of_text("abc"), IoItem::of_text("xyz")};
    write_formatted(c.rt, CONSOLE_UNIT, WIDE, items);
    // "   abc" then "xy": the first blank is the line-control character.
    EXPECT_EQ(c.bytes(), "  abcxy");
}

struct SeamCase {
    const char* name;
    LineState before;
    std::string bytes;
    LineState after;
};

class PrepareConsoleRead : public ::testing::TestWithParam<SeamCase> {};

TEST_P(PrepareConsoleRead, WritesWhatTheLineOwes) {
    const SeamCase& k = GetParam();
    ConsoleCapture c;
    c.console().output.line_state = k.before;
    prepare_console_read(c.rt, c.console());
    EXPECT_EQ(c.bytes(), k.bytes);
    EXPECT_EQ(c.console().output.line_state, k.after);
}

INSTANTIATE_TEST_SUITE_P(
    EachState, PrepareConsoleRead,
    ::testing::Values(SeamCase{"Open", LineState::line_open, "\r\n", LineState::line_open},
                      SeamCase{"Continued", LineState::line_continued, "", LineState::line_open},
                      SeamCase{"AtStart", LineState::at_line_start, "", LineState::at_line_start}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

class EndConsoleLine : public ::testing::TestWithParam<SeamCase> {};

TEST_P(EndConsoleLine, WritesTheOwedLineEndAndKeepsTheState) {
    const SeamCase& k = GetParam();
    ConsoleCapture c;
    c.console().output.line_state = k.before;
    end_console_line(c.rt, c.console());
    EXPECT_EQ(c.bytes(), k.bytes);
    EXPECT_EQ(c.console().output.line_state, k.after);
}

INSTANTIATE_TEST_SUITE_P(
    EachState, EndConsoleLine,
    ::testing::Values(SeamCase{"Open", LineState::line_open, "\r\n", LineState::line_open},
                      SeamCase{"Continued", LineState::line_continued, "\r\n",
                               LineState::line_continued},
                      SeamCase{"AtStart", LineState::at_line_start, "", LineState::at_line_start}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(EndConsoleLine, DeliversARecordCutShortWithItsLineControl) {
    ConsoleCapture c;
    c.console().output.line_state = LineState::line_open;
    const std::string cut = "0partial";
    std::copy(cut.begin(), cut.end(), c.console().output.record.begin());
    c.console().output.record_fill = static_cast<int>(cut.size());
    end_console_line(c.rt, c.console());
    EXPECT_EQ(c.bytes(), "\r\n\r\npartial\r\n");
    EXPECT_EQ(c.console().output.record_fill, 0);
}

TEST(EndConsoleLine, DropsARecordCutShortWhenNothingIsOwed) {
    ConsoleCapture c;
    c.console().output.record_fill = 5;
    end_console_line(c.rt, c.console());
    EXPECT_EQ(c.bytes(), "");
}

TEST(LongRecord, GoesOutInPiecesOnlyTheFirstWithLineControl) {
    ConsoleCapture c;
    c.console().output.line_state = LineState::line_open;
    std::string record(300, 'x');
    record[0] = '0';
    record[132] = '1';  // the first character of the second piece is shown, not obeyed
    formatted(c, TEXT_FORMAT, record);
    const std::vector<std::string> writes = c.writes();
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(writes[0], "\r\n\r\n");
    EXPECT_EQ(writes[1], record.substr(1, 131));
    EXPECT_EQ(writes[2], record.substr(132, 132));
    EXPECT_EQ(writes[3], record.substr(264));
    EXPECT_EQ(c.console().output.line_state, LineState::line_open);
}

TEST(LongRecord, OfExactlyOneBufferIsOneWrite) {
    ConsoleCapture c;
    formatted(c, TEXT_FORMAT, " " + std::string(131, 'y'));
    EXPECT_EQ(c.writes(), (std::vector<std::string>{std::string(131, 'y')}));
}

TEST(LongRecord, ContinuingAnOpenLineIsShownWhole) {
    ConsoleCapture c;
    c.console().output.line_state = LineState::line_continued;
    const std::string record(140, 'z');
    formatted(c, TEXT_FORMAT, record);
    EXPECT_EQ(c.writes(), (std::vector<std::string>{std::string(132, 'z'), std::string(8, 'z')}));
}

struct ListTextCase {
    const char* name;
    int length;
    std::string bytes;
};

class ListLineWidth : public ::testing::TestWithParam<ListTextCase> {};

TEST_P(ListLineWidth, SplitsATextAtColumn79) {
    const ListTextCase& k = GetParam();
    ConsoleCapture c;
    std::string text;
    for (int i = 0; i < k.length; ++i)
        text += static_cast<char>('a' + i % 26);
    list(c, text);
    // k.bytes spells the layout: digits are counts of text characters, '#' a line end.
    std::string layout;
    std::size_t used = 0;
    for (std::size_t i = 0; i < k.bytes.size();) {
        if (k.bytes[i] == '#') {
            layout += "\r\n";
            ++i;
            continue;
        }
        std::size_t end = k.bytes.find('#', i);
        if (end == std::string::npos) end = k.bytes.size();
        const std::size_t n = std::stoul(k.bytes.substr(i, end - i));
        layout += text.substr(used, n);
        used += n;
        i = end;
    }
    EXPECT_EQ(c.bytes(), layout);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ListLineWidth,
                         ::testing::Values(ListTextCase{"ShorterThanTheLine", 78, "78"},
                                           // Filling the line exactly ends it; the empty record
                                           // after it is a line end of its own.
                                           ListTextCase{"FillsTheLine", 79, "79#"},
                                           ListTextCase{"LongerThanTheLine", 100, "79#21"},
                                           ListTextCase{"TwoLinesExactly", 158, "79#79#"},
                                           ListTextCase{"Empty", 0, ""}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ListLineWidth, TextsShareALineWithoutBlanksBetweenThem) {
    ConsoleCapture c;
    const std::array<IoItem, 3> items{IoItem::of_text(" Number"), IoItem::of_text(" of"),
                                      IoItem::of_text("")};
    write_list(c.rt, CONSOLE_UNIT, items);
    EXPECT_EQ(c.bytes(), " Number of");
}

}  // namespace
}  // namespace linefit
