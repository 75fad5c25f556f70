// List-directed writing: each value right-aligned at the end of its field, texts without
// fields, and the 79-column line that a field or a text may not cross.
#include "runtime/values/list_write.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/statements/statement.h"
#include "support/case_names.h"
#include "support/console_capture.h"
#include "support/statements.h"

namespace linefit {
namespace {

using test::PrintTo;

using test::ConsoleCapture;

struct ListCase {
    const char* name;
    std::vector<IoItem> items;
    std::string bytes;
};

class ListDirectedFields : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListDirectedFields, EndAtTheRightEdgeOfTheirFields) {
    const ListCase& k = GetParam();
    ConsoleCapture c;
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
    test::case_name);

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
    test::write_list_text(c.rt, text);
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
                         test::case_name);

TEST(ListLineWidth, TextsShareALineWithoutBlanksBetweenThem) {
    ConsoleCapture c;
    const std::array<IoItem, 3> items{IoItem::of_text(" Number"), IoItem::of_text(" of"),
                                      IoItem::of_text("")};
    write_list(c.rt, CONSOLE_UNIT, items);
    EXPECT_EQ(c.bytes(), " Number of");
}

}  // namespace
}  // namespace linefit
