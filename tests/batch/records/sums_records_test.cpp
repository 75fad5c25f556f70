// Records of exact sums: they read back to the sums written, a line that is not a good record
// is refused with its reason, and the records of any split of a file, merged in any order,
// give the whole file's figures to the bit.
#include "batch/records/sums_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "batch/input_fit.h"
#include "batch/output/text_escapes.h"
#include "batch/records/sums_merge.h"
#include "support/exact_points.h"
#include "support/temp_files.h"

namespace linefit::batch {
namespace {

// Fits the text as a file of the given name and returns one record for each group found. What the
// fit reports is dropped, so a test that cares about messages needs a stream of its own. A name
// used again overwrites the earlier file, which is how two records can come to bear the same input
// name.
std::vector<FitRecord> fit_text(const test::TempDir& folder, const std::string& name,
                                const std::string& text, const BatchOptions& options) {
    std::string messages;
    Diagnostics stream(messages);
    return fit_input(folder.write(name, text), options, stream);
}

// The values are ones that a double or a 64-bit integer would spoil: 1e300 and -0.001 fall in the
// same sum of x, and one y has 23 digits. The quoted group "a,b" holds a comma, so the text gives
// two records.
TEST(SumsRecords, ARecordReadsBackToItsSums) {
    test::TempDir folder;
    BatchOptions options;
    options.sums = true;
    options.group = ColumnChoice{3, {}};
    const std::string text = "1.5 -2 \"a,b\"\n1e300 3.25 x\n-0.001 12345678901234567890123 x\n";
    for (const FitRecord& record : fit_text(folder, "data", text, options)) {
        const std::string line = sums_record(record);
        ASSERT_EQ(line.back(), '\n');
        // The reader takes a line without its line break, so the one that sums_record adds is cut
        // off first.
        const SumsRecord read = read_sums_record(std::string_view(line).substr(0, line.size() - 1));
        ASSERT_EQ(read.problem, "") << line;
        EXPECT_EQ(read.file, record.input);
        EXPECT_EQ(read.group, record.group);
        EXPECT_EQ(read.skipped, record.skipped);
        EXPECT_TRUE(same_sums(read.sums, record.sums)) << line;
        EXPECT_EQ(read.sums.scale_x, record.sums.scale_x);
    }
}

// The impossible sums are best followed with A = n xx - x^2, B = n xy - x y and C = n yy - y^2.
// Points that exist give A >= 0, C >= 0 and B^2 <= AC, and two points give B^2 = AC.
TEST(SumsRecords, LinesThatAreNotGoodRecordsAreRefusedWithTheirReason) {
    // The sums of the points (1, 2.0) and (2, 3.0). At scale_y 1 the sum of y, 5.0, is written 50
    // and the sum of xy, 8.0, is 80; yy has twice the scale, so 13.00 is 1300. Here A = 1, B = 10
    // and C = 100, so B^2 = AC holds.
    const std::string good =
        R"({"linefit_batch_sums":1,"file":"a","n":2,"skipped":0,"scale_x":0,"scale_y":1,)"
        R"("x":"3","y":"50","xx":"5","xy":"80","yy":"1300"})";
    // Stops the test if the unchanged record is refused, since the changed ones would then prove
    // nothing.
    ASSERT_EQ(read_sums_record(good).problem, "");
    // Gives the good record with one piece of its text replaced. The piece must occur in it, or
    // replace throws std::out_of_range; where it occurs twice, the first place is changed.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string line = good;
        line.replace(line.find(from), from.size(), to);
        return line;
    };
    // With xx = 4, A = 8 - 9 = -1. With yy = 1250, C = 0 while B = 10, so B^2 > AC. With yy =
    // 1301, C = 102, which passes B^2 <= AC, but two points need 100 = 102. With x = 1 and xx = 2,
    // A = 3 is no square, so no two whole numbers fit. One point (3, 4) needs xy = 12, not 11. The
    // record cut at 60 characters ends inside the key scale_x, past the version, and so is told
    // apart from a line of another kind.
    const struct {
        std::string line;
        std::string problem;
    } cases[] = {
        {"x,y", "not a record of linefit-batch --sums"},
        {R"({"file":"-","n":1})", "not a record of linefit-batch --sums"},
        {"[1,2]", "not a record of linefit-batch --sums"},
        {good.substr(0, 60), "a sums record cut short"},
        {with(":1,\"file", ":2,\"file"),
         "a sums record of version 2; this linefit-batch reads version 1"},
        {with(":1,\"file", ":\"1\",\"file"),
         "a sums record of version \"1\"; this linefit-batch reads version 1"},
        {with("\"file\":\"a\",", ""), "a sums record without \"file\""},
        {with("\"n\":2", "\"n\":-2"), "a sums record without a valid \"n\""},
        {with("\"n\":2", "\"n\":2.5"), "a sums record without a valid \"n\""},
        {with("\"scale_y\":1", "\"scale_y\":2000000000"),
         "a sums record without a valid \"scale_y\""},
        {with("\"x\":\"3\"", "\"x\":3"), "a sums record without a valid \"x\""},
        {with("\"xy\":\"80\"", "\"xy\":\"1e3\""), "a sums record without a valid \"xy\""},
        {with("\"yy\":\"1300\"", "\"yy\":\"\""), "a sums record without a valid \"yy\""},
        // n xx < x^2, and then a record of no points with sums.
        {with("\"xx\":\"5\"", "\"xx\":\"4\""), "a sums record that no points can have"},
        {with("\"n\":2", "\"n\":0"), "a sums record that no points can have"},
        {with("\"yy\":\"1300\"", "\"yy\":\"1250\""), "a sums record that no points can have"},
        // Sums that pass the inequalities but that no one or two points have: two points
        // have B^2 = AC, and A and C squares of the parity of x and y.
        {R"({"linefit_batch_sums":1,"file":"a","n":2,"skipped":0,"scale_x":0,"scale_y":0,)"
         R"("x":"0","y":"0","xx":"2","xy":"1","yy":"2"})",
         "a sums record that no points can have"},
        {with("\"yy\":\"1300\"", "\"yy\":\"1301\""), "a sums record that no points can have"},
        {R"({"linefit_batch_sums":1,"file":"a","n":2,"skipped":0,"scale_x":0,"scale_y":0,)"
         R"("x":"1","y":"0","xx":"2","xy":"0","yy":"0"})",
         "a sums record that no points can have"},
        {R"({"linefit_batch_sums":1,"file":"a","n":1,"skipped":0,"scale_x":0,"scale_y":0,)"
         R"("x":"3","y":"4","xx":"9","xy":"11","yy":"16"})",
         "a sums record that no points can have"},
        // Bounds kept while the line is read, and digits past what n and the scales allow.
        {"[[[[[[[[[[[[[[[[[[[[[[[[", "not a record of linefit-batch --sums"},
        {with("\"file\"", "\"more\":" + std::string(100, '[') + "],\"file\""),
         "a sums record nested too deep"},
        {with("\"x\":\"3\"", "\"x\":\"" + std::string(311, '1') + "\""),
         "a sums record whose \"x\" has more digits than its n and scales allow"},
        {with("\"xy\":\"80\"", "\"xy\":\"-" + std::string(30000, '1') + "\""),
         "a sums record whose \"xy\" has more digits than its n and scales allow"},
        {with("\"file\":\"a\"", "\"file\":\"a\",\"file_hex\":\"6\""),
         "a sums record without a valid \"file_hex\""},
        {with("\"file\":\"a\"", "\"file\":\"a\",\"group\":\"b\",\"group_hex\":\"FF\""),
         "a sums record without a valid \"group_hex\""},
    };
    for (const auto& [line, problem] : cases)
        EXPECT_EQ(read_sums_record(line).problem, problem) << line;
}

// What an honest record can hold is read: the most digits that n and the scales allow, and
// the fields other tools add, nested within bounds.
TEST(SumsRecords, TheBoundsLeaveHonestRecordsAlone) {
    // 10^309 - 1 at scale 2, three times: the sum of x has 309 + 2 + 1 digits.
    const std::string x = std::string(309, '9') + "00";
    // The text is 10^309 - 1 followed by two zeros, which is that number at scale 2. Three times
    // it is 2999...9700, with 312 digits.
    const BigInteger value(x);
    // Three equal points with y = 1, so the sums also pass the test for sums that points can have:
    // n xx = x^2, n yy = y^2 = 9 and n xy = x y. The field "tool" is unknown to the reader and
    // nested a few levels deep, and must be passed over.
    const std::string line =
        R"({"linefit_batch_sums":1,"file":"a","tool":{"a":[[1,{"b":null}]]},"n":3,"skipped":0,)"
        R"("scale_x":2,"scale_y":0,"x":")" +
        BigInteger(3 * value).str() + R"(","y":"3","xx":")" + BigInteger(3 * value * value).str() +
        R"(","xy":")" + BigInteger(3 * value).str() + R"(","yy":"3"})";
    const SumsRecord read = read_sums_record(line);
    EXPECT_EQ(read.problem, "");
    EXPECT_EQ(read.sums.count, 3u);
}

// A long line of brackets or digits is refused as it is read: the parser stops at the first
// bracket, or at the digit string, without building anything of it.
TEST(SumsRecords, AHugeLineIsRefusedByItsBounds) {
    // A record is an object, so a line that opens with a bracket is already known not to be one.
    // The next line hides its brackets in an unknown field of a record, where the limit on depth
    // has to stop them.
    EXPECT_EQ(read_sums_record(std::string(60'000'000, '[')).problem,
              "not a record of linefit-batch --sums");
    EXPECT_EQ(read_sums_record(R"({"linefit_batch_sums":1,"more":)" + std::string(60'000'000, '['))
                  .problem,
              "a sums record nested too deep");
    // n and the scales stand before x in this line, so the number of digits allowed is known when
    // x is reached, and eight million digits need not be turned into a number. The line has no xx,
    // xy or yy either; the reason given is still the digits.
    const std::string digits(8'000'000, '9');
    EXPECT_EQ(read_sums_record(R"({"linefit_batch_sums":1,"file":"a","n":1,"skipped":0,)"
                               R"("scale_x":0,"scale_y":0,"x":")" +
                               digits + R"(","y":"1"})")
                  .problem,
              "a sums record whose \"x\" has more digits than its n and scales allow");
}

// A version that is not ours is shown as it was written, whatever its kind.
TEST(SumsRecords, AnotherVersionIsShownAsWritten) {
    // Blanks outside strings are dropped, and a text of more than 20 characters is cut there and
    // ends in three dots. The nested array is exactly 20 characters once its blanks are gone, so
    // it is shown whole. 1.0 is refused though it equals 1 as a number.
    const struct {
        std::string version;
        std::string shown;
    } cases[] = {{"2", "2"},
                 {"1.0", "1.0"},
                 {"-1", "-1"},
                 {"null", "null"},
                 {R"([1, {"a" : [true,"x"]}])", R"([1,{"a":[true,"x"]}])"},
                 {R"({"a":1,"b":[2,3,4,5,6,7,8]})", R"({"a":1,"b":[2,3,4,5,...)"}};
    for (const auto& [version, shown] : cases) {
        // The line has neither counts nor sums, yet the version is the reason told: fields of
        // another version are not judged by the rules of this one.
        EXPECT_EQ(
            read_sums_record(R"({"linefit_batch_sums":)" + version + R"(,"file":"a"})").problem,
            "a sums record of version " + shown + "; this linefit-batch reads version 1")
            << version;
    }
}

// Names of any bytes come back as the same bytes: distinct groups stay distinct.
TEST(SumsRecords, NamesOfAnyBytesComeBackWhole) {
    test::TempDir folder;
    BatchOptions options;
    options.sums = true;
    options.group = ColumnChoice{3, {}};
    // The first two names, and the two with one byte for an umlaut, differ just in bytes that are
    // not UTF-8; replacing such bytes by U+FFFD would make each pair one group. The last name is
    // given its length of 5, as a plain C string would end at the NUL.
    const std::string groups[] = {"\xff\xfe",  "\xff\xfd",    "M\xfcller",
                                  "M\xf6ller", "caf\xc3\xa9", std::string("nul\0\x1b", 5)};
    std::string text;
    // Each group gets two points with different x, (i, 2i) and (i + 1, 2i + 3), so each has a line
    // to fit.
    for (std::size_t i = 0; i < std::size(groups); ++i) {
        text += std::to_string(i) + "," + std::to_string(2 * i) + ",\"" + groups[i] + "\"\n";
        text +=
            std::to_string(i + 1) + "," + std::to_string(2 * i + 3) + ",\"" + groups[i] + "\"\n";
    }
    std::string records;
    // The file's name has a byte that is not UTF-8 as well, so the input name must survive the
    // trip along with the groups.
    for (const FitRecord& record : fit_text(folder, "data\xff", text, options)) {
        const std::string line = sums_record(record);
        // Only a name that is not UTF-8 takes a field of its bytes.
        EXPECT_EQ(line.find("\"group_hex\"") != std::string::npos, !is_utf8(*record.group)) << line;
        records += line;
    }
    std::string messages;
    Diagnostics stream(messages);
    const MergedSums merged = merge_sums({folder.write("sums", records)}, stream);
    EXPECT_EQ(messages, "");
    ASSERT_EQ(merged.records.size(), std::size(groups));
    for (std::size_t i = 0; i < std::size(groups); ++i) {
        EXPECT_EQ(merged.records[i].group, groups[i]);
        // All the records name the same file, so the merged ones keep its name.
        EXPECT_EQ(merged.records[i].input, folder.file("data\xff"));
        EXPECT_EQ(merged.records[i].n, 2u);
    }
}

// Records at very different scales, merged in any order, give the same sums as added one by
// one: each is kept at its own scale until the end.
TEST(SumsRecords, RecordsAtDistantScalesMergeToTheSameSums) {
    // Makes a record of one point whose sums are written at a larger scale than the point needs.
    // The value stays the same; only the powers of ten in the integers grow. The check of scale 0
    // shows that the whole number starts without decimals, so rescale has just zeros to add.
    const auto record = [](int scale_x, int scale_y, const std::string& x, const std::string& y) {
        PointSums sums;
        add_point(sums, big_decimal(x, '.'), big_decimal(y, '.'));
        EXPECT_EQ(sums.scale_x, 0);
        rescale(sums, scale_x, scale_y);
        FitRecord fit;
        fit.input = "f";
        fit.sums = sums;
        return std::pair{sums, sums_record(fit)};
    };
    // The two scales vary apart from each other, so a record may be far from its neighbour in x,
    // in y or in both.
    const std::pair<PointSums, std::string> records[] = {
        record(10000, 3, "7", "-2"), record(0, 0, "1", "2"), record(5, 10000, "-4", "9"),
        record(0, 2, "3", "3"), record(10000, 10000, "1", "1")};
    // The sums added one by one, without any text between, are the measure for the merge.
    PointSums expected;
    for (const auto& [sums, line] : records)
        add_sums(expected, sums);
    test::TempDir folder;
    // Once forward and once backward, so that the largest scale comes early in one text and late
    // in the other.
    for (int order = 0; order < 2; ++order) {
        std::string text;
        for (std::size_t i = 0; i < std::size(records); ++i)
            text += records[order == 0 ? i : std::size(records) - 1 - i].second;
        std::string messages;
        Diagnostics stream(messages);
        const MergedSums merged = merge_sums({folder.write("sums", text)}, stream);
        EXPECT_EQ(messages, "");
        ASSERT_EQ(merged.records.size(), 1u);
        EXPECT_TRUE(same_sums(merged.records[0].sums, expected));
        // The merged sums end at the largest scale found in the records, 10000 for x and for y.
        EXPECT_EQ(merged.records[0].sums.scale_x, 10000);
        EXPECT_EQ(merged.records[0].sums.scale_y, 10000);
    }
}

// Counts that would pass 2^64 - 1 are refused, not wrapped; the first five lines left out
// are told, then how many were in all; merged means past the largest double are named.
TEST(SumsRecords, MergeRefusesOverflowTellsFiveAndNamesHugeMeans) {
    // Sums of zero fit any count, since all the points may lie at (0, 0), and they fit a count of
    // 0 too. The counts can therefore be set freely without the record being refused for its sums.
    const auto record = [](const std::string& n, const std::string& skipped) {
        return R"({"linefit_batch_sums":1,"file":"f","n":)" + n + R"(,"skipped":)" + skipped +
               R"(,"scale_x":0,"scale_y":0,"x":"0","y":"0","xx":"0","xy":"0","yy":"0"})"
               "\n";
    };
    test::TempDir folder;
    std::string messages;
    Diagnostics stream(messages);
    // Twice this is 2^64 + 2, which would wrap to 2 in 64 bits.
    const std::string big = "9223372036854775809";  // 2^63 + 1
    // In each of the first two files the first record is taken and the second refused. The third
    // file is no file of records: its heading and seven rows make the eight lines left out.
    const MergedSums merged =
        merge_sums({folder.write("n", record(big, "0") + record(big, "0")),
                    folder.write("skipped", record("0", big) + record("0", big)),
                    folder.write("csv", "x,y\n1,2\n2,3\n3,4\n4,5\n5,6\n6,7\n7,8\n")},
                   stream);
    EXPECT_FALSE(merged.all_read);
    ASSERT_EQ(merged.records.size(), 1u);
    // A refused record leaves the counts as they were. The n comes from the first file and the
    // skipped count from the second, whose records have n = 0.
    EXPECT_EQ(merged.records[0].n, 9223372036854775809u);
    EXPECT_EQ(merged.records[0].skipped, 9223372036854775809u);
    const std::string refused =
        ": a sums record whose counts, merged with the records before it, pass 2^64 - 1\n";
    // The limit of five is kept for each file: the two refusals before it use up none of the csv
    // file's five, and files with one line left out get no closing total.
    std::string expected =
        folder.file("n") + ":2" + refused + folder.file("skipped") + ":2" + refused;
    for (int line = 1; line <= 5; ++line)
        expected += folder.file("csv") + ":" + std::to_string(line) +
                    ": not a record of linefit-batch --sums\n";
    expected += "linefit-batch: " + folder.file("csv") + ": 8 lines left out in all\n";
    // Compares the beginning alone, as further messages may follow these.
    EXPECT_EQ(messages.substr(0, expected.size()), expected);

    // Means of 5e308: no double holds them.
    const BigInteger x = 10 * big_power_of_ten(308);
    std::string means;
    means += R"({"linefit_batch_sums":1,"file":"f","n":2,"skipped":0,"scale_x":0,"scale_y":0,)";
    means += R"("x":")" + x.str() + R"(","y":"0","xx":")" + BigInteger(x * x / 2).str() +
             R"(","xy":"0","yy":"0"})"
             "\n";
    std::string huge_messages;
    Diagnostics huge_stream(huge_messages);
    const MergedSums huge = merge_sums({folder.write("means", means)}, huge_stream);
    ASSERT_EQ(huge.records.size(), 1u);
    EXPECT_EQ(huge.records[0].error, "all x values are equal; mean_x beyond the range of a double");
    EXPECT_EQ(huge.records[0].figures.mean_x.state, FigureState::overflow);
}

TEST(SumsRecords, AnySplitMergedInAnyOrderGivesTheWholeFilesFigures) {
    // The generator has a fixed seed, so the lines and the cuts do not change from run to run. The
    // rows mix what makes merging hard: y values of NA, which add to the skipped counts, a y of 21
    // digits that a double would round, and fractions of varying length, which give the pieces
    // different scales.
    std::mt19937_64 random(2026);
    std::vector<std::string> lines = {"time,value,site"};
    for (int i = 0; i < 600; ++i) {
        std::string x = std::to_string(1700000000 + i * 60) + "." + std::to_string(random() % 10);
        std::string y = random() % 50 == 0 ? "NA"
                        : random() % 30 == 0
                            ? "98765432109876543210.5"
                            : std::to_string(static_cast<int>(random() % 1000) - 500) + "." +
                                  std::to_string(random() % 100000);
        lines.push_back(x + "," + y + "," + (random() % 3 == 0 ? "b" : "a"));
    }
    test::TempDir folder;
    BatchOptions options;
    options.group = ColumnChoice{3, {}};
    std::string whole_text;
    for (const std::string& line : lines)
        whole_text += line + "\n";
    // The fit of the uncut file is the measure for every round.
    const std::vector<FitRecord> whole = fit_text(folder, "whole", whole_text, options);
    ASSERT_EQ(whole.size(), 2u);

    BatchOptions sums_options = options;
    sums_options.sums = true;
    for (int round = 0; round < 10; ++round) {
        // Step 1: the lines cut into pieces at random, each with the header, as a tool that
        // splits a CSV file writes them.
        std::vector<std::string> records;
        for (std::size_t at = 1, piece = 0; at < lines.size(); ++piece) {
            const std::size_t count = random() % 150 + 1;
            std::string text = lines[0] + "\n";
            // The last piece may ask for more lines than are left, so its end is held to the end
            // of the list.
            for (std::size_t i = at; i < std::min(lines.size(), at + count); ++i)
                text += lines[i] + "\n";
            at += count;
            for (const FitRecord& record :
                 fit_text(folder, "piece" + std::to_string(piece), text, sums_options))
                records.push_back(sums_record(record));
        }
        // Step 2: their records in any order, in two files.
        std::shuffle(records.begin(), records.end(), random);
        // With an odd number of records the second file gets the extra one.
        const std::size_t half = records.size() / 2;
        std::string first;
        std::string second;
        for (std::size_t i = 0; i < records.size(); ++i)
            (i < half ? first : second) += records[i];
        std::string messages;
        Diagnostics stream(messages);
        const MergedSums merged =
            merge_sums({folder.write("one", first), folder.write("two", second)}, stream);
        EXPECT_TRUE(merged.all_read);
        EXPECT_EQ(messages, "");
        ASSERT_EQ(merged.records.size(), 2u);
        for (const FitRecord& expected : whole) {
            // The shuffle decides which group comes first in the merge, so the record is looked up
            // by its group and not by its place.
            const auto found = std::find_if(
                merged.records.begin(), merged.records.end(),
                [&](const FitRecord& record) { return record.group == expected.group; });
            ASSERT_NE(found, merged.records.end());
            EXPECT_EQ(found->n, expected.n);
            EXPECT_EQ(found->skipped, expected.skipped);
            // Records from several files have no one name, so the merged input is "*".
            EXPECT_EQ(found->input, "*");
            // The figures must agree exactly, which holds because the sums are exact integers and
            // are rounded after the merge, not in each piece.
            EXPECT_TRUE(test::same_figures(found->figures, expected.figures))
                << "round " << round << ", group " << *expected.group;
        }
    }
}

// A bad line costs only itself: it is told with its file and line number, and all_read turns
// false, while the good records still give their result.
TEST(SumsRecords, ABadRecordIsToldAndTheOthersAreStillMerged) {
    test::TempDir folder;
    BatchOptions options;
    options.sums = true;
    std::string records;
    // Both texts are written under the name "part", so both records name the same file and the
    // merged record keeps that name where different ones would give "*".
    for (const char* text : {"1 2\n2 4.5\n", "3 6\n4 8.25\n"}) {
        for (const FitRecord& record : fit_text(folder, "part", text, options))
            records += sums_record(record);
    }
    const std::string bad = "\n" + records.substr(0, 40) + "\nname,value\n";
    std::string messages;
    Diagnostics stream(messages);
    const MergedSums merged = merge_sums({folder.write("sums", records + bad)}, stream);
    const std::string name = folder.file("sums");
    EXPECT_EQ(messages, name + ":4: a sums record cut short\n" + name +
                            ":5: not a record of linefit-batch --sums\n");
    EXPECT_FALSE(merged.all_read);
    ASSERT_EQ(merged.records.size(), 1u);
    EXPECT_EQ(merged.records[0].n, 4u);
    EXPECT_EQ(merged.records[0].input, folder.file("part"));
    std::string ignored;
    // The four points fitted from one file must give the same figures as the two merged records.
    Diagnostics whole_stream(ignored);
    const std::vector<FitRecord> whole =
        fit_input(folder.write("whole", "1 2\n2 4.5\n3 6\n4 8.25\n"), BatchOptions{}, whole_stream);
    EXPECT_TRUE(test::same_figures(merged.records[0].figures, whole[0].figures));
}

// Records of many groups, mixed with records of no group and of the empty group (a group
// too), merge into one record each, in the order in which each first appears.
TEST(SumsRecords, MergedRecordsStandInTheOrderTheirGroupsFirstAppear) {
    // A record of the one point (1, 2) with one line skipped. The group is passed as a piece of
    // JSON with its leading comma, so an empty text makes a record without the field, which is not
    // the same as a group with an empty name.
    const auto record = [](const std::string& group) {
        return "{\"linefit_batch_sums\":1,\"file\":\"f\"" + group +
               ",\"n\":1,\"skipped\":1,\"scale_x\":0,\"scale_y\":0,\"x\":\"1\",\"y\":\"2\","
               "\"xx\":\"1\",\"xy\":\"2\",\"yy\":\"4\"}\n";
    };
    const auto named = [&](int group) {
        return record(",\"group\":\"g" + std::to_string(group) + "\"");
    };
    // The empty group comes first and again at the very end, so its two records must find each
    // other across all the others.
    std::string records = record(",\"group\":\"\"");
    for (int round = 0; round < 3; ++round) {
        // Counting down puts g999 ahead of g0, so an output sorted by name would not pass.
        for (int group = 999; group >= 0; --group)
            records += named(group);
        records += record("");
    }
    records += record(",\"group\":\"\"");
    test::TempDir folder;
    std::string messages;
    Diagnostics stream(messages);
    const MergedSums merged = merge_sums({folder.write("sums", records)}, stream);
    EXPECT_TRUE(merged.all_read);
    // The 1000 named groups, the empty group and the records of no group.
    ASSERT_EQ(merged.records.size(), 1002u);
    EXPECT_EQ(merged.records[0].group, std::optional<std::string>(""));
    EXPECT_EQ(merged.records[0].n, 2u);
    for (int group = 999; group >= 0; --group) {
        // The empty group has place 0, so g999 is at 1 and g0 at 1000.
        const FitRecord& got = merged.records[static_cast<std::size_t>(1000 - group)];
        EXPECT_EQ(got.group, std::optional<std::string>("g" + std::to_string(group)));
        EXPECT_EQ(got.n, 3u);
        EXPECT_EQ(got.skipped, 3u);
    }
    // Records of no group first appear after the first round of named ones, and so come last.
    // Their n of 3 against 2 for the empty group shows that the two were kept apart.
    EXPECT_EQ(merged.records[1001].group, std::nullopt);
    EXPECT_EQ(merged.records[1001].n, 3u);
}

}  // namespace
}  // namespace linefit::batch
