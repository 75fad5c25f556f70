// The one way an input comes in: opening by name or "-", what the source knows of the input,
// its block loop over a byte range (each range's lines counted from its own start, the parts'
// exact sums merged the whole file's), and the progress counted block by block.
#include "batch/input/input_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/input/input_reader.h"
#include "support/temp_files.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace linefit::batch {
namespace {

// A pipe's two ends, as standard input would be one.
struct Pipe {
    Pipe() {
#ifdef _WIN32
        EXPECT_EQ(::_pipe(ends, 1 << 16, _O_BINARY), 0);
#else
        EXPECT_EQ(::pipe(ends), 0);
#endif
    }
    ~Pipe() {
        platform::close_handle(ends[0]);
        if (ends[1] != platform::NO_HANDLE) platform::close_handle(ends[1]);
    }
    // Writes the bytes (fewer than the pipe holds) and closes the writing end.
    void write_and_close(std::string_view bytes) {
        EXPECT_EQ(platform::write_bytes(ends[1], bytes.data(), bytes.size()).count,
                  static_cast<std::ptrdiff_t>(bytes.size()));
        platform::close_handle(ends[1]);
        ends[1] = platform::NO_HANDLE;
    }
    int ends[2] = {platform::NO_HANDLE, platform::NO_HANDLE};
};

// The points a source's range gives, and the messages on the way.
struct Read {
    PointSums sums;
    std::string messages;
    platform::SystemError error = platform::SystemError::none;
};

Read read_points(const InputSource& source, ByteRange range = {},
                 ReadProgress* progress = nullptr) {
    Read read;
    Diagnostics stream(read.messages);
    const ReadOptions options;
    SkipReport report("data", false, stream);
    InputReader reader(options, "data", report, stream);
    LineSplitter splitter(LONGEST_LINE, range.begin == 0);
    read.error = source.read_lines(splitter, reader, range, progress, true);
    if (!reader.groups().groups().empty())
        read.sums = reader.groups().groups().front().sums.total();
    return read;
}

TEST(InputSource, SaysWhyAnInputCannotBeOpened) {
    test::TempDir dir;
    const struct {
        const char* what;
        std::string name;
        const char* failure;
        platform::SystemError error;
    } cases[] = {
        {"a name that does not exist", dir.file("absent"), "no such file",
         platform::SystemError::not_found},
        {"a directory", dir.path(), "is a directory", platform::SystemError::access_denied},
    };
    for (const auto& c : cases) {
        const InputSource source(c.name);
        EXPECT_FALSE(source.is_open()) << c.what;
        EXPECT_EQ(source.open_failure(), c.failure) << c.what;
        EXPECT_EQ(source.open_error(), c.error) << c.what;
    }
}

TEST(InputSource, ARegularFileHasItsSizeAndIsReadWhole) {
    test::TempFile file("1 2\n3 5\n5 6");
    InputSource source(file.path());
    ASSERT_TRUE(source.is_open());
    EXPECT_TRUE(source.is_regular());
    EXPECT_EQ(source.size(), 11u);
    const Read read = read_points(source);
    EXPECT_EQ(read.error, platform::SystemError::none);
    EXPECT_EQ(read.sums.count, 3u);
    source.close();
    EXPECT_FALSE(source.is_open());
}

TEST(InputSource, StandardInputFromAPipeIsAStreamReadInOrderAndLeftOpen) {
    Pipe pipe;
    pipe.write_and_close("1 2\n3 5\nbad 1\n5 6\n");
    {
        InputSource source("-", pipe.ends[0]);
        ASSERT_TRUE(source.is_open());
        EXPECT_FALSE(source.is_regular());
        // A stream is read from where it stands, whatever the range says.
        const Read read = read_points(source, {0, 3});
        EXPECT_EQ(read.error, platform::SystemError::none);
        EXPECT_EQ(read.sums.count, 3u);
        EXPECT_EQ(read.messages, "data:3: skipped: x in column 1 is not a number: \"bad\"\n");
    }
    // Standard input is not the source's to close.
    char byte = 0;
    const platform::Transfer after = platform::read_bytes(pipe.ends[0], &byte, 1);
    EXPECT_EQ(after.error, platform::SystemError::none);
    EXPECT_EQ(after.count, 0);
}

TEST(InputSource, AFileReadInRangesGivesTheWholesSums) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += std::to_string(i) + "." + std::to_string(i % 7) + " " +
                std::to_string(i * 3 % 101) + (i % 500 == 3 ? " x\nbad line\n" : "\n");
    test::TempFile file(text);
    const InputSource source(file.path());
    ASSERT_TRUE(source.is_regular());

    const Read whole = read_points(source, {0, text.size()});
    EXPECT_EQ(whole.error, platform::SystemError::none);
    EXPECT_EQ(whole.sums.count, 5000u);
    for (const std::size_t cut : {std::size_t{1}, text.size() / 3, text.size() / 2}) {
        const std::size_t at = text.find('\n', cut) + 1;
        PointSums parts = read_points(source, {0, at}).sums;
        add_sums(parts, read_points(source, {at, text.size()}).sums);
        EXPECT_TRUE(same_sums(parts, whole.sums)) << "cut at " << at;
    }
}

TEST(InputSource, ARangesLineNumbersCountFromItsStart) {
    test::TempFile file("1 2\n3 4\n5 6\nbad 1\n7 8\n");
    const InputSource source(file.path());
    const Read read = read_points(source, {8, 100});
    EXPECT_EQ(read.error, platform::SystemError::none);
    EXPECT_EQ(read.sums.count, 2u);
    EXPECT_EQ(read.messages, "data:2: skipped: x in column 1 is not a number: \"bad\"\n");
}

TEST(InputSource, TheLoopStopsWhenTheTakerSaysSo) {
    test::TempFile file(std::string(3 * BLOCK_SIZE, 'x'));
    const InputSource source(file.path());
    std::vector<std::size_t> taken;
    EXPECT_EQ(source.each_block({10, UINT64_MAX},
                                [&](std::string_view block) {
                                    taken.push_back(block.size());
                                    return taken.size() < 2;
                                }),
              platform::SystemError::none);
    EXPECT_EQ(taken, (std::vector<std::size_t>{BLOCK_SIZE, BLOCK_SIZE}));
}

// Every block is counted as it is read, with the points it gave: a clock always due shows
// the count after each block.
TEST(InputSource, CountsEachBlockInTheProgress) {
    std::string text;
    while (text.size() < 2 * BLOCK_SIZE + BLOCK_SIZE / 2)
        text += "1 2\n";  // 4 bytes: a block ends at a line end
    test::TempFile file(text);
    const InputSource source(file.path());
    std::uint64_t now = 0;
    std::vector<std::string> shown;
    ReadProgress progress(
        "data", [&now] { return now += ReadProgress::SHOW_AFTER; },
        [&shown](std::string_view line) { shown.emplace_back(line); });
    const Read read = read_points(source, {}, &progress);
    EXPECT_EQ(read.sums.count, text.size() / 4);
    ASSERT_EQ(shown.size(), 3u);
    const std::uint64_t per_block = BLOCK_SIZE / 4;
    const std::uint64_t expected[] = {per_block, 2 * per_block, text.size() / 4};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NE(shown[k].find(", " + std::to_string(expected[k]) + " points, "),
                  std::string::npos)
            << shown[k];
    }
}

}  // namespace
}  // namespace linefit::batch
