// The progress line: silent for the first second, then rewritten in place at most four times a
// second, each line covering what a longer one before it left, and cleared at the end.
#include "batch/input/read_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace linefit::batch {
namespace {

struct Terminal {
    std::uint64_t now = 5000;
    std::vector<std::string> writes;

    ReadProgress progress(const std::string& input) {
        return ReadProgress(
            input, [this] { return now; },
            [this](std::string_view text) { writes.emplace_back(text); });
    }
};

TEST(ReadProgress, ShowsAfterASecondAndAtMostFourTimesASecond) {
    Terminal terminal;
    ReadProgress progress = terminal.progress("big.csv");
    progress.add(4'000'000, 100'000);
    terminal.now += 999;
    progress.show();
    EXPECT_TRUE(terminal.writes.empty());

    terminal.now += 1;
    progress.show();
    ASSERT_EQ(terminal.writes.size(), 1u);
    EXPECT_EQ(terminal.writes[0], "\rlinefit-batch: big.csv: 4.0 MB, 100000 points, 4.0 MB/s");

    progress.add(1'000'000, 25'000);
    terminal.now += 249;
    progress.show();
    EXPECT_EQ(terminal.writes.size(), 1u);
    terminal.now += 1;
    progress.show();
    ASSERT_EQ(terminal.writes.size(), 2u);
    EXPECT_EQ(terminal.writes[1], "\rlinefit-batch: big.csv: 5.0 MB, 125000 points, 4.0 MB/s");

    progress.clear();
    ASSERT_EQ(terminal.writes.size(), 3u);
    EXPECT_EQ(terminal.writes[2], "\r" + std::string(terminal.writes[1].size() - 1, ' ') + "\r");
    progress.clear();
    EXPECT_EQ(terminal.writes.size(), 3u);
}

TEST(ReadProgress, AShorterLineCoversWhatTheLongerOneLeft) {
    Terminal terminal;
    ReadProgress progress = terminal.progress("data");
    progress.add(123'456'789, 1'000'000);
    terminal.now += 1000;
    progress.show();
    terminal.now += 99'000;  // the rate falls from 123.5 MB/s to 1.2 MB/s: a shorter line
    progress.show();
    ASSERT_EQ(terminal.writes.size(), 2u);
    EXPECT_EQ(terminal.writes[0], "\rlinefit-batch: data: 123.5 MB, 1000000 points, 123.5 MB/s");
    EXPECT_EQ(terminal.writes[1],
              "\rlinefit-batch: data: 123.5 MB, 1000000 points, 1.2 MB/s  \b\b");
}

TEST(ReadProgress, AShortReadShowsNothingAndClearsNothing) {
    Terminal terminal;
    ReadProgress progress = terminal.progress("small");
    progress.add(100, 5);
    terminal.now += 300;
    progress.show();
    progress.clear();
    EXPECT_TRUE(terminal.writes.empty());
}

}  // namespace
}  // namespace linefit::batch
