// Formatted writing: the walk through the format, text and integer fields with their widths,
// and the prompt that leaves its line open for the reply.
#include "runtime/values/formatted_write.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

#include "runtime/statements/statement.h"
#include "support/console_capture.h"
#include "support/statements.h"

namespace linefit {
namespace {

using test::ConsoleCapture;

TEST(Prompt, LeavesTheLineContinuedForTheNextRecord) {
    ConsoleCapture c;
    test::write_list_text(c.rt, "banner");
    test::write_formatted_text(c.rt, test::PROMPT_FORMAT, " Read data from a file (Y/n)? ");
    EXPECT_EQ(c.bytes(), "banner\r\nRead data from a file (Y/n)? ");
    EXPECT_EQ(c.console().output.line_state, LineState::line_continued);
    // With no read between them, the next record shares the prompt's line, blank and all.
    test::write_list_text(c.rt, "Enter x,y:");
    EXPECT_EQ(c.bytes(), " Enter x,y:");
    EXPECT_EQ(c.console().output.line_state, LineState::line_end_owed);
}

TEST(Prompt, NoEndOfRecordBeforeAnotherItemHasNoEffect) {
    ConsoleCapture c;
    const std::array<IoItem, 2> items{IoItem::of_text(" one"), IoItem::of_text("two")};
    write_formatted(c.rt, CONSOLE_UNIT, test::PROMPT_FORMAT, items);
    // The format starts over for the second item: a new record, and that one ends open.
    EXPECT_EQ(c.bytes(), "one\r\nwo");
    EXPECT_EQ(c.console().output.line_state, LineState::line_continued);
}

TEST(FormatWalk, StartsOverWithANewRecordWhenItemsRemain) {
    ConsoleCapture c;
    const std::array<IoItem, 3> items{IoItem::of_text(" a"), IoItem::of_text(" b"),
                                      IoItem::of_text(" c")};
    write_formatted(c.rt, CONSOLE_UNIT, test::TEXT_FORMAT, items);
    EXPECT_EQ(c.bytes(), "a\r\nb\r\nc");
    EXPECT_EQ(c.console().output.line_state, LineState::line_end_owed);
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

TEST(IndexedPrompt, ShowsTheIndexInTwoColumnsOrAsterisks) {
    constexpr std::array<EditDescriptor, 4> INDEXED{{{EditDescriptor::Kind::text_field},
                                                     {EditDescriptor::Kind::integer_field, 2},
                                                     {EditDescriptor::Kind::text_field},
                                                     {EditDescriptor::Kind::no_end_of_record}}};
    for (const auto& [index, shown] : {std::pair{5, "x( 5)= "}, std::pair{42, "x(42)= "},
                                       std::pair{100, "x(**)= "}, std::pair{1000, "x(**)= "}}) {
        ConsoleCapture c;
        const std::array<IoItem, 3> items{IoItem::of_text(" x("), IoItem::of_integer(index),
                                          IoItem::of_text(")= ")};
        write_formatted(c.rt, CONSOLE_UNIT, INDEXED, items);
        EXPECT_EQ(c.bytes(), shown);
        EXPECT_EQ(c.console().output.line_state, LineState::line_continued);
    }
}

}  // namespace
}  // namespace linefit
