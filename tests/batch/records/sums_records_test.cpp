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
#include "batch/records/sums_merge.h"
#include "support/exact_points.h"
#include "support/temp_files.h"

namespace linefit::batch {
namespace {

std::vector<FitRecord> fit_text(const test::TempDir& folder, const std::string& name,
                                const std::string& text, const BatchOptions& options) {
    std::string messages;
    Diagnostics stream(messages);
    return fit_input(folder.write(name, text), options, stream);
}

TEST(SumsRecords, ARecordReadsBackToItsSums) {
    test::TempDir folder;
    BatchOptions options;
    options.sums = true;
    options.group = ColumnChoice{3, {}};
    const std::string text = "1.5 -2 \"a,b\"\n1e300 3.25 x\n-0.001 12345678901234567890123 x\n";
    for (const FitRecord& record : fit_text(folder, "data", text, options)) {
        const std::string line = sums_record(record);
        ASSERT_EQ(line.back(), '\n');
        const SumsRecord read = read_sums_record(std::string_view(line).substr(0, line.size() - 1));
        ASSERT_EQ(read.problem, "") << line;
        EXPECT_EQ(read.file, record.input);
        EXPECT_EQ(read.group, record.group);
        EXPECT_EQ(read.skipped, record.skipped);
        EXPECT_TRUE(same_sums(read.sums, record.sums)) << line;
        EXPECT_EQ(read.sums.scale_x, record.sums.scale_x);
    }
}

TEST(SumsRecords, LinesThatAreNotGoodRecordsAreRefusedWithTheirReason) {
    const std::string good =
        R"({"linefit_batch_sums":1,"file":"a","n":2,"skipped":0,"scale_x":0,"scale_y":1,)"
        R"("x":"3","y":"50","xx":"5","xy":"80","yy":"1300"})";
    ASSERT_EQ(read_sums_record(good).problem, "");
    auto with = [&](const std::string& from, const std::string& to) {
        std::string line = good;
        line.replace(line.find(from), from.size(), to);
        return line;
    };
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
    };
    for (const auto& [line, problem] : cases)
        EXPECT_EQ(read_sums_record(line).problem, problem) << line;
}

TEST(SumsRecords, AnySplitMergedInAnyOrderGivesTheWholeFilesFigures) {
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
            for (std::size_t i = at; i < std::min(lines.size(), at + count); ++i)
                text += lines[i] + "\n";
            at += count;
            for (const FitRecord& record :
                 fit_text(folder, "piece" + std::to_string(piece), text, sums_options))
                records.push_back(sums_record(record));
        }
        // Step 2: their records in any order, in two files.
        std::shuffle(records.begin(), records.end(), random);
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
            const auto found = std::find_if(
                merged.records.begin(), merged.records.end(),
                [&](const FitRecord& record) { return record.group == expected.group; });
            ASSERT_NE(found, merged.records.end());
            EXPECT_EQ(found->n, expected.n);
            EXPECT_EQ(found->skipped, expected.skipped);
            EXPECT_EQ(found->input, "*");
            EXPECT_TRUE(test::same_figures(found->figures, expected.figures))
                << "round " << round << ", group " << *expected.group;
        }
    }
}

TEST(SumsRecords, ABadRecordIsToldAndTheOthersAreStillMerged) {
    test::TempDir folder;
    BatchOptions options;
    options.sums = true;
    std::string records;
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
    Diagnostics whole_stream(ignored);
    const std::vector<FitRecord> whole =
        fit_input(folder.write("whole", "1 2\n2 4.5\n3 6\n4 8.25\n"), BatchOptions{}, whole_stream);
    EXPECT_TRUE(test::same_figures(merged.records[0].figures, whole[0].figures));
}

// Records of many groups, mixed with records of no group and of the empty group (a group
// too), merge into one record each, in the order in which each first appears.
TEST(SumsRecords, MergedRecordsStandInTheOrderTheirGroupsFirstAppear) {
    const auto record = [](const std::string& group) {
        return "{\"linefit_batch_sums\":1,\"file\":\"f\"" + group +
               ",\"n\":1,\"skipped\":1,\"scale_x\":0,\"scale_y\":0,\"x\":\"1\",\"y\":\"2\","
               "\"xx\":\"1\",\"xy\":\"2\",\"yy\":\"4\"}\n";
    };
    const auto named = [&](int group) {
        return record(",\"group\":\"g" + std::to_string(group) + "\"");
    };
    std::string records = record(",\"group\":\"\"");
    for (int round = 0; round < 3; ++round) {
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
    ASSERT_EQ(merged.records.size(), 1002u);
    EXPECT_EQ(merged.records[0].group, std::optional<std::string>(""));
    EXPECT_EQ(merged.records[0].n, 2u);
    for (int group = 999; group >= 0; --group) {
        const FitRecord& got = merged.records[static_cast<std::size_t>(1000 - group)];
        EXPECT_EQ(got.group, std::optional<std::string>("g" + std::to_string(group)));
        EXPECT_EQ(got.n, 3u);
        EXPECT_EQ(got.skipped, 3u);
    }
    EXPECT_EQ(merged.records[1001].group, std::nullopt);
    EXPECT_EQ(merged.records[1001].n, 3u);
}

}  // namespace
}  // namespace linefit::batch
