// Values that the scanner takes across the edge of a disk file's 1024-byte block, or up to
// and past the end of its value text there: the characters of a plain value are taken in
// runs that stop at those edges, and what follows the edge must read as if nothing stopped.
#include <gtest/gtest.h>

#include <string>

#include "runtime/records/input_records.h"
#include "runtime/values/list_read.h"
#include "support/bit_patterns.h"
#include "support/case_names.h"
#include "support/input_fixture.h"
#include "support/statements.h"

namespace linefit {
namespace {

using test::PrintTo;

constexpr Real UNCHANGED = -7.0f;

struct EdgeCase {
    const char* name;
    int blanks_before;  // puts the value's first character at this offset of the file
    std::string value;  // the x value; y is 2.5, then the next line holds 8 9
    IoFailure failure;
    Real x;
};

class BlockEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(BlockEdges, ValueReadsAsIfTakenWhole) {
    const EdgeCase& c = GetParam();
    test::MemoryStream file(std::string(static_cast<std::size_t>(c.blanks_before), ' ') + c.value +
                            " 2.5\n8 9\n");
    Runtime rt;
    Unit& unit = test::connect_sequential(rt, file);
    const auto read_point = [&](Real& x, Real& y) {
        Real* const items[] = {&x, &y};
        return test::run_statement_step(rt, StatementKind::read, ReadFlags{true, true}, &unit, [&] {
            start_read(rt, unit);
            return read_list_values(unit, items);
        });
    };

    Real x = UNCHANGED;
    Real y = UNCHANGED;
    EXPECT_EQ(read_point(x, y), c.failure);
    EXPECT_EQ(real_hex(x), real_hex(c.x));
    // After a good point the next line; after a bad x the retry starts with its separator's
    // successor, 2.5, and takes 8 from the next line.
    Real next_x = UNCHANGED;
    Real next_y = UNCHANGED;
    EXPECT_EQ(read_point(next_x, next_y), IoFailure::none);
    if (c.failure == IoFailure::none) {
        EXPECT_EQ(real_hex(y), real_hex(2.5f));
        EXPECT_EQ(real_hex(next_x), real_hex(8.0f));
        EXPECT_EQ(real_hex(next_y), real_hex(9.0f));
    } else {
        EXPECT_EQ(real_hex(next_x), real_hex(2.5f));
        EXPECT_EQ(real_hex(next_y), real_hex(8.0f));
    }
}

const std::string LONG_DIGITS(300, '1');  // longer than the scanner keeps

INSTANTIATE_TEST_SUITE_P(
    Values, BlockEdges,
    ::testing::Values(
        EdgeCase{"ends_at_block_end", FILE_BUFFER_SIZE - 9, "1.2345678", IoFailure::none,
                 1.2345678f},
        EdgeCase{"crosses_block_end", FILE_BUFFER_SIZE - 4, "1.2345678", IoFailure::none,
                 1.2345678f},
        EdgeCase{"starts_at_block_start", FILE_BUFFER_SIZE, "1.2345678", IoFailure::none,
                 1.2345678f},
        EdgeCase{"one_character_each_side", FILE_BUFFER_SIZE - 1, "42", IoFailure::none, 42.0f},
        EdgeCase{"bad_value_across", FILE_BUFFER_SIZE - 2, "12x4", IoFailure::invalid_number,
                 UNCHANGED},
        EdgeCase{"too_long_across", FILE_BUFFER_SIZE - 150, LONG_DIGITS, IoFailure::invalid_number,
                 UNCHANGED},
        EdgeCase{"fills_value_text_at_block_end", FILE_BUFFER_SIZE - VALUE_TEXT_CAPACITY,
                 std::string(VALUE_TEXT_CAPACITY, '1'), IoFailure::invalid_number, UNCHANGED},
        EdgeCase{"one_past_value_text_at_block_end", FILE_BUFFER_SIZE - VALUE_TEXT_CAPACITY - 1,
                 std::string(VALUE_TEXT_CAPACITY + 1, '1'), IoFailure::invalid_number, UNCHANGED}),
    test::case_name);

}  // namespace
}  // namespace linefit
