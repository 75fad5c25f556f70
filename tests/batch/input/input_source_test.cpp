// A file read in byte ranges split at line ends: each part counts its lines from its own
// start, and the parts' exact sums merged are the whole file's.
#include "batch/input/input_source.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_files.h"

namespace linefit::batch {
namespace {

TEST(InputSource, AFileReadInRangesGivesTheWholesSums) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += std::to_string(i) + "." + std::to_string(i % 7) + " " +
                std::to_string(i * 3 % 101) + (i % 500 == 3 ? " x\nbad line\n" : "\n");
    test::TempFile file(text);
    const platform::OpenedToRead opened = platform::open_to_read(file.path());
    ASSERT_NE(opened.handle, platform::NO_HANDLE);
    EXPECT_TRUE(opened.is_regular);
    const ReadOptions options;

    auto read = [&](std::uint64_t begin, std::uint64_t end, std::string& messages) {
        Diagnostics stream(messages);
        SkipReport report("data", true, stream);
        InputReader reader(options, "data", report, stream);
        LineSplitter splitter(LONGEST_LINE, begin == 0);
        EXPECT_EQ(read_range(opened.handle, begin, end, splitter, reader),
                  platform::SystemError::none);
        return reader.groups().groups().front().sums.total();
    };
    std::string ignored;
    const PointSums whole = read(0, text.size(), ignored);
    EXPECT_EQ(whole.count, 5000u);
    for (const std::size_t cut : {std::size_t{1}, text.size() / 3, text.size() / 2}) {
        const std::size_t at = text.find('\n', cut) + 1;
        PointSums parts = read(0, at, ignored);
        add_sums(parts, read(at, text.size(), ignored));
        EXPECT_TRUE(same_sums(parts, whole)) << "cut at " << at;
    }
    platform::close_handle(opened.handle);
}

TEST(InputSource, ARangesLineNumbersCountFromItsStart) {
    test::TempFile file("1 2\n3 4\n5 6\nbad 1\n7 8\n");
    const platform::OpenedToRead opened = platform::open_to_read(file.path());
    ASSERT_NE(opened.handle, platform::NO_HANDLE);
    std::string messages;
    Diagnostics stream(messages);
    const ReadOptions options;
    SkipReport report("data", false, stream);
    InputReader reader(options, "data", report, stream);
    LineSplitter splitter(LONGEST_LINE, false);
    EXPECT_EQ(read_range(opened.handle, 8, 100, splitter, reader), platform::SystemError::none);
    EXPECT_EQ(messages, "data:2: skipped: x in column 1 is not a number: \"bad\"\n");
    platform::close_handle(opened.handle);
}

}  // namespace
}  // namespace linefit::batch
