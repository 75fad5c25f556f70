// Formatted reading: text fields as the reply and the file name are read, and where each
// read leaves the data file.
#include "runtime/values/formatted_read.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/records/input_records.h"
#include "support/case_names.h"
#include "support/input_fixture.h"

namespace linefit {
namespace {

using test::PrintTo;

using test::MemoryStream;

// Text fields: the reply and the file name.
struct TextCase {
    const char* name;
    std::string line;
    // Size of the item that receives the field, in characters; the expected text has the same
    // length, blanks included.
    int length;
    std::string expected;
};

class TextFields : public ::testing::TestWithParam<TextCase> {};

// The item starts as question marks, so a character the read failed to fill would show. A width of
// 0 takes the width from the item. The second read must give "next", which proves that the first
// used up its whole line, however little of it the item took.
TEST_P(TextFields, ReadThenNextLine) {
    const TextCase& c = GetParam();
    MemoryStream data(c.line + "next\n");
    Runtime rt;
    Unit& unit = test::connect_sequential(rt, data);
    std::string text(static_cast<std::size_t>(c.length), '?');
    const EditDescriptor format[] = {{EditDescriptor::Kind::text_field, 0}};
    const TextRef items[] = {{text.data(), c.length}};
    EXPECT_EQ(read_formatted_values(unit, format, items), IoFailure::none);
    EXPECT_EQ(text, c.expected);
    std::string after(4, '?');
    const TextRef next[] = {{after.data(), 4}};
    EXPECT_EQ(read_formatted_values(unit, format, next), IoFailure::none);
    EXPECT_EQ(after, "next");
}

// Fields go by column, with no skipping of blanks: "  n" read into one character gives a blank,
// not "n". Short lines are filled up with blanks, and long ones lose their end: 45 characters into
// 40 keep the first 40.
INSTANTIATE_TEST_SUITE_P(
    Lines, TextFields,
    ::testing::Values(TextCase{"reply", "n\n", 1, "n"}, TextCase{"long_reply", "no\n", 1, "n"},
                      TextCase{"empty_reply", "\n", 1, " "},
                      TextCase{"blanks_before_reply", "  n\n", 1, " "},
                      TextCase{"tab_and_apostrophe_kept", "\t'x\r\n", 3, "\t'x"},
                      TextCase{"file_name", "data.txt\n", 40, "data.txt" + std::string(32, ' ')},
                      TextCase{"long_name", std::string(45, 'f') + "\n", 40, std::string(40, 'f')},
                      TextCase{"empty_name", "\n", 40, std::string(40, ' ')}),
    test::case_name);

// The field of 5 is taken first and its last 3 characters go to the item: "abcdef" gives "abcde",
// then "cde". The short line "abc" is first padded to "abc  ", which leaves "c  ". The third read
// finds no line left.
TEST(TextFields, WidthWiderThanItemKeepsRightmost) {
    MemoryStream data("abcdef\nabc\n");
    Runtime rt;
    Unit& unit = test::connect_sequential(rt, data);
    std::string text(3, '?');
    const EditDescriptor format[] = {{EditDescriptor::Kind::text_field, 5}};
    const TextRef items[] = {{text.data(), 3}};
    EXPECT_EQ(read_formatted_values(unit, format, items), IoFailure::none);
    EXPECT_EQ(text, "cde");
    EXPECT_EQ(read_formatted_values(unit, format, items), IoFailure::none);
    EXPECT_EQ(text, "c  ");
    EXPECT_EQ(read_formatted_values(unit, format, items), IoFailure::unexpected_end_of_file);
}

}  // namespace
}  // namespace linefit
