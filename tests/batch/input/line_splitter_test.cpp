// Lines from blocks: the same lines and numbers however the input is cut into blocks, line
// ends of LF and CR LF, a byte-order mark only at the input's start, a last line without a
// line end, and lines past the longest length dropped and reported without holding them.
#include "batch/input/line_splitter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace linefit::batch {
namespace {

// A sink that writes down what it is given: "number:text" for a line, "number:overlong".
struct Recorder {
    std::vector<std::string> seen;
    void line(std::string_view text, std::uint64_t number) {
        seen.push_back(std::to_string(number) + ":" + std::string(text));
    }
    void overlong(std::uint64_t number) { seen.push_back(std::to_string(number) + ":overlong"); }
};

std::vector<std::string> split(const std::string& input, std::size_t block,
                               std::size_t longest = LONGEST_LINE, bool at_start = true,
                               QuotedFields quoted = QuotedFields::within_line) {
    LineSplitter splitter(longest, at_start, quoted);
    Recorder recorder;
    for (std::size_t at = 0; at < input.size(); at += block)
        splitter.feed(std::string_view(input).substr(at, block), recorder);
    splitter.finish(recorder);
    return recorder.seen;
}

using Lines = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::string input;
    Lines lines;
};

TEST(LineSplitter, LinesAndTheirEnds) {
    const SplitCase cases[] = {
        {"nothing", "", {}},
        {"one line", "1 2\n", {"1:1 2"}},
        {"no final line end", "1 2\n3 4", {"1:1 2", "2:3 4"}},
        {"CR LF", "1 2\r\n3 4\r\n", {"1:1 2", "2:3 4"}},
        {"CR LF at the very end, no LF", "1 2\r", {"1:1 2"}},
        {"a lone CR stays in the line", "1\r2\n", {"1:1\r2"}},
        {"blank lines count", "\n\n5\n", {"1:", "2:", "3:5"}},
        {"byte-order mark", "\xEF\xBB\xBFx y\n1 2\n", {"1:x y", "2:1 2"}},
        {"a mark further on stays",
         "1 2\n\xEF\xBB\xBF"
         "3 4\n",
         {"1:1 2",
          "2:\xEF\xBB\xBF"
          "3 4"}},
        {"a mark alone", "\xEF\xBB\xBF", {"1:"}},
        {"a NUL byte is a byte", std::string("1\0002\n", 4), {std::string("1:1\0002", 5)}},
    };
    for (const SplitCase& c : cases) {
        for (std::size_t block : {1, 2, 3, 5, 4096}) {
            EXPECT_EQ(split(c.input, block), c.lines) << c.name << ", blocks of " << block;
        }
    }
}

TEST(LineSplitter, AByteRangeFurtherInCountsFromOneAndKeepsAMark) {
    EXPECT_EQ(split("\xEF\xBB\xBF"
                    "1 2\n3 4\n",
                    3, LONGEST_LINE, false),
              (Lines{"1:\xEF\xBB\xBF"
                     "1 2",
                     "2:3 4"}));
}

TEST(LineSplitter, TheSameLinesHoweverTheBlocksFall) {
    std::mt19937 random(3);
    std::string input;
    for (int i = 0; i < 2000; ++i) {
        input += std::string(random() % 40, 'a' + static_cast<char>(random() % 26));
        input += (random() % 4 == 0) ? "\r\n" : "\n";
    }
    const Lines whole = split(input, input.size());
    for (int trial = 0; trial < 20; ++trial) {
        LineSplitter splitter;
        Recorder recorder;
        for (std::size_t at = 0; at < input.size();) {
            const std::size_t block = 1 + random() % 300;
            splitter.feed(std::string_view(input).substr(at, block), recorder);
            at += block;
        }
        splitter.finish(recorder);
        ASSERT_EQ(recorder.seen, whole) << "trial " << trial;
    }
}

TEST(LineSplitter, LinesPastTheLongestAreReportedNotKept) {
    const std::string input = "12345\n" + std::string(11, 'x') + "\n1 2\n" + std::string(30, 'y');
    for (std::size_t block : {1, 4, 7, 100}) {
        EXPECT_EQ(split(input, block, 10), (Lines{"1:12345", "2:overlong", "3:1 2", "4:overlong"}))
            << "blocks of " << block;
    }
}

// A data file's records: a quoted field runs over line ends, numbered by the line the record
// starts on, and a quote opens a field only where a field may start.
TEST(LineSplitter, AQuotedFieldMayHoldLineEnds) {
    const SplitCase cases[] = {
        {"a note of two lines", "1,2,\"a\nb\"\n3,4\n", {"1:1,2,\"a\nb\"", "3:3,4"}},
        {"CR LF inside and after", "1,\"a\r\nb\"\r\n2,3\r\n", {"1:1,\"a\r\nb\"", "3:2,3"}},
        {"doubled quotes stay inside", "\"a\"\"\nb\",1\n2\n", {"1:\"a\"\"\nb\",1", "3:2"}},
        {"a quote after a blank", "1 \"x\ny\" 2\n3\n", {"1:1 \"x\ny\" 2", "3:3"}},
        {"a quote after a semicolon", "1;\"x\n\ny\";2\n", {"1:1;\"x\n\ny\";2"}},
        {"a quote inside a field is a character", "5\" pipe,1\n2,3\n", {"1:5\" pipe,1", "2:2,3"}},
        {"after a closing quote", "\"a\"b\"\n1\n", {"1:\"a\"b\"", "2:1"}},
        {"a quote in a comment", "1,2 # 5\" screen\n3,4\n", {"1:1,2 # 5\" screen", "2:3,4"}},
        {"a comment's mark inside quotes", "\"#\n\",1\n", {"1:\"#\n\",1"}},
        {"a quote left open runs to the end", "\"a\n1,2\n3,4\n", {"1:\"a\n1,2\n3,4\n"}},
        {"an empty quoted field", "\"\",1\n2\n", {"1:\"\",1", "2:2"}},
    };
    for (const SplitCase& c : cases) {
        for (std::size_t block : {1, 2, 3, 5, 4096}) {
            EXPECT_EQ(split(c.input, block, LONGEST_LINE, true, QuotedFields::span_lines), c.lines)
                << c.name << ", blocks of " << block;
        }
    }
    // Records of sums: quotes are no fields, and a line is a record.
    EXPECT_EQ(split("{\"a\n1\n", 2), (Lines{"1:{\"a", "2:1"}));
}

TEST(LineSplitter, AnOverlongQuotedRecordIsOneRecord) {
    const std::string input = "\"" + std::string(20, 'x') + "\n\n\",1\n1 2\n";
    for (std::size_t block : {1, 4, 100}) {
        EXPECT_EQ(split(input, block, 10, true, QuotedFields::span_lines),
                  (Lines{"1:overlong", "4:1 2"}))
            << "blocks of " << block;
    }
}

TEST(LineSplitter, CountsItsLines) {
    LineSplitter splitter;
    Recorder recorder;
    splitter.feed("a\nb\nc", recorder);
    EXPECT_EQ(splitter.lines(), 2u);
    splitter.finish(recorder);
    EXPECT_EQ(splitter.lines(), 3u);
}

}  // namespace
}  // namespace linefit::batch
