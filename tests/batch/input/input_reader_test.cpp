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

// Feeds small texts through the whole reading path and checks what comes out: points, skipped
// lines, the failure and the exact messages. A LineSplitter cuts the text into lines for an
// InputReader, which settles the header, adds points to its groups and tells a SkipReport of each
// bad line. Most tests go through read_input, which gathers the results in one InputRead; the test
// of quoted line ends builds its own splitter. Points are compared as exact sums, so a value that
// is lost, rounded or moved to another point shows even when the number of points is right.
struct GroupRead {
    std::string name;
    std::uint64_t skipped;
    PointSums sums;
};

// Holds copies of the results, so that tests can look at them after the reader and its report are
// gone.
struct InputRead {
    std::vector<GroupRead> groups;
    std::uint64_t skipped = 0;  // every skipped line, with or without a group
    // Empty when the input was read to its end; skipped lines alone leave it empty.
    std::string failure;
    std::string messages;
};

// The order matters: finish comes after the last feed, and summarize after finish, when the
// skipped lines are all known. Every message is written into read.messages, so a test sees
// warnings and the closing summary as one text. The name data.csv is only a label for messages; no
// file is opened.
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
    // Values are written with a point here even where the input under test has a decimal comma.
    // They are given as text and read by big_decimal, so no rounding to a double comes between the
    // test and the expected sums.
    PointSums sums;
    for (const auto& [x, y] : points)
        add_point(sums, big_decimal(x, '.'), big_decimal(y, '.'));
    return sums;
}

// A column chosen by number is {3, {}}, counted from 1; one chosen by name is {0, "time"}, with 0
// in the number's place.
ReadOptions with_columns(ColumnChoice x, ColumnChoice y) {
    ReadOptions options;
    options.x = std::move(x);
    options.y = std::move(y);
    return options;
}

// A header that is recognized is not counted in skipped; neither are comments and blank lines.
struct PointsCase {
    const char* name;
    std::string input;
    std::vector<std::pair<const char*, const char*>> points;
    std::uint64_t skipped;
};

// Only the chosen columns, here the first two, decide whether the first line is a header: "1 2 x"
// is data although its third field is a word. In the title case "Measurements" is the header, so
// "x y" below it is a bad line and accounts for the one skipped. The NUL case passes its length,
// 13, because a string made from the bare literal would end at the NUL.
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
        // Without a group option the points share one group, even when lines were skipped. ASSERT
        // rather than EXPECT, since groups[0] is read next.
        ASSERT_EQ(read.groups.size(), 1u) << c.name;
        EXPECT_TRUE(same_sums(read.groups[0].sums, sums_of(c.points)))
            << c.name << ": " << read.groups[0].sums.count << " points";
        // With a single group, its own count and the count for the input must agree.
        EXPECT_EQ(read.groups[0].skipped, c.skipped) << c.name;
        EXPECT_EQ(read.skipped, c.skipped) << c.name;
        EXPECT_EQ(read.failure, "") << c.name;
    }
}

// With the option a comma belongs to the number, so "1,5 2,5" is two fields parted by a blank, not
// three parted by commas. Quoted numbers follow the same mark.
TEST(InputReader, ADecimalCommaWithTheOption) {
    ReadOptions options;
    options.decimal_comma = true;
    EXPECT_TRUE(same_sums(read_input("x;y\n1,5;2,5\n\"3,25\";4\n", options).groups[0].sums,
                          sums_of({{"1.5", "2.5"}, {"3.25", "4"}})));
    EXPECT_TRUE(same_sums(read_input("1,5 2,5\n3 4\n", options).groups[0].sums,
                          sums_of({{"1.5", "2.5"}, {"3", "4"}})));
    // A decimal point under this option makes the line bad instead of being read as 1.5 or as 15,
    // and the warning adds a hint about the option.
    const InputRead points = read_input("x;y\n1.5;2\n3;4\n", options);
    EXPECT_TRUE(same_sums(points.groups[0].sums, sums_of({{"3", "4"}})));
    EXPECT_EQ(points.messages,
              "data.csv:2: skipped: x in column 1 is not a number: \"1.5\" (a decimal point? it "
              "is read without --decimal-comma)\n");
}

// The name in brackets comes from the header. It is left out where it would only repeat the x or y
// already said, as the tests with the header "x y" show. Line numbers count the header, so the
// first data line is 2. Exactly five lines are skipped, all are warned of, and no summary follows.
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
    // Quiet silences the warnings and the summary but must leave the count as it is.
    ReadOptions quiet;
    quiet.quiet = true;
    EXPECT_EQ(read_input(input, quiet).messages, "");
    EXPECT_EQ(read_input(input, quiet).skipped, 13u);
}

// One word among the chosen columns is enough for a header. The warning is there because a line
// that may have held data gives no point.
TEST(InputReader, AFirstLineHalfNumbersIsTheHeaderWithAWarning) {
    const InputRead read = read_input("x,2019\n1,2\n");
    EXPECT_TRUE(same_sums(read.groups[0].sums, sums_of({{"1", "2"}})));
    EXPECT_EQ(read.messages,
              "data.csv:1: taken as the header, though y in column 2 holds a number: \"2019\"\n");
}

// A missing value is not a word, so the first line counts as a bad data line and not as a header.
TEST(InputReader, AFirstLineOfMissingValuesIsData) {
    const InputRead read = read_input("NA,NA\n1,2\n");
    EXPECT_EQ(read.skipped, 1u);
    EXPECT_TRUE(same_sums(read.groups[0].sums, sums_of({{"1", "2"}})));
}

// x is the third column and y the second, so a reader that took columns in file order would fail.
// Numbers and names can be mixed in one choice.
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
    EXPECT_EQ(missing.messages,
              "data.csv:1: the header has no column \"pressure\"; its columns: \"id\", \"temp\", "
              "\"time\"\n");
    // A name needs a header to be looked up in, even when the other column is chosen by number.
    const InputRead numbers = read_input("1 2\n", with_columns({0, "time"}, {2, {}}));
    EXPECT_EQ(numbers.failure, "no header to find column \"time\" in");
}

// The failure is the short text without file or line; messages holds the full sentence with both.
// Both are empty when the columns are found.
struct NameCase {
    const char* name;
    std::string input;
    ColumnChoice x, y;
    std::string failure;
    std::string messages;
};

TEST(InputReader, AColumnChosenByNameIsFoundOnceOrTheFileFails) {
    // With c0 to c29 the header has 31 columns. The message lists ten of them, t and c0 to c8,
    // which leaves 21 more.
    std::string wide = "t";
    for (int i = 0; i < 30; ++i)
        wide += ",c" + std::to_string(i);
    const NameCase cases[] = {
        {"a name twice",
         "t,speed,speed\n1,2,3\n",
         {0, "t"},
         {0, "speed"},
         "column \"speed\" twice in the header",
         "data.csv:1: the header has column \"speed\" twice: columns 2 and 3\n"},
        {"twice, by number it is no matter", "t,speed,speed\n1,2,3\n", {1, {}}, {3, {}}, "", ""},
        {"twice, the other name chosen", "t,a,a\n1,2,3\n", {0, "t"}, {2, {}}, "", ""},
        {"a quoted name with doubled quotes",
         "t;\"5\"\" pipe\"\n1;2\n",
         {0, "t"},
         {0, "5\" pipe"},
         "",
         ""},
        {"a wide header lists its first names",
         wide + "\n1,2\n",
         {0, "t"},
         {0, "speed"},
         "no column \"speed\" in the header",
         "data.csv:1: the header has no column \"speed\"; its columns: \"t\", \"c0\", \"c1\", "
         "\"c2\", \"c3\", \"c4\", \"c5\", \"c6\", \"c7\", \"c8\" and 21 more\n"},
        {"no header: a first line of numbers",
         "# made today\n\n1,2\n2,3\n",
         {0, "speed"},
         {2, {}},
         "no header to find column \"speed\" in",
         "data.csv:3: the file has no header to find column \"speed\" in: its first line holds "
         "no words\n"},
        {"no header: missing values are no words",
         "NA,1\n",
         {1, {}},
         {0, "speed"},
         "no header to find column \"speed\" in",
         "data.csv:1: the file has no header to find column \"speed\" in: its first line holds "
         "no words\n"},
    };
    for (const NameCase& c : cases) {
        const InputRead read = read_input(c.input, with_columns(c.x, c.y));
        EXPECT_EQ(read.failure, c.failure) << c.name;
        EXPECT_EQ(read.messages, c.messages) << c.name;
    }
}

struct HeaderCase {
    const char* name;
    std::string input;
    HeaderChoice header;
    std::vector<std::pair<const char*, const char*>> points;
    std::uint64_t skipped;
};

// The same line "0,1" is a header under present and a point under detect, as it has no word. Under
// absent a line of words gets no special treatment and is skipped as bad data.
TEST(InputReader, HeaderAndNoHeaderSayWhatTheFirstLineIs) {
    const HeaderCase cases[] = {
        {"indices as a header",
         "0,1\n1,2\n2,3\n",
         HeaderChoice::present,
         {{"1", "2"}, {"2", "3"}},
         0},
        {"indices without a word are data",
         "0,1\n1,2\n",
         HeaderChoice::detect,
         {{"0", "1"}, {"1", "2"}},
         0},
        {"a header after comments", "# log\n\nx y\n1 2\n", HeaderChoice::present, {{"1", "2"}}, 0},
        {"words with no header are a skipped line",
         "x,y\n1,2\n",
         HeaderChoice::absent,
         {{"1", "2"}},
         1},
        {"half numbers with a header say nothing",
         "x,2019\n1,2\n",
         HeaderChoice::present,
         {{"1", "2"}},
         0},
    };
    for (const HeaderCase& c : cases) {
        ReadOptions options;
        options.header = c.header;
        const InputRead read = read_input(c.input, options);
        ASSERT_EQ(read.groups.size(), 1u) << c.name;
        EXPECT_TRUE(same_sums(read.groups[0].sums, sums_of(c.points))) << c.name;
        EXPECT_EQ(read.skipped, c.skipped) << c.name;
        // A skipped line brings a warning of its own, so silence is expected only where none was
        // skipped.
        if (c.skipped == 0) {
            EXPECT_EQ(read.messages, "") << c.name;
        }
    }
    // A header given by --header names the columns in warnings.
    ReadOptions present;
    // The "(1)" in the warning is the header's second cell, a name that happens to be a digit, not
    // the column number.
    present.header = HeaderChoice::present;
    EXPECT_EQ(read_input("0;1\n1;x\n", present).messages,
              "data.csv:2: skipped: y in column 2 (1) is not a number: \"x\"\n");
}

TEST(InputReader, ACompressedFileNamesTheCommandThatReadsIt) {
    // The first two inputs hold NUL bytes, so their lengths, 10 and 8, are passed; otherwise the
    // strings would stop at the first NUL.
    const std::pair<std::string, std::string> cases[] = {
        {std::string("\x1f\x8b\x08\x00\x00\n1 2\n", 10),
         "linefit-batch: data.csv: gzip-compressed data: read it with zcat data.csv | "
         "linefit-batch\n"},
        {std::string("\xfd\x37\x7a\x58\x5a\x00\x00\n", 8),
         "linefit-batch: data.csv: xz-compressed data: read it with xzcat data.csv | "
         "linefit-batch\n"},
        {"\x28\xb5\x2f\xfd\x24\n",
         "linefit-batch: data.csv: zstd-compressed data: read it with "
         "zstdcat data.csv | linefit-batch\n"},
    };
    for (const auto& [input, message] : cases) {
        const InputRead read = read_input(input);
        EXPECT_EQ(read.messages, message);
        // Only the common ending is compared here; the message above already checks the name of
        // the format.
        EXPECT_EQ(read.failure.substr(read.failure.find('-')), "-compressed data");
    }
    // Not at the input's start: a line as any other.
    EXPECT_EQ(read_input("1 2\n\x1f\x8b\n").skipped, 1u);
}

TEST(InputReader, AQuotedFieldsLineEndsStayInItsRecord) {
    LineSplitter splitter(LONGEST_LINE, true, QuotedFields::span_lines);
    std::string messages;
    Diagnostics diagnostics(messages);
    SkipReport report("data.csv", false, diagnostics);
    ReadOptions options;
    options.group = ColumnChoice{3, {}};
    InputReader reader(options, "data.csv", report, diagnostics);
    splitter.feed("x,y,note\n1,2,\"a\nb\"\n2,3,\"a\nb\"\n\"3\n\",4,c\n5,6,d\n", reader);
    splitter.finish(reader);
    // The groups are "a\nb", c and d: the reader keeps c although its only line gave no point.
    ASSERT_EQ(reader.groups().groups().size(), 3u);
    EXPECT_EQ(reader.groups().groups()[0].name, "a\nb");
    EXPECT_EQ(reader.groups().groups()[0].sums.count(), 2u);
    EXPECT_EQ(messages, "data.csv:6: skipped: x in column 1 is not a number: \"3\\n\"\n");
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

// The one message lacks the word "skipped", and no summary follows it, although read_input still
// calls summarize. The failure gives the line without the file name.
TEST(InputReader, StrictEndsTheInputAtTheFirstBadLine) {
    ReadOptions options;
    options.strict = true;
    const InputRead read = read_input("x y\n1 2\n3 oops\n5 6\n", options);
    EXPECT_EQ(read.failure, "line 3: y in column 2 is not a number: \"oops\"");
    EXPECT_EQ(read.messages, "data.csv:3: y in column 2 is not a number: \"oops\"\n");
}

}  // namespace
}  // namespace linefit::batch
