// The batch reader's usual way allocates nothing for a line or a value: once an input's first
// lines have settled its layout and its groups, reading more lines of short numbers makes no
// allocation at all, whatever the blocks.
#include <gtest/gtest.h>

#include <string>

#include "batch/input/input_reader.h"
#include "batch/input/line_splitter.h"
#include "batch/input/read_options.h"
#include "support/allocation_count.h"

namespace linefit::batch {
namespace {

std::string lines(int first, int count, bool groups) {
    std::string text;
    for (int i = first; i < first + count; ++i) {
        text += std::to_string(i) + "." + std::to_string(100000 + i % 900000) + "," +
                std::to_string(3 * i) + ".25";
        if (groups) text += i % 2 ? ",odd" : ",even";
        text += "\n";
    }
    return text;
}

long allocations_reading(bool groups) {
    std::string messages;
    Diagnostics stream(messages);
    ReadOptions options;
    if (groups) options.group = ColumnChoice{3, {}};
    SkipReport report("data", false, stream);
    InputReader reader(options, "data", report, stream);
    LineSplitter splitter;
    const std::string start = "x,y,g\n" + lines(0, 1000, groups);
    const std::string rest = lines(1000, 20000, groups);
    splitter.feed(start.substr(0, start.size() - 7), reader);  // a line left open
    splitter.feed(start.substr(start.size() - 7), reader);
    const long before = test::allocations_so_far();
    for (std::size_t at = 0; at < rest.size(); at += 4093)
        splitter.feed(std::string_view(rest).substr(at, 4093), reader);
    const long made = test::allocations_so_far() - before;
    EXPECT_EQ(reader.groups().groups().front().sums.count(), groups ? 10500u : 21000u);
    EXPECT_EQ(messages, "");
    return made;
}

TEST(BatchReaderAllocations, NoneForALineOrAValue) {
    EXPECT_EQ(allocations_reading(false), 0);
}

TEST(BatchReaderAllocations, NoneForALineOfAKnownGroup) {
    EXPECT_EQ(allocations_reading(true), 0);
}

}  // namespace
}  // namespace linefit::batch
