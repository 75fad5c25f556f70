// Reading an input's points: the header and the separator settled at the first lines, a
// point from every good line and nothing from a bad one (no value moves into another point,
// none reads as zero), the warnings and their counts, groups in order of first appearance,
// and the failures that end an input early.
#include "batch/input/input_reader.h"
#include "batch/input/read_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/input/line_splitter.h"

namespace linefit::batch {
namespace {

struct GroupRead {
    std::string name;
    std::uint64_t skipped;
    PointSums sums;
};

struct InputRead {
    std::vector<GroupRead> groups;
    std::uint64_t skipped = 0;  // every skipped line, with or without a group
    std::string failure;
    std::string messages;
};

InputRead read_input(const std::string& text, const ReadOptions& options = {}) {
    InputRead read;
    Diagnostics messages(read.messages);
    SkipReport report("data.csv", options.quiet, messages);
    InputReader reader(options, "data.csv", report, messages);
    LineSplitter splitter;
    splitter.feed(text, reader);
    splitter.finish(reader);
    report.summarize();
    for (Group& group : reader.groups().groups())
        read.groups.push_back({group.name, group.skipped, group.sums.total()});
    read.skipped = report.total();
    read.failure = reader.failure();
    return read;
}

// The exact sums of the given points.
PointSums sums_of(const std::vector<std::pair<const char*, const char*>>& points) {
    PointSums sums;
    for (const auto& [x, y] : points)
        add_point(sums, big_decimal(x, '.'), big_decimal(y, '.'));
    return sums;
}

ReadOptions with_columns(ColumnChoice x, ColumnChoice y) {
    ReadOptions options;
    options.x = std::move(x);
    options.y = std::move(y);
    return options;
}

struct PointsCase {
    const char* name;
    std::string input;
    std::vector<std::pair<const char*, const char*>> points;
    std::uint64_t skipped;
};

TEST(InputReader, AGoodLineIsOnePointAndABadLineNone) {
    const PointsCase cases[] = {
        {"blanks", "1 2\n3 4\n", {{"1", "2"}, {"3", "4"}}, 0},
        {"header of words", "x y\n1 2\n", {{"1", "2"}}, 0},
        {"comments and blank lines",
         "# made today\n\n1 2 # first\n  \n3 4\n",
         {{"1", "2"}, {"3", "4"}},
         0},
        {"an empty spreadsheet row", "x,y\n1,2\n,\n3,4\n", {{"1", "2"}, {"3", "4"}}, 1},
        {"an empty cell moves nothing", "x,y\n1,\n2,5\n3,4\n", {{"2", "5"}, {"3", "4"}}, 1},
        {"NA and a dash", "1 NA\n- 2\n3 4\n", {{"3", "4"}}, 2},
        {"a line of words", "1 2\n// end\n3 4\n", {{"1", "2"}, {"3", "4"}}, 1},
        {"too few fields", "1 2\n3\n4 5\n", {{"1", "2"}, {"4", "5"}}, 1},
        {"more fields than chosen", "1 2 x\n3 4 5 6\n", {{"1", "2"}, {"3", "4"}}, 0},
        {"quotes", "\"x\",\"y\"\n\"1.5\",\"2\"\n", {{"1.5", "2"}}, 0},
        {"a decimal comma without the option", "x;y\n1,5;2,5\n3;4\n", {{"3", "4"}}, 1},
        {"beyond a double", "1 1e999\n2 3\n", {{"2", "3"}}, 1},
        {"a NUL byte", std::string("1 2\n3\0 4\n5 6\n", 13), {{"1", "2"}, {"5", "6"}}, 1},
        {"long texts go the general way",
         "1.0000000000000000000001 2\n3 4\n",
         {{"1.0000000000000000000001", "2"}, {"3", "4"}},
         0},
        {"a lone CR is no line end", "x y\n1 2\r3 4\n5 6\n", {{"5", "6"}}, 1},
        {"the first line sets the separator", "1,2\n3 4\n5,6\n", {{"1", "2"}, {"5", "6"}}, 1},
        {"a title line is a header", "Measurements\nx y\n1 2\n", {{"1", "2"}}, 1},
    };
    for (const PointsCase& c : cases) {
        const InputRead read = read_input(c.input);
        ASSERT_EQ(read.groups.size(), 1u) << c.name;
        EXPECT_TRUE(same_sums(read.groups[0].sums, sums_of(c.points)))
            << c.name << ": " << read.groups[0].sums.count << " points";
        EXPECT_EQ(read.groups[0].skipped, c.skipped) << c.name;
        EXPECT_EQ(read.skipped, c.skipped) << c.name;
        EXPECT_EQ(read.failure, "") << c.name;
    }
}

TEST(InputReader, ADecimalCommaWithTheOption) {
    ReadOptions options;
    options.decimal_comma = true;
    EXPECT_TRUE(same_sums(read_input("x;y\n1,5;2,5\n\"3,25\";4\n", options).groups[0].sums,
                          sums_of({{"1.5", "2.5"}, {"3.25", "4"}})));
    EXPECT_TRUE(same_sums(read_input("1,5 2,5\n3 4\n", options).groups[0].sums,
                          sums_of({{"1.5", "2.5"}, {"3", "4"}})));
    const InputRead points = read_input("x;y\n1.5;2\n3;4\n", options);
    EXPECT_TRUE(same_sums(points.groups[0].sums, sums_of({{"3", "4"}})));
    EXPECT_EQ(points.messages,
              "data.csv:2: skipped: x in column 1 is not a number: \"1.5\" (a decimal point? it "
              "is read without --decimal-comma)\n");
}

TEST(InputReader, WarningsNameTheLineAndTheField) {
    const InputRead read = read_input("time,temp\n1,\n2,NA\n3,warm\n4\n5,1e400\n6,1,5\n");
    EXPECT_EQ(read.messages,
              "data.csv:2: skipped: y in column 2 (temp) is empty\n"
              "data.csv:3: skipped: y in column 2 (temp) is missing: NA\n"
              "data.csv:4: skipped: y in column 2 (temp) is not a number: \"warm\"\n"
              "data.csv:5: skipped: no column 2 for y: the line has 1 field\n"
              "data.csv:6: skipped: y in column 2 (temp) is beyond the range of a double: 1e400\n");
    EXPECT_EQ(read.groups[0].sums.count, 1u);  // 6,1,5: x 6, y 1, and a third field
}

TEST(InputReader, AfterAFewWarningsOnlyCountsPerReason) {
    std::string input = "x y\n";
    for (int i = 0; i < 10; ++i)
        input += "1 x\n";
    for (int i = 0; i < 3; ++i)
        input += "NA 2\n";
    input += "1 2\n";
    const InputRead read = read_input(input);
    EXPECT_EQ(read.skipped, 13u);
    EXPECT_EQ(read.messages,
              "data.csv:2: skipped: y in column 2 is not a number: \"x\"\n"
              "data.csv:3: skipped: y in column 2 is not a number: \"x\"\n"
              "data.csv:4: skipped: y in column 2 is not a number: \"x\"\n"
              "data.csv:5: skipped: y in column 2 is not a number: \"x\"\n"
              "data.csv:6: skipped: y in column 2 is not a number: \"x\"\n"
              "linefit-batch: data.csv: 13 lines skipped in all: 3 with a missing value, 10 with "
              "a value that is not a number\n");
    ReadOptions quiet;
    quiet.quiet = true;
    EXPECT_EQ(read_input(input, quiet).messages, "");
    EXPECT_EQ(read_input(input, quiet).skipped, 13u);
}

TEST(InputReader, AFirstLineHalfNumbersIsTheHeaderWithAWarning) {
    const InputRead read = read_input("x,2019\n1,2\n");
    EXPECT_TRUE(same_sums(read.groups[0].sums, sums_of({{"1", "2"}})));
    EXPECT_EQ(read.messages,
              "data.csv:1: taken as the header, though y in column 2 holds a number: \"2019\"\n");
}

TEST(InputReader, AFirstLineOfMissingValuesIsData) {
    const InputRead read = read_input("NA,NA\n1,2\n");
    EXPECT_EQ(read.skipped, 1u);
    EXPECT_TRUE(same_sums(read.groups[0].sums, sums_of({{"1", "2"}})));
}

TEST(InputReader, ColumnsByNumberAndByName) {
    const std::string input = "id;temp;time\n1;20.5;0\n2;21;60\n";
    EXPECT_TRUE(same_sums(read_input(input, with_columns({3, {}}, {2, {}})).groups[0].sums,
                          sums_of({{"0", "20.5"}, {"60", "21"}})));
    EXPECT_TRUE(same_sums(read_input(input, with_columns({0, "time"}, {0, "temp"})).groups[0].sums,
                          sums_of({{"0", "20.5"}, {"60", "21"}})));
    EXPECT_TRUE(same_sums(read_input(input, with_columns({0, "time"}, {2, {}})).groups[0].sums,
                          sums_of({{"0", "20.5"}, {"60", "21"}})));
    const InputRead missing = read_input(input, with_columns({0, "time"}, {0, "pressure"}));
    EXPECT_EQ(missing.failure, "no column \"pressure\" in the header");
    EXPECT_EQ(missing.messages, "data.csv:1: the header has no column \"pressure\"\n");
    const InputRead numbers = read_input("1 2\n", with_columns({0, "time"}, {2, {}}));
    EXPECT_EQ(numbers.failure, "no column \"time\" in the header");
}

TEST(InputReader, GroupsInOrderOfFirstAppearance) {
    ReadOptions options;
    options.group = ColumnChoice{3, {}};
    const InputRead read = read_input("x,y,site\n1,2,b\n3,4,a\n5,x,b\n6,7,b\n8,9\n", options);
    ASSERT_EQ(read.groups.size(), 2u);
    EXPECT_EQ(read.groups[0].name, "b");
    EXPECT_TRUE(same_sums(read.groups[0].sums, sums_of({{"1", "2"}, {"6", "7"}})));
    EXPECT_EQ(read.groups[0].skipped, 1u);
    EXPECT_EQ(read.groups[1].name, "a");
    EXPECT_EQ(read.groups[1].skipped, 0u);
    EXPECT_EQ(read.skipped, 2u);  // the line without a group is counted for the input alone
}

TEST(InputReader, StrictEndsTheInputAtTheFirstBadLine) {
    ReadOptions options;
    options.strict = true;
    const InputRead read = read_input("x y\n1 2\n3 oops\n5 6\n", options);
    EXPECT_EQ(read.failure, "line 3: y in column 2 is not a number: \"oops\"");
    EXPECT_EQ(read.messages, "data.csv:3: y in column 2 is not a number: \"oops\"\n");
}

}  // namespace
}  // namespace linefit::batch
