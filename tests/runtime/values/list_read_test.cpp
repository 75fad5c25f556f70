// List-directed reading on data files: values, separators, null values, the slash, repeat
// counts, failures and where each read leaves the file; text fields; repeat count texts.
#include "runtime/values/list_read.h"
#include "runtime/values/formatted_read.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "runtime/records/input_records.h"
#include "runtime/statements/statement_frame.h"
#include "support/input_fixture.h"
#include "support/jsonl.h"

namespace linefit {
namespace {

using test::TempFile;

constexpr Real UNCHANGED = -7.0f;  // what an item held before the read

std::string hex(Real x) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", std::bit_cast<std::uint32_t>(x));
    return text;
}

// One point read from a data file: the failure of the read and the two items.
struct PointRead {
    IoFailure failure = IoFailure::none;
    Real x = UNCHANGED;
    Real y = UNCHANGED;
};

class DataFile {
  public:
    explicit DataFile(std::string_view bytes) : file_(bytes) {
        unit_ = &test::connect_sequential(rt_, file_.open_for_reading());
    }
    ~DataFile() { ::close(unit_->connection.handle); }

    // One x, y read as a statement would do it, keeping the failure's kind.
    PointRead read_point() {
        PointRead point;
        Real* const items[] = {&point.x, &point.y};
        begin_statement(rt_, StatementKind::read, ReadFlags{true, true});
        set_statement_unit(rt_, unit_);
        start_read(rt_, *unit_);
        point.failure = read_list_values(rt_, *unit_, items);
        if (point.failure != IoFailure::none) (void)settle_io_failure(rt_, point.failure);
        return point;
    }

  private:
    TempFile file_;
    Runtime rt_;
    Unit* unit_ = nullptr;
};

struct ValueCase {
    const char* name;
    std::string text;
    IoFailure failure;
    Real x;
    Real y;
    Real next_x;  // what the read after it gives
    Real next_y;
};

class ListValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ListValues, ReadPointThenNext) {
    const ValueCase& c = GetParam();
    DataFile file(c.text + "8 9\n");
    const PointRead first = file.read_point();
    EXPECT_EQ(first.failure, c.failure);
    EXPECT_EQ(hex(first.x), hex(c.x));
    EXPECT_EQ(hex(first.y), hex(c.y));
    const PointRead next = file.read_point();
    EXPECT_EQ(next.failure, IoFailure::none);
    EXPECT_EQ(hex(next.x), hex(c.next_x));
    EXPECT_EQ(hex(next.y), hex(c.next_y));
}

constexpr IoFailure OK = IoFailure::none;

INSTANTIATE_TEST_SUITE_P(
    Separators, ListValues,
    ::testing::Values(ValueCase{"blank", "1.5 2.5\n", OK, 1.5f, 2.5f, 8, 9},
                      ValueCase{"comma", "1.5,2.5\n", OK, 1.5f, 2.5f, 8, 9},
                      ValueCase{"comma_among_blanks", "  1.5 ,  2.5  \n", OK, 1.5f, 2.5f, 8, 9},
                      ValueCase{"tab", "1.5\t2.5\n", OK, 1.5f, 2.5f, 8, 9},
                      ValueCase{"crlf", "1.5 2.5\r\n", OK, 1.5f, 2.5f, 8, 9},
                      ValueCase{"two_lines", "1.5\n2.5\n", OK, 1.5f, 2.5f, 8, 9},
                      ValueCase{"comma_at_line_end", "1,\n2\n", OK, 1, 2, 8, 9},
                      ValueCase{"empty_and_blank_lines_first", "\n   \n1 2\n", OK, 1, 2, 8, 9},
                      ValueCase{"third_value_skipped", "1.5 2.5 3.5\n", OK, 1.5f, 2.5f, 8, 9},
                      ValueCase{"lone_cr_hides_rest", "1 2\r3 4\n", OK, 1, 2, 8, 9}),
    test::case_name);

INSTANTIATE_TEST_SUITE_P(
    Numbers, ListValues,
    ::testing::Values(ValueCase{"exponents", "1e3 2.5d-1\n", OK, 1000, 0.25f, 8, 9},
                      ValueCase{"bare_exponent_signs", "1+3 -2-1\n", OK, 1000, -0.2f, 8, 9},
                      ValueCase{"points_at_ends", ".5 5.\n", OK, 0.5f, 5, 8, 9},
                      ValueCase{"lone_minus_sign", "- 3\n", OK, 0, 3, 8, 9}),
    test::case_name);

INSTANTIATE_TEST_SUITE_P(
    NullsSlashRepeats, ListValues,
    ::testing::Values(
        ValueCase{"repeat", "2*7\n", OK, 7, 7, 8, 9},
        ValueCase{"two_commas", "1.5,,2.5\n", OK, 1.5f, UNCHANGED, 8, 9},
        ValueCase{"leading_comma", ",2.5\n", OK, UNCHANGED, 2.5f, 8, 9},
        ValueCase{"commas_among_blanks", "1.5 , , 2.5\n", OK, 1.5f, UNCHANGED, 8, 9},
        ValueCase{"slash", "1.5/ 9\n", OK, 1.5f, UNCHANGED, 8, 9},
        ValueCase{"slash_first", "/ 1 2\n", OK, UNCHANGED, UNCHANGED, 8, 9},
        ValueCase{"repeated_null_at_line_end", "2*\n3 4\n", OK, UNCHANGED, UNCHANGED, 3, 4},
        ValueCase{"repeated_null_before_blank", "2* \n3 4\n", OK, UNCHANGED, UNCHANGED, 3, 4},
        ValueCase{"one_null_then_value", "1* 5\n", OK, UNCHANGED, 5, 8, 9},
        ValueCase{"based_repeat", "#2*4\n", OK, 4, 4, 8, 9},
        ValueCase{"repeat_over_two_points", "3*6\n", OK, 6, 6, 8, 9},
        ValueCase{"empty_parentheses", "() 2\n", OK, UNCHANGED, 2, 8, 9},
        ValueCase{"repeat_ends_with_line_across_items", "1 2*\n3\n", OK, 1, UNCHANGED, 3, 8}),
    test::case_name);

// Failures, with where the next read starts: right after the separator of a bad value, right
// after the "*" of a bad repeat count.
INSTANTIATE_TEST_SUITE_P(
    Failures, ListValues,
    ::testing::Values(
        ValueCase{"word", "abc 2\n", IoFailure::invalid_number, UNCHANGED, UNCHANGED, 2, 8},
        ValueCase{"bad_y_keeps_x", "1.5 2.5x\n", IoFailure::invalid_number, 1.5f, UNCHANGED, 8, 9},
        ValueCase{"exponent_without_digits", "1.5E 2\n", IoFailure::invalid_number, UNCHANGED,
                  UNCHANGED, 2, 8},
        ValueCase{"two_points", "..5 1\n", IoFailure::malformed_mantissa, UNCHANGED, UNCHANGED, 1,
                  8},
        ValueCase{"overflow", "1e39 2\n", IoFailure::real_overflow, UNCHANGED, UNCHANGED, 2, 8},
        ValueCase{"just_over_range", "3.4028235e38 1\n", IoFailure::real_overflow, UNCHANGED,
                  UNCHANGED, 1, 8},
        ValueCase{"parenthesised", "(1,2) 3\n", IoFailure::wrong_value_form, UNCHANGED, UNCHANGED,
                  3, 8},
        ValueCase{"quoted", "'1' 2\n", IoFailure::wrong_value_form, UNCHANGED, UNCHANGED, 2, 8},
        ValueCase{"zero_repeat", "0*5 1\n", IoFailure::zero_repeat_count, UNCHANGED, UNCHANGED, 5,
                  1},
        ValueCase{"star_without_count", "*5 1\n", IoFailure::zero_repeat_count, UNCHANGED,
                  UNCHANGED, 5, 1},
        ValueCase{"second_repeat", "2*3*4\n", IoFailure::repeat_count_pending, UNCHANGED, UNCHANGED,
                  4, 8},
        ValueCase{"point_in_count", "2.5*3\n", IoFailure::invalid_integer, UNCHANGED, UNCHANGED, 3,
                  8},
        ValueCase{"second_base_mark", "2#1#1*3\n", IoFailure::repeated_base_mark, UNCHANGED,
                  UNCHANGED, 3, 8},
        ValueCase{"base_too_large", "37#1*3\n", IoFailure::invalid_base, UNCHANGED, UNCHANGED, 3,
                  8},
        ValueCase{"count_too_large", "2147483648*3\n", IoFailure::integer_overflow, UNCHANGED,
                  UNCHANGED, 3, 8},
        ValueCase{"hundred_and_one_digits", std::string(101, '1') + " 2\n",
                  IoFailure::invalid_number, UNCHANGED, UNCHANGED, 2, 8},
        ValueCase{"longer_than_value_text", std::string(300, '1') + ",2\n",
                  IoFailure::invalid_number, UNCHANGED, UNCHANGED, 2, 8},
        ValueCase{"bad_value_ended_by_line", "1 x\n5 6\n", IoFailure::invalid_number, 1, UNCHANGED,
                  5, 6}),
    test::case_name);

// A bad value in the middle of a line: the retry starts with the value after it.
TEST(ListRetry, PointAfterBadValue) {
    DataFile file("1 abc 5\n6 7\n");
    const PointRead first = file.read_point();
    EXPECT_EQ(first.failure, IoFailure::invalid_number);
    EXPECT_EQ(hex(first.x), hex(1));
    const PointRead retry = file.read_point();
    EXPECT_EQ(retry.failure, IoFailure::none);
    EXPECT_EQ(hex(retry.x), hex(5));
    EXPECT_EQ(hex(retry.y), hex(6));
    EXPECT_EQ(file.read_point().failure, IoFailure::unexpected_end_of_file);
}

TEST(ListRetry, EndOfFileBetweenXAndY) {
    DataFile file("1 2\n1.5\n");
    EXPECT_EQ(file.read_point().failure, IoFailure::none);
    const PointRead last = file.read_point();
    EXPECT_EQ(last.failure, IoFailure::unexpected_end_of_file);
    EXPECT_EQ(hex(last.x), hex(1.5f));
    EXPECT_EQ(hex(last.y), hex(UNCHANGED));
}

TEST(ListRetry, QuotedValueWithDoubledApostropheAndLineEnd) {
    DataFile file("'it''s' 1\n'a\n b' 2\n8 9\n");
    EXPECT_EQ(file.read_point().failure, IoFailure::wrong_value_form);
    // The quoted value of the second line goes on past its line end, dropping the next
    // line's first character, and ends at the apostrophe before the 2.
    const PointRead next = file.read_point();
    EXPECT_EQ(next.failure, IoFailure::wrong_value_form);
    EXPECT_EQ(hex(next.x), hex(1));
    const PointRead last = file.read_point();
    EXPECT_EQ(last.failure, IoFailure::none);
    EXPECT_EQ(hex(last.x), hex(2));
    EXPECT_EQ(hex(last.y), hex(8));
}

// The repeat count texts of the reference cases.
TEST(RepeatCount, ReferenceCases) {
    int checked = 0;
    for (const test::JsonRecord& r :
         test::read_jsonl(std::string(LINEFIT_TEST_DATA) + "/vectors/repeat.jsonl")) {
        if (r.flag("ambiguous")) continue;
        std::uint16_t count = 0;
        IoFailure failure = read_repeat_count(r.str("text"), count);
        if (failure == IoFailure::none && count == 0) failure = IoFailure::zero_repeat_count;
        if (r.str("result") == "ok") {
            EXPECT_EQ(failure, IoFailure::none) << r.line();
            EXPECT_EQ(count, r.integer("count")) << r.line();
        } else {
            EXPECT_EQ(io_failure_number(failure), r.integer("code")) << r.line();
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// Text fields: the reply and the file name.
struct TextCase {
    const char* name;
    std::string line;
    int length;
    std::string expected;
};

class TextFields : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextFields, ReadThenNextLine) {
    const TextCase& c = GetParam();
    const TempFile data(c.line + "next\n");
    Runtime rt;
    Unit& unit = test::connect_sequential(rt, data.open_for_reading());
    std::string text(static_cast<std::size_t>(c.length), '?');
    const EditDescriptor format[] = {{EditDescriptor::Kind::text_field, 0}};
    const TextRef items[] = {{text.data(), c.length}};
    EXPECT_EQ(read_formatted_values(rt, unit, format, items), IoFailure::none);
    EXPECT_EQ(text, c.expected);
    std::string after(4, '?');
    const TextRef next[] = {{after.data(), 4}};
    EXPECT_EQ(read_formatted_values(rt, unit, format, next), IoFailure::none);
    EXPECT_EQ(after, "next");
    ::close(unit.connection.handle);
}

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

TEST(TextFields, WidthWiderThanItemKeepsRightmost) {
    const TempFile data("abcdef\nabc\n");
    Runtime rt;
    Unit& unit = test::connect_sequential(rt, data.open_for_reading());
    std::string text(3, '?');
    const EditDescriptor format[] = {{EditDescriptor::Kind::text_field, 5}};
    const TextRef items[] = {{text.data(), 3}};
    EXPECT_EQ(read_formatted_values(rt, unit, format, items), IoFailure::none);
    EXPECT_EQ(text, "cde");
    EXPECT_EQ(read_formatted_values(rt, unit, format, items), IoFailure::none);
    EXPECT_EQ(text, "c  ");
    EXPECT_EQ(read_formatted_values(rt, unit, format, items), IoFailure::unexpected_end_of_file);
    ::close(unit.connection.handle);
}

}  // namespace
}  // namespace linefit
