// A file read in parts on threads gives what reading it whole gives: the same records, every
// figure to the bit, and the same warnings, with the same line numbers, in the same order,
// for any number of parts and wherever the cuts fall (in the byte-order mark, the header, a
// comment, the middle of a line, next to a skipped line).
#include "batch/input/file_parts.h"
#include "batch/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "batch/input_fit.h"
#include "support/exact_points.h"
#include "support/temp_files.h"

namespace linefit::batch {
namespace {

struct Outcome {
    std::vector<FitRecord> records;
    std::string messages;
};

Outcome fit_cut(const std::string& path, const BatchOptions& options,
                const std::vector<std::uint64_t>& cuts) {
    Outcome outcome;
    Diagnostics stream(outcome.messages);
    outcome.records = fit_input(path, options, stream, [&](std::uint64_t) { return cuts; });
    return outcome;
}

void expect_same(const Outcome& whole, const Outcome& parted, const std::string& how) {
    EXPECT_EQ(parted.messages, whole.messages) << how;
    ASSERT_EQ(parted.records.size(), whole.records.size()) << how;
    for (std::size_t i = 0; i < whole.records.size(); ++i) {
        const FitRecord& a = whole.records[i];
        const FitRecord& b = parted.records[i];
        EXPECT_EQ(b.group, a.group) << how;
        EXPECT_EQ(b.n, a.n) << how;
        EXPECT_EQ(b.skipped, a.skipped) << how;
        EXPECT_EQ(b.error, a.error) << how;
        EXPECT_TRUE(test::same_figures(b.figures, a.figures)) << how << ", record " << i;
    }
}

// A file with a byte-order mark, CR LF, a comment before the header, a header, long decimals,
// values past 64 bits, groups, and more skipped lines than are warned of, spread through it.
std::string mixed_file() {
    std::string text = "\xEF\xBB\xBF# sensor log\r\nsite,time,level\r\n";
    std::mt19937_64 random(17);
    for (int i = 0; i < 3000; ++i) {
        const char* site = (i / 7) % 3 == 0 ? "north" : (i / 7) % 3 == 1 ? "south" : "east";
        text += std::string(site) + "," + std::to_string(1700000000 + i * 60) + ",";
        switch (random() % 40) {
            case 0:
                text += "NA";
                break;
            case 1:
                text += "12345678901234567890.123456789";
                break;
            case 2:
                text += "# nothing here";
                break;
            default:
                text += std::to_string(static_cast<int>(random() % 2000) - 1000) + "." +
                        std::to_string(random() % 1000000);
        }
        text += i % 11 == 0 ? "\r\n# a comment line, then a blank one\r\n\r\n" : "\r\n";
    }
    return text;
}

TEST(FileParts, AnyCutsGiveTheWholeFilesRecordsAndWarnings) {
    const std::string text = mixed_file();
    test::TempFile file(text);
    BatchOptions plain;
    plain.x = {2, {}};
    plain.y = {3, {}};
    BatchOptions grouped = plain;
    grouped.group = ColumnChoice{0, "site"};
    grouped.y = {0, "level"};
    for (const BatchOptions& options : {plain, grouped}) {
        const Outcome whole = fit_cut(file.path(), options, {});
        ASSERT_GT(whole.records.front().n, 900u);
        ASSERT_NE(whole.messages.find("lines skipped in all"), std::string::npos);

        // Cuts in the byte-order mark, the comment, the header, and the first data lines.
        for (const std::uint64_t cut : {1, 2, 5, 16, 20, 30, 40, 41, 60}) {
            expect_same(whole, fit_cut(file.path(), options, {std::uint64_t(cut)}),
                        "cut at " + std::to_string(cut));
        }
        // Even cuts for 1 to 8 threads, and cuts at random, some falling together.
        for (unsigned threads = 1; threads <= 8; ++threads) {
            std::vector<std::uint64_t> cuts;
            for (unsigned k = 1; k < threads; ++k)
                cuts.push_back(text.size() / threads * k);
            expect_same(whole, fit_cut(file.path(), options, cuts),
                        std::to_string(threads) + " threads");
        }
        std::mt19937_64 random(5);
        for (int round = 0; round < 20; ++round) {
            std::vector<std::uint64_t> cuts;
            for (std::uint64_t at = random() % 300; at < text.size(); at += random() % 9000 + 1)
                cuts.push_back(at);
            expect_same(whole, fit_cut(file.path(), options, cuts),
                        "random cuts, round " + std::to_string(round));
        }
    }
}

TEST(FileParts, AStrictFailureInALaterPartIsNumberedFromTheFilesStart) {
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += std::to_string(i) + " " + std::to_string(i * 2) + "\n";
    text += "400 oops\n401 802\n";
    test::TempFile file(text);
    BatchOptions strict;
    strict.strict = true;
    const Outcome whole = fit_cut(file.path(), strict, {});
    ASSERT_EQ(whole.records.front().error, "line 401: y in column 2 is not a number: \"oops\"");
    const std::uint64_t size = text.size();
    for (const std::uint64_t cut : {std::uint64_t{100}, size / 2, size - 20})
        expect_same(whole, fit_cut(file.path(), strict, {cut}), "cut at " + std::to_string(cut));
}

TEST(FileParts, ALayoutNeverSettledKeepsTheFileWhole) {
    // One field a line: the separator is never known, so no later part can start.
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += std::to_string(i) + "\n";
    test::TempFile file(text);
    const Outcome whole = fit_cut(file.path(), BatchOptions{}, {});
    expect_same(whole, fit_cut(file.path(), BatchOptions{}, {100, 300, 500}), "cut thrice");
}

// Notes in quotes that run over lines, some with numbers on their inner lines and CR LF in
// them: a cut after any LF inside a note must not start a part there.
TEST(FileParts, CutsInsideQuotedLineBreaksGiveTheWholeFilesRecords) {
    std::string text = "x,y,note\n";
    for (int i = 0; i < 300; ++i) {
        text += std::to_string(i) + "," + std::to_string(i * 3 % 17);
        text += i % 3 == 0   ? ",\"one\n" + std::to_string(i) + ",9\r\n\"\"quoted\"\" three\"\n"
                : i % 3 == 1 ? ",plain\n"
                             : ",oops,\"a # b\nc\"\n";
        if (i % 50 == 7) text += "words,here,\"x\ny\"\n";
    }
    test::TempFile file(text);
    BatchOptions options;
    const Outcome whole = fit_cut(file.path(), options, {});
    ASSERT_EQ(whole.records.front().n, 300u);
    ASSERT_EQ(whole.records.front().skipped, 6u);
    for (std::uint64_t cut = 9; cut < text.size(); cut += 7)
        expect_same(whole, fit_cut(file.path(), options, {cut}), "cut at " + std::to_string(cut));
    std::vector<std::uint64_t> every_lf;
    for (std::size_t i = 20; i < text.size(); ++i)
        if (text[i] == '\n') every_lf.push_back(i);
    expect_same(whole, fit_cut(file.path(), options, every_lf), "a cut at every LF");
}

// A line longer than a part holds while the threads read side by side: the part pauses there
// and goes on alone, to the same records and warnings.
TEST(FileParts, ALongLineInALaterPartGivesTheWholeFilesRecords) {
    std::string text = "x y\n";
    for (int i = 0; i < 1000; ++i)
        text += std::to_string(i) + " " + std::to_string(i * 7 % 13) + "\n";
    text += "5 " + std::string(3 << 20, '7') + "\n";
    text += "\"" + std::string(2 << 20, 'q') + "\n\" 4\n";  // a quoted line, not a point
    for (int i = 0; i < 1000; ++i)
        text += std::to_string(i) + " " + std::to_string(i * 5 % 11) + "\n";
    test::TempFile file(text);
    const Outcome whole = fit_cut(file.path(), BatchOptions{}, {});
    ASSERT_EQ(whole.records.front().n, 2000u);
    ASSERT_EQ(whole.records.front().skipped, 2u);
    for (const std::uint64_t cut :
         {std::uint64_t{100}, std::uint64_t{9000}, std::uint64_t{text.size() / 2}})
        expect_same(whole, fit_cut(file.path(), BatchOptions{}, {cut}),
                    "cut at " + std::to_string(cut));
    expect_same(whole, fit_cut(file.path(), BatchOptions{}, {100, 9000, 9001, text.size() - 900}),
                "four cuts");
}

// With -g, a line that is not a point makes no group; with groups that have points, the run
// has a record for each of them and nothing else.
TEST(FileParts, ALineWithoutAPointMakesNoGroup) {
    test::TempFile file("site,x,y\na,1,2\n,,\na,2,3\nb,x,y\nb,1,1\nb,2,3\nc,1,\n");
    BatchOptions grouped;
    grouped.group = ColumnChoice{1, {}};
    grouped.x = {2, {}};
    grouped.y = {3, {}};
    const Outcome outcome = fit_cut(file.path(), grouped, {});
    ASSERT_EQ(outcome.records.size(), 2u);
    EXPECT_EQ(outcome.records[0].group, "a");
    EXPECT_EQ(outcome.records[0].skipped, 0u);
    EXPECT_EQ(outcome.records[1].group, "b");
    EXPECT_EQ(outcome.records[1].skipped, 1u);
    EXPECT_TRUE(outcome.records[1].error.empty());

    test::TempFile none("site,x,y\n,,\nc,1,\n");
    const Outcome nothing = fit_cut(none.path(), grouped, {});
    ASSERT_EQ(nothing.records.size(), 1u);
    EXPECT_EQ(nothing.records[0].error, "no points");
    EXPECT_EQ(nothing.records[0].skipped, 2u);
}

TEST(FileParts, AFileThatChangesSizeWhileItIsReadIsAnError) {
    // The cut plan is asked for once the file is open and its size known: the change made
    // there is one made while the file is read, on one thread and in parts alike.
    const std::string text = mixed_file();
    const std::uint64_t size = text.size();
    struct Change {
        const char* what;
        std::uint64_t new_size;
    };
    for (const Change change :
         {Change{"cut short", size / 2}, Change{"emptied", 0}, Change{"grown", size + 1000}}) {
        for (const std::vector<std::uint64_t>& cuts :
             {std::vector<std::uint64_t>{}, {size / 3, size / 3 * 2}}) {
            const std::string how =
                std::string(change.what) + ", " + std::to_string(cuts.size() + 1) + " parts";
            test::TempFile file(text);
            Outcome outcome;
            Diagnostics stream(outcome.messages);
            outcome.records = fit_input(file.path(), BatchOptions{}, stream, [&](std::uint64_t) {
                std::filesystem::resize_file(file.path(), change.new_size);
                return cuts;
            });
            ASSERT_EQ(outcome.records.size(), 1u) << how;
            EXPECT_EQ(outcome.records.front().error, "changed while it was read") << how;
            EXPECT_NE(outcome.messages.find(": changed while it was read\n"), std::string::npos)
                << how << ": " << outcome.messages;
        }
    }
}

TEST(FileParts, EvenCutsGiveEachThreadAPartWorthIt) {
    EXPECT_TRUE(even_cuts(SMALLEST_PART * 8, 1).empty());
    EXPECT_TRUE(even_cuts(SMALLEST_PART * 2 - 1, 4).empty());
    EXPECT_EQ(even_cuts(SMALLEST_PART * 2, 4), std::vector<std::uint64_t>{SMALLEST_PART});
    EXPECT_EQ(even_cuts(SMALLEST_PART * 30, 3).size(), 2u);
}

}  // namespace
}  // namespace linefit::batch
