// The usual line read in one walk: which lines it takes and their units, and that an input
// read with it leaves the reader exactly as reading every line field by field does (the same
// sums at the same scales, the same counts, warnings and failures), on tricky lines and on
// random ones.
#include "batch/input/plain_lines.h"
#include "batch/input/read_options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/both_readings.h"

namespace linefit::batch {
namespace {

struct WalkCase {
    std::string_view line;
    Separator separator;
    char decimal_mark;
    std::uint64_t x_column;
    std::uint64_t y_column;
    int scale_x;
    int scale_y;
    bool plain;
    std::int64_t x;
    std::int64_t y;
};

TEST(PlainLines, TakesTheUsualLineAndLeavesTheRest) {
    constexpr auto B = Separator::blanks;
    constexpr auto C = Separator::comma;
    constexpr auto S = Separator::semicolon;
    constexpr auto T = Separator::tab;
    const WalkCase cases[] = {
        // Plain lines, and their units at the scales.
        {"134.364244 348.673040", B, '.', 1, 2, 6, 6, true, 134364244, 348673040},
        {"1.5 2", B, '.', 1, 2, 3, 0, true, 1500, 2},
        {"  -1.5\t\t+2.25  ", B, '.', 1, 2, 1, 2, true, -15, 225},
        {"-0.0 0", B, '.', 1, 2, 1, 0, true, 0, 0},
        {".5 5.", B, '.', 1, 2, 1, 0, true, 5, 5},
        {"007 1", B, '.', 1, 2, 0, 0, true, 7, 1},
        {"1 2 # a comment", B, '.', 1, 2, 0, 0, true, 1, 2},
        {"1 2#", B, '.', 1, 2, 0, 0, true, 1, 2},
        {"1 2 anything \"at all\" after", B, '.', 1, 2, 0, 0, true, 1, 2},
        {"1,2", C, '.', 1, 2, 0, 0, true, 1, 2},
        {"1, 2,", C, '.', 1, 2, 0, 0, true, 1, 2},
        {"1;2,5", S, ',', 1, 2, 0, 1, true, 1, 25},
        {"1\t 2", T, '.', 1, 2, 0, 0, true, 1, 2},
        {"a 1 b 2", B, '.', 2, 4, 0, 0, true, 1, 2},
        {"2 1", B, '.', 2, 1, 0, 0, true, 1, 2},
        {"x 3", B, '.', 2, 2, 0, 0, true, 3, 3},
        {"a,,3,4", C, '.', 3, 4, 0, 0, true, 3, 4},
        {"999999999999999999 1", B, '.', 1, 2, 0, 0, true, 999999999999999999, 1},
        {"0 1", B, '.', 1, 2, 40, 0, true, 0, 1},
        // Left to the general reading.
        {"", B, '.', 1, 2, 0, 0, false, 0, 0},
        {"1", B, '.', 1, 2, 0, 0, false, 0, 0},
        {"1 ", B, '.', 1, 2, 0, 0, false, 0, 0},
        {"1 # 2", B, '.', 1, 2, 0, 0, false, 0, 0},
        {"1,", C, '.', 1, 2, 0, 0, false, 0, 0},
        {",2", C, '.', 1, 2, 0, 0, false, 0, 0},
        {"1 ,2", C, '.', 1, 2, 0, 0, false, 0, 0},
        {"1,2 ", C, '.', 1, 2, 0, 0, false, 0, 0},
        {"1 2\r", B, '.', 1, 2, 0, 0, false, 0, 0},
        {"1.5 2", B, '.', 1, 2, 0, 0, false, 0, 0},
        {"1 2.25", B, '.', 1, 2, 0, 1, false, 0, 0},
        {"1e3 2", B, '.', 1, 2, 0, 0, false, 0, 0},
        {"1.5x 2", B, '.', 1, 2, 1, 0, false, 0, 0},
        {"1.2.3 2", B, '.', 1, 2, 2, 0, false, 0, 0},
        {"+ 2", B, '.', 1, 2, 0, 0, false, 0, 0},
        {"- 2", B, '.', 1, 2, 0, 0, false, 0, 0},
        {". 2", B, '.', 1, 2, 0, 0, false, 0, 0},
        {"NA 2", B, '.', 1, 2, 0, 0, false, 0, 0},
        {"\"1\" 2", B, '.', 1, 2, 0, 0, false, 0, 0},
        {"\"a b\" 1 2", B, '.', 2, 3, 0, 0, false, 0, 0},
        {"a\"b 1 2", B, '.', 2, 3, 0, 0, false, 0, 0},
        {"a # 1 2", B, '.', 2, 3, 0, 0, false, 0, 0},
        {"1,5 2", B, '.', 1, 2, 1, 0, false, 0, 0},
        {"1.5 2", B, ',', 1, 2, 1, 0, false, 0, 0},
        {std::string_view("1\0 2", 4), B, '.', 1, 2, 0, 0, false, 0, 0},
        {"1 2", T, '.', 1, 2, 0, 0, false, 0, 0},
        {"1234567890123456789 1", B, '.', 1, 2, 0, 0, false, 0, 0},
        {"0000000000000000001 1", B, '.', 1, 2, 0, 0, false, 0, 0},
        {"999999999999999999 1", B, '.', 1, 2, 1, 0, false, 0, 0},
        {"1 2", B, '.', 1, 2, 19, 0, false, 0, 0},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.line);
        const PlainLines walk(c.separator, c.decimal_mark, c.x_column, c.y_column);
        std::int64_t x = 0;
        std::int64_t y = 0;
        const bool plain = walk.read(c.line, c.scale_x, c.scale_y, x, y);
        ASSERT_EQ(plain, c.plain);
        if (!plain) continue;
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

// Inputs read both ways with each of these option sets must leave the reader the same.
std::vector<ReadOptions> option_sets() {
    std::vector<ReadOptions> sets(7);
    sets[1].decimal_comma = true;
    sets[2].x = {2, {}};
    sets[2].y = {1, {}};
    sets[3].y = {3, {}};
    sets[4].x = {2, {}};
    sets[5].strict = true;
    sets[6].quiet = true;
    return sets;
}

void expect_same_both_ways(const std::string& input) {
    SCOPED_TRACE(input);
    const std::vector<ReadOptions> sets = option_sets();
    for (std::size_t i = 0; i < sets.size(); ++i) {
        SCOPED_TRACE("option set " + std::to_string(i));
        const test::ReaderOutcome fields = test::read_outcome(input, sets[i], true);
        const test::ReaderOutcome walk = test::read_outcome(input, sets[i], false);
        ASSERT_TRUE(test::same_outcome(walk, fields)) << walk.messages << "\n--\n"
                                                      << fields.messages;
    }
}

TEST(PlainLines, LeaveTheReaderAsReadingFieldByFieldDoes) {
    const std::string inputs[] = {
        // The usual file, with a header, a comment, blank lines and CR LF line ends.
        "x y\n1.5 2.25\n# note\n\n3 4\r\n5.125 6\n",
        // Scales that grow line by line, and values too large for 64 bits at the scale.
        "1 2\n1.5 2\n1.25 2.5\n999999999999999999 1\n1.0000001 2\n1 2\n",
        "0.000000000000000001 1\n1 1\n2 3\n",
        // Long and odd numbers: the general way decides them, the walk takes the rest.
        "1 1\n12345678901234567890 1\n2 2\n0000000000000000000001 1\n1e3 4\n.5 5.\n",
        "1 2\n+ 1\n- 2\n. 3\n+.5 -.5\n1.5x 2\n1.2.3 4\n",
        // Missing values, empty cells, too few fields, quotes.
        "a,b\n1,2\n,3\n4,\nNA,5\n6\n\"7\",8\n\"9\",\"1\"\"0\"\n11,12,13\n",
        "1;2,5\n3,5;4\n5;\n;6\n",
        "1\t2\n3 \t4\n5\t\t6\n7\t8\t\n",
        // Trailing blanks, comments right after a value, CRs, NUL bytes.
        "1 2 \n3 4#c\n5 6\r\r\n7 8\t\n9\x00 1\n1 2\x00\n",
        std::string("1 2\n3\0 4\n5 6\n", 13),
        // A header half numbers, a line of words, a byte-order mark.
        "\xEF\xBB\xBF"
        "1 y\n2 3\nnot numbers\n4 5\n",
        // Values of every size at once.
        "-999999999.999999999 999999999.999999999\n0.1 0.2\n-0.000000001 7\n",
    };
    for (const std::string& input : inputs)
        expect_same_both_ways(input);
}

// A random line of fields drawn from the shapes above.
std::string random_line(std::mt19937_64& random) {
    static const char* const fields[] = {
        "1",
        "-2",
        "+3",
        "0",
        "-0",
        "12.5",
        "0.125",
        "-7.000",
        ".5",
        "5.",
        "007",
        "1e3",
        "1.5x",
        "",
        "NA",
        "-",
        "+",
        ".",
        "\"1.5\"",
        "\"a b\"",
        "a\"b",
        "1,5",
        "x",
        "123456789012345678",
        "1234567890123456789",
        "999999999.999999999",
        "0.000000000000000001",
        "4.56789012",
    };
    static const char* const separators[] = {" ", "  ", "\t", ",", ";", " , ", "\t "};
    static const char* const endings[] = {"", "", "", "\r", " ", " # c", "\t", "#", ","};
    std::string line;
    const int count = static_cast<int>(random() % 5);
    const char* const separator = separators[random() % std::size(separators)];
    for (int i = 0; i < count; ++i) {
        if (i != 0)
            line += random() % 8 == 0 ? separators[random() % std::size(separators)] : separator;
        if (random() % 3 == 0) {
            line += std::to_string(static_cast<int>(random() % 2000) - 1000) + "." +
                    std::to_string(random() % 1000000);
        } else {
            line += fields[random() % std::size(fields)];
        }
    }
    return line + endings[random() % std::size(endings)];
}

TEST(PlainLines, RandomInputsLeaveTheReaderAsReadingFieldByFieldDoes) {
    std::mt19937_64 random(17);
    for (int input = 0; input < 1500; ++input) {
        std::string text;
        const int lines = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < lines; ++i)
            text += random_line(random) + "\n";
        expect_same_both_ways(text);
    }
}

}  // namespace
}  // namespace linefit::batch
