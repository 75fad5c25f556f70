// List-directed reading on data files: values, separators, null values, the slash, repeat
// counts, failures and where each read leaves the file.
#include "runtime/values/list_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "numeric/number_conversion.h"
#include "runtime/records/input_records.h"
#include "support/bit_patterns.h"
#include "support/case_names.h"
#include "support/input_fixture.h"
#include "support/statements.h"

namespace linefit {
namespace {

using test::PrintTo;

using test::MemoryStream;

constexpr Real UNCHANGED = -7.0f;  // what an item held before the read

// One point read from a data file: the failure of the read and the two items.
struct PointRead {
    IoFailure failure = IoFailure::none;
    Real x = UNCHANGED;
    Real y = UNCHANGED;
};

class DataFile {
  public:
    explicit DataFile(std::string_view bytes) : file_(std::string(bytes)) {
        unit_ = &test::connect_sequential(rt_, file_);
    }

    // One x, y read as a statement would do it, keeping the failure's kind; the values tried
    // as usual numbers first, or scanned by the general rules alone.
    PointRead read_point(ValueScan scan = ValueScan::usual_numbers_first) {
        PointRead point;
        Real* const items[] = {&point.x, &point.y};
        point.failure =
            test::run_statement_step(rt_, StatementKind::read, ReadFlags{true, true}, unit_, [&] {
                start_read(rt_, *unit_);
                return read_list_values(*unit_, items, scan);
            });
        return point;
    }

  private:
    MemoryStream file_;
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

// Both ways of scanning read every case alike.
TEST_P(ListValues, ReadPointThenNext) {
    const ValueCase& c = GetParam();
    for (const ValueScan scan : {ValueScan::usual_numbers_first, ValueScan::general_only}) {
        SCOPED_TRACE(scan == ValueScan::general_only ? "general rules alone" : "usual first");
        DataFile file(c.text + "8 9\n");
        const PointRead first = file.read_point(scan);
        EXPECT_EQ(first.failure, c.failure);
        EXPECT_EQ(real_hex(first.x), real_hex(c.x));
        EXPECT_EQ(real_hex(first.y), real_hex(c.y));
        const PointRead next = file.read_point(scan);
        EXPECT_EQ(next.failure, IoFailure::none);
        EXPECT_EQ(real_hex(next.x), real_hex(c.next_x));
        EXPECT_EQ(real_hex(next.y), real_hex(c.next_y));
    }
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
    ::testing::Values(
        ValueCase{"exponents", "1e3 2.5d-1\n", OK, 1000, 0.25f, 8, 9},
        ValueCase{"bare_exponent_signs", "1+3 -2-1\n", OK, 1000, -0.2f, 8, 9},
        ValueCase{"points_at_ends", ".5 5.\n", OK, 0.5f, 5, 8, 9},
        ValueCase{"lone_minus_sign", "- 3\n", OK, 0, 3, 8, 9},
        ValueCase{"measured_forms", " -2.5000000 1.25D+02\r\n", OK, -2.5f, 125, 8, 9},
        ValueCase{"measured_forms_by_comma", "2.5E-1,\t-1.5e0/ 7\n", OK, 0.25f, -1.5f, 8, 9},
        ValueCase{"midpoint_between_reals", "16777217 -16777219\n", OK, 16777216, -16777220, 8, 9},
        ValueCase{"zeros_with_signs", "-0.0 +0\n", OK, 0, 0, 8, 9},
        ValueCase{"nineteen_digits", "1234567890.123456789 1e-40\n", OK, 1234567936, 1e-40f, 8, 9}),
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
    EXPECT_EQ(real_hex(first.x), real_hex(1));
    const PointRead retry = file.read_point();
    EXPECT_EQ(retry.failure, IoFailure::none);
    EXPECT_EQ(real_hex(retry.x), real_hex(5));
    EXPECT_EQ(real_hex(retry.y), real_hex(6));
    EXPECT_EQ(file.read_point().failure, IoFailure::unexpected_end_of_file);
}

TEST(ListRetry, EndOfFileBetweenXAndY) {
    DataFile file("1 2\n1.5\n");
    EXPECT_EQ(file.read_point().failure, IoFailure::none);
    const PointRead last = file.read_point();
    EXPECT_EQ(last.failure, IoFailure::unexpected_end_of_file);
    EXPECT_EQ(real_hex(last.x), real_hex(1.5f));
    EXPECT_EQ(real_hex(last.y), real_hex(UNCHANGED));
}

TEST(ListRetry, QuotedValueWithDoubledApostropheAndLineEnd) {
    DataFile file("'it''s' 1\n'a\n b' 2\n8 9\n");
    EXPECT_EQ(file.read_point().failure, IoFailure::wrong_value_form);
    // The quoted value of the second line goes on past its line end, dropping the next
    // line's first character, and ends at the apostrophe before the 2.
    const PointRead next = file.read_point();
    EXPECT_EQ(next.failure, IoFailure::wrong_value_form);
    EXPECT_EQ(real_hex(next.x), real_hex(1));
    const PointRead last = file.read_point();
    EXPECT_EQ(last.failure, IoFailure::none);
    EXPECT_EQ(real_hex(last.x), real_hex(2));
    EXPECT_EQ(real_hex(last.y), real_hex(8));
}

// A plain value fails, or gives its Real, exactly as conversion takes its text (give_real
// turns a word away by its last character without converting it): every text of up
// to four characters of those that make numbers and one that does not, and every byte alone
// and at either end of a few number texts.
void expect_given_as_converted(const std::string& text) {
    ScannerState state;
    std::copy(text.begin(), text.end(), state.value_text.begin());
    state.value_length = static_cast<int>(text.size());
    Real given = UNCHANGED;
    Real converted = UNCHANGED;
    const IoFailure failure = give_real(state, given);
    EXPECT_EQ(failure, io_failure_of(convert_real(text, converted))) << '"' << text << '"';
    EXPECT_EQ(real_bits(given), real_bits(converted)) << '"' << text << '"';
}

TEST(GiveReal, FailsAsConversionDoesWhateverItsEnds) {
    const std::string alphabet = "019.+-eEdDx";
    std::vector<std::string> texts{""};
    for (std::size_t start = 0; start < texts.size(); ++start) {
        if (texts[start].size() == 4) break;
        for (const char c : alphabet)
            texts.push_back(texts[start] + c);
    }
    for (std::size_t i = 1; i < texts.size(); ++i)
        expect_given_as_converted(texts[i]);
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        for (const std::string tail : {"", "5", "1.5", ".5", "e5", "+5", ".", "..5", "9e99"}) {
            expect_given_as_converted(c + tail);
            expect_given_as_converted(tail + c);
        }
    }
}

}  // namespace
}  // namespace linefit
