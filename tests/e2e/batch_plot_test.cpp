// Whole runs of linefit-batch --plot: the picture's exact bytes for a stored data set (the
// same on every system), a million points drawn small, the picture rendered by a real SVG
// renderer where one is installed, and the runs where no picture can be made.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_run.h"
#include "support/xml_check.h"

namespace linefit {
namespace {

namespace fs = std::filesystem;

const fs::path SOURCE = fs::path(LINEFIT_TEST_DATA).parent_path().parent_path();
const fs::path GROWTH = SOURCE / "examples" / "growth.csv";
const fs::path GROWTH_PICTURE = fs::path(LINEFIT_TEST_DATA) / "plot" / "growth.svg";

test::RunResult run_batch(const std::vector<std::string>& arguments, const std::string& folder) {
    test::RunSetup setup;
    setup.program = LINEFIT_BATCH_BINARY;
    setup.arguments = arguments;
    setup.working_directory = folder;
    setup.time_limit = std::chrono::minutes(5);
    return test::run_program(setup);
}

// rsvg-convert, where it is on the PATH (Debian's librsvg2-bin); empty elsewhere.
std::string svg_renderer() {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return "";
    const std::string folders = path;
    for (std::size_t from = 0; from <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', from), folders.size());
        const fs::path candidate = fs::path(folders.substr(from, end - from)) / "rsvg-convert";
        std::error_code error;
        if (end > from && fs::is_regular_file(candidate, error)) return candidate.string();
        from = end + 1;
    }
    return "";
}

// The width and height a PNG file declares in its header.
std::pair<std::uint32_t, std::uint32_t> png_size(const std::string& png) {
    const auto word = [&png](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = value << 8 | static_cast<std::uint8_t>(png[at + i]);
        return value;
    };
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    return {word(16), word(20)};
}

// Renders the picture to a PNG: it must render without a word and have the page's size.
void expect_renders(const test::TempDir& work, const std::string& svg_name) {
    const std::string renderer = svg_renderer();
    if (renderer.empty()) {
        GTEST_SKIP() << "no rsvg-convert here";
    }
    const std::string png = work.file("picture.png");
    const std::string command = "'" + renderer + "' -o '" + png + "' '" + work.file(svg_name) +
                                "' 2> '" + work.file("render-errors") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(test::read_file(work.file("render-errors")), "");
    EXPECT_EQ(png_size(test::read_file(png)), std::make_pair(720u, 640u));
}

// The stored picture of the growth example, byte for byte: the same on every system. With
// LINEFIT_WRITE_TRANSCRIPTS=1 set, the test stores what the program drew instead.
TEST(BatchPlot, TheSameBytesEverywhere) {
    test::TempDir work;
    fs::copy_file(GROWTH, work.file("growth.csv"));
    const test::RunResult run = run_batch({"--plot", "growth.svg", "growth.csv"}, work.path());
    ASSERT_EQ(run.exit_status, 0) << run.error;
    EXPECT_EQ(run.error, "");
    EXPECT_NE(run.output.find(" 240 "), std::string::npos) << run.output;  // the figures too
    const std::string svg = test::read_file(work.file("growth.svg"));
    const char* write = std::getenv("LINEFIT_WRITE_TRANSCRIPTS");
    if (write != nullptr && std::string(write) == "1") {
        std::ofstream(GROWTH_PICTURE, std::ios::binary) << svg;
    }
    EXPECT_TRUE(svg == test::read_file(GROWTH_PICTURE.string()))
        << "the picture differs from " << GROWTH_PICTURE;
    test::XmlCheck check(svg);
    EXPECT_EQ(check.fault(), std::nullopt);
    EXPECT_NE(svg.find("<title>growth.csv</title>"), std::string::npos);
    EXPECT_NE(svg.find(">length_mm = 12.07 (\xC2\xB1"
                       "0.14) + 0.3290 (\xC2\xB1"
                       "0.0033) hours,"),
              std::string::npos);
    expect_renders(work, "growth.svg");
}

// A million points: the figures from all of them, a picture well under a megabyte.
TEST(BatchPlot, AMillionPointsDrawnSmall) {
    if (std::string(LINEFIT_LAUNCHER) != "") GTEST_SKIP() << "too slow under an emulator";
#ifdef _WIN32
    GTEST_SKIP() << "too slow under Wine";
#endif
    test::TempDir work;
    {
        std::ofstream out(work.file("million.dat"), std::ios::binary);
        std::string buffer;
        for (std::uint64_t i = 0; i < 1000000; ++i) {
            const std::uint64_t x = i % 1000;
            const std::uint64_t noise = (i * 2654435761u) % 101;  // 0 to 100
            buffer += std::to_string(x) + ' ' + std::to_string(2 * x + noise) + '\n';
        }
        out << buffer;
    }
    const test::RunResult run =
        run_batch({"--format", "csv", "--plot", "million.svg", "million.dat"}, work.path());
    ASSERT_EQ(run.exit_status, 0) << run.error;
    EXPECT_NE(run.output.find("million.dat,1000000,0,"), std::string::npos) << run.output;
    const std::string svg = test::read_file(work.file("million.svg"));
    EXPECT_LT(svg.size(), 400000u);
    EXPECT_NE(svg.find(">1000000 points, "), std::string::npos);
    test::XmlCheck check(svg);
    EXPECT_EQ(check.fault(), std::nullopt);
    expect_renders(work, "million.svg");
}

// No picture: a clear message naming the picture's file, status 1, and the figures of the
// input still written.
TEST(BatchPlot, NoPictureWhereNoneCanBeMade) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
        std::string figures;  // in standard output
    };
    const Case cases[] = {
        {{"--format", "csv", "--plot", "empty.svg", "empty.dat"},
         "linefit-batch: empty.dat: no fit: no points\n"
         "linefit-batch: empty.svg: no picture: no fit (no points)\n",
         "empty.dat,0,0,,,,,,,,,,no points\n"},
        {{"--format", "csv", "--plot", "flat.svg", "flat.dat"},
         "linefit-batch: flat.dat: no fit: all x values are equal\n"
         "linefit-batch: flat.svg: no picture: no fit (all x values are equal)\n",
         "flat.dat,2,0,1,2,,,,,,,,all x values are equal\n"},
        {{"--format", "csv", "--plot", "no-such-folder/line.svg", "line.dat"},
         "linefit-batch: no-such-folder/line.svg: cannot create the picture: no such folder\n",
         "line.dat,3,0,2,3,1,1,"},
        {{"--format", "csv", "--plot", "folder.svg", "line.dat"},
         "linefit-batch: folder.svg: cannot create the picture: is a directory\n",
         "line.dat,3,0,2,3,1,1,"},
    };
    for (const Case& c : cases) {
        test::TempDir work;
        work.write("empty.dat", "");
        work.write("flat.dat", "1 1\n1 3\n");
        work.write("line.dat", "1 2\n2 3\n3 4\n");
        fs::create_directory(work.file("folder.svg"));
        const test::RunResult run = run_batch(c.arguments, work.path());
        EXPECT_EQ(run.exit_status, 1) << c.arguments[3];
        EXPECT_EQ(run.error, c.error) << c.arguments[3];
        EXPECT_NE(run.output.find(c.figures), std::string::npos) << run.output;
        EXPECT_FALSE(fs::is_regular_file(work.file(c.arguments[3]))) << c.arguments[3];
    }
}

// A picture over an older file replaces it; an input with no fit leaves the old one alone.
TEST(BatchPlot, AnOldPictureIsReplacedOnlyByANewOne) {
    test::TempDir work;
    work.write("line.dat", "1 2\n2 3\n3 4.5\n");
    work.write("empty.dat", "");
    work.write("old.svg", "old");
    EXPECT_EQ(run_batch({"--plot", "old.svg", "empty.dat"}, work.path()).exit_status, 1);
    EXPECT_EQ(test::read_file(work.file("old.svg")), "old");
    EXPECT_EQ(run_batch({"--plot", "old.svg", "line.dat"}, work.path()).exit_status, 0);
    const std::string svg = test::read_file(work.file("old.svg"));
    EXPECT_EQ(svg.compare(0, 5, "<?xml"), 0);
    EXPECT_EQ(svg.back(), '\n');
}

// The picture never takes the place of an input, by any spelling of its name; points that
// no axis of doubles can hold are refused, not drawn as infinities; a picture is put in place
// whole, with nothing left beside it.
TEST(BatchPlot, NeitherOverAnInputNorBeyondTheRangeOfDoubles) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{"--format", "csv", "--plot", "line.svg", "line.svg"},
         "linefit-batch: line.svg: no picture: it would replace the input line.svg\n"},
        {{"--format", "csv", "--plot", "./line.svg", "line.svg"},
         "linefit-batch: ./line.svg: no picture: it would replace the input line.svg\n"},
        {{"--format", "csv", "--plot", "wide.svg", "wide.dat"},
         "linefit-batch: wide.svg: no picture: the points span more than the largest double\n"},
        {{"--format", "csv", "--plot", "tall.svg", "tall.dat"},
         "linefit-batch: tall.svg: no picture: the points span more than the largest double\n"},
    };
    for (const Case& c : cases) {
        test::TempDir work;
        work.write("line.svg", "1 2\n2 3\n3 4\n");
        work.write("wide.dat", "-1e308 1\n0 2\n1e308 3\n");
        work.write("tall.dat", "0 1e308\n10 -1e308\n");
        const test::RunResult run = run_batch(c.arguments, work.path());
        EXPECT_EQ(run.exit_status, 1) << c.arguments[3];
        EXPECT_EQ(run.error, c.error) << c.arguments[3];
        EXPECT_EQ(test::read_file(work.file("line.svg")), "1 2\n2 3\n3 4\n");
        EXPECT_FALSE(fs::exists(work.file("wide.svg")));
        EXPECT_FALSE(fs::exists(work.file("tall.svg")));
    }
    test::TempDir work;
    work.write("line.dat", "1 2\n2 3\n3 4.5\n");
    ASSERT_EQ(run_batch({"--plot", "line.svg", "line.dat"}, work.path()).exit_status, 0);
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(work.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"line.dat", "line.svg"}));
}

// The picture is SVG: a name that says otherwise is a usage error, before anything is read;
// any case of ".svg" is taken.
TEST(BatchPlot, ANameThatIsNotSvgIsRefused) {
    struct Case {
        std::string name;
        int status;
    };
    const Case cases[] = {
        {"picture.png", 2},  {"picture", 2},     {"svg", 2},     {"picture.svg.old", 2},
        {"picture.svgz", 2}, {"PICTURE.SVG", 0}, {"pic.Svg", 0}, {".svg", 0},
    };
    for (const Case& c : cases) {
        test::TempDir work;
        work.write("line.dat", "1 2\n2 3\n3 4.5\n");
        const test::RunResult run = run_batch({"--plot", c.name, "line.dat"}, work.path());
        EXPECT_EQ(run.exit_status, c.status) << c.name;
        if (c.status == 2) {
            EXPECT_EQ(run.error, "linefit-batch: --plot: " + c.name +
                                     " does not end in .svg; the picture is written as SVG "
                                     "(see linefit-batch --help)\n");
            EXPECT_EQ(run.output, "");
        }
        EXPECT_EQ(fs::exists(work.file(c.name)), c.status == 0) << c.name;
    }
}

// --plot - puts the picture on standard output in the place of the figures; with no fit,
// standard output stays empty and the status is 1.
TEST(BatchPlot, ThePictureOnStandardOutput) {
    test::TempDir work;
    work.write("line.dat", "x,y\n1,2\n2,3\n3,4.5\n4,4.9\n");
    work.write("empty.dat", "");
    const test::RunResult run = run_batch({"--plot", "-", "line.dat"}, work.path());
    ASSERT_EQ(run.exit_status, 0) << run.error;
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.output.compare(0, 5, "<?xml"), 0) << run.output;
    EXPECT_NE(run.output.find("<title>line.dat</title>"), std::string::npos);
    EXPECT_EQ(run.output.find("intercept"), std::string::npos);  // no record
    test::XmlCheck check(run.output);
    EXPECT_EQ(check.fault(), std::nullopt);
    work.write("out.svg", run.output);
    expect_renders(work, "out.svg");

    const test::RunResult none = run_batch({"--plot", "-", "empty.dat"}, work.path());
    EXPECT_EQ(none.exit_status, 1);
    EXPECT_EQ(none.output, "");
    EXPECT_EQ(none.error,
              "linefit-batch: empty.dat: no fit: no points\n"
              "linefit-batch: standard output: no picture: no fit (no points)\n");
}

}  // namespace
}  // namespace linefit
