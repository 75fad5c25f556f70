// The dialogue's own rules seen from outside: which replies choose a file, the 1000-point
// limit at the keyboard and in a file, the index that no longer fits its prompt.
#include <gtest/gtest.h>

#include <string>

#include "support/case_names.h"
#include "support/child_run.h"

namespace linefit {
namespace {

using test::PrintTo;

using test::run_program;
using test::RunResult;
using test::RunSetup;

// The whole dialogue is handed over in advance, so `input` must hold the replies in the order the
// program asks for them, each ended by a newline.
RunResult run_with_input(const std::string& input, const std::string& directory = {}) {
    RunSetup setup;
    setup.input = input;
    setup.working_directory = directory;
    return run_program(setup);
}

// `keyboard` is the path the reply should choose. It also selects the input that follows, so a
// wrong choice meets lines meant for the other path.
struct ReplyCase {
    const char* name;
    std::string reply;
    bool keyboard;
};

class ModeReply : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ModeReply, OnlyAFirstNChoosesTheKeyboard) {
    const ReplyCase& k = GetParam();
    // Either way the next line holds what the chosen path wants: a point, or the null device.
    const RunResult run = run_with_input(k.reply + "\n" + (k.keyboard ? "1\n2\nn\n" : "NUL\n"));
    ASSERT_FALSE(run.timed_out);
    // Both prompts are checked against the same flag, so a run that showed both or neither would
    // fail. The reply " n" expects the file prompt: a blank comes first, and the n after it does
    // not count.
    EXPECT_EQ(run.output.find("Enter x,y:") != std::string::npos, k.keyboard);
    EXPECT_EQ(run.output.find("Filename containing") != std::string::npos, !k.keyboard);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ModeReply,
    ::testing::Values(ReplyCase{"Empty", "", false}, ReplyCase{"LeadingBlank", " n", false},
                      ReplyCase{"UpperY", "Y", false}, ReplyCase{"Yes", "yes", false},
                      ReplyCase{"Other", "x", false}, ReplyCase{"LowerN", "n", true},
                      ReplyCase{"UpperN", "N", true}, ReplyCase{"No", "no", true},
                      ReplyCase{"MixedNo", "No", true}),
    test::case_name);

TEST(KeyboardEntry, StopsAfterThe1000thPointWhateverTheReply) {
    std::string input = "n\n";
    // Every point is followed by "y", the last one too, and the input ends there. A program that
    // went on to a 1001st point would find nothing to read, which the exit status of 0 rules out.
    for (int i = 1; i <= 1000; ++i)
        input += std::to_string(i % 7) + "\n" + std::to_string(i % 5) + "\ny\n";
    const RunResult run = run_with_input(input);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0) << run.error;
    // The index has two places: 9 is padded to " 9", 10 and 99 fill the field, and from 100 on it
    // shows as "**" while points are still accepted.
    EXPECT_NE(run.output.find(" x( 9)=  y( 9)= "), std::string::npos);
    EXPECT_NE(run.output.find(" x(10)= "), std::string::npos);
    EXPECT_NE(run.output.find(" x(99)= "), std::string::npos);
    EXPECT_EQ(run.output.find(" x(100)"), std::string::npos);
    EXPECT_NE(run.output.find(" x(**)=  y(**)= "), std::string::npos);
    // The question after the last point is still asked, and the count follows it.
    EXPECT_NE(run.output.find("More data (Y/n)?   Number of points read =        1000\r\n"),
              std::string::npos);
}

TEST(FileLoading, StopsAt1000PointsWithoutReadingOn) {
    test::TempDir dir;
    std::string points;
    // 500 lines more than the limit, so a count of exactly 1000 shows that the surplus was left
    // out.
    for (int i = 1; i <= 1500; ++i)
        points += std::to_string(i % 9) + " " + std::to_string(i % 4) + "\n";
    dir.write("many.dat", points);
    const RunResult run = run_with_input("y\nmany.dat\n", dir.path());
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0) << run.error;
    EXPECT_NE(run.output.find("Number of points read =        1000\r\n"), std::string::npos);
    EXPECT_EQ(test::read_file(dir.file("many.dat")), points);
}

// With no points the fit cannot be computed: the run ends with status 129, yet the count of 0
// still reaches standard output.
TEST(FileLoading, AnEmptyFileIsZeroPointsAndTheInvalidFault) {
    test::TempDir dir;
    dir.write("empty.dat", "");
    const RunResult run = run_with_input("y\nempty.dat\n", dir.path());
    EXPECT_EQ(run.exit_status, 129);
    EXPECT_NE(run.output.find("Number of points read =           0\r\n"), std::string::npos);
    EXPECT_EQ(run.error, "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n");
}

TEST(FileLoading, ANameLongerThanTheFieldIsCut) {
    test::TempDir dir;
    // The file's name is 40 characters and the typed one 45. Only the shorter name exists in the
    // folder, so reading two points proves that "EXTRA" was dropped before the file was opened.
    const std::string name(40, 'p');
    dir.write(name, "1 2\n2 3\n");
    const RunResult run = run_with_input("y\n" + name + "EXTRA\n", dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.error;
    EXPECT_NE(run.output.find("Number of points read =           2\r\n"), std::string::npos);
}

}  // namespace
}  // namespace linefit
