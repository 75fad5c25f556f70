// The classic figures of a data file are what the dialogue prints for the same data: its count,
// its intercept and slope texts, or the report that ends its run instead. Each file below goes
// through both, the dialogue in a run of its own on in-memory streams that opens the file by
// name, the figures from the file's bytes; and the reference fits go through the figures.
#include "runtime/loading/classic_figures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "runtime/run/reports.h"
#include "support/case_names.h"
#include "support/json_lines.h"
#include "support/memory_streams.h"
#include "support/temp_files.h"

namespace linefit {
namespace {

using test::PrintTo;

using test::MemoryStream;

// The figures as text, whichever way they were obtained.
struct Shown {
    std::string count;
    std::string intercept;
    std::string slope;
    std::string report;  // "M6101", or empty
    int status = -1;

    friend bool operator==(const Shown&, const Shown&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Shown& s) {
        return os << "count " << s.count << ", intercept " << s.intercept << ", slope " << s.slope
                  << ", report " << s.report << ", status " << s.status;
    }
};

// The last blank-separated word of the line of `output` that starts with `label`.
std::string figure_after(const std::string& output, const std::string& label) {
    const auto at = output.find(label);
    if (at == std::string::npos) return {};
    const auto end = output.find("\r\n", at);
    const std::string line = output.substr(at, end - at);
    return line.substr(line.find_last_of(' ') + 1);
}

// What the dialogue shows for the file: its replies choose a file, and the blank name takes the
// file's path from the command line.
Shown dialogue_shows(const std::string& path) {
    MemoryStream input("\n\n");
    MemoryStream output;
    MemoryStream error;
    Runtime rt;
    rt.streams = {&input, &output, &error};
    const char* const arguments[] = {path.c_str()};
    rt.arguments = arguments;
    Shown shown;
    shown.status = run_program(rt);
    const std::string screen = output.written();
    shown.count = figure_after(screen, " Number of points read =");
    shown.intercept = figure_after(screen, " intercept =");
    shown.slope = figure_after(screen, " slope =");
    const std::string report = error.written();
    if (!report.empty()) shown.report = report.substr(std::string("\r\nrun-time error ").size(), 5);
    return shown;
}

Shown figures_show(const ClassicFigures& figures) {
    Shown shown;
    shown.count = std::to_string(figures.point_count);
    shown.intercept = std::string(figures.intercept.view());
    shown.slope = std::string(figures.slope.view());
    shown.report = std::string(report_code_text(figures.outcome.report).view());
    shown.status = figures.outcome.status;
    return shown;
}

struct FileCase {
    const char* name;
    std::string bytes;
};

class SameAsTheDialogue : public ::testing::TestWithParam<FileCase> {};

TEST_P(SameAsTheDialogue, ForTheSameFile) {
    const FileCase& k = GetParam();
    test::TempDir dir;
    const std::string path = dir.write("data.dat", k.bytes);
    const Shown expected = dialogue_shows(path);
    ASSERT_FALSE(expected.count.empty()) << "the dialogue printed no count";

    MemoryStream data(k.bytes);
    MemoryStream reports;
    const Shown got = figures_show(classic_figures(data, path, reports));
    EXPECT_EQ(got, expected);
    // A report the dialogue writes goes to the caller's sink byte for byte.
    if (!expected.report.empty()) {
        EXPECT_EQ(reports.written().substr(0, 22), "\r\nrun-time error " + expected.report);
    }
}

std::string many_points(int count) {
    std::string bytes;
    for (int i = 1; i <= count; ++i)
        bytes += std::to_string(i % 9) + " " + std::to_string((i * 7) % 11) + "\r\n";
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SameAsTheDialogue,
    ::testing::Values(FileCase{"five_points", "1 0.5\n2 2.5\n3 6.1\n4 8.0\n5 9.7\n"},
                      FileCase{"header_and_comments", "x y\n# taken at noon\n1 2\n2 4.1\n3 6\n"},
                      FileCase{"spreadsheet_with_mark",
                               "\xEF\xBB\xBFx,y\r\n1,2\r\n2,4.1\r\n3,6\r\n"},
                      FileCase{"ends_in_filler", std::string("1 2\n2 3\n3 5\n\x1a\x1a\0", 15)},
                      FileCase{"last_line_without_end", "1 2\n2 3\n3 5"},
                      FileCase{"bad_values_between", "1 2 abc 3 4\n5 x 6\n"},
                      FileCase{"x_alone_at_the_end", "1 2\n3 5\n7"}, FileCase{"empty", ""},
                      FileCase{"one_point", "1 2\n"}, FileCase{"all_x_equal", "2 1\n2 3\n2 5\n"},
                      FileCase{"results_too_large", "1e38 3e38\n-1e38 -3e38\n1 3\n"},
                      FileCase{"thousand_points", many_points(1000)},
                      FileCase{"more_than_a_thousand", many_points(1500)},
                      FileCase{"long_line_of_values", std::string(3000, ' ') + "1 2 3 4 5 6\n"}),
    test::case_name);

// The same bytes handed over in small pieces, as standard input from a pipe gives them, give
// the same figures.
TEST(ClassicFigures, ReadInPiecesGiveTheSameFigures) {
    const std::string bytes = "\xEF\xBB\xBF" + many_points(300) + "\x1a";
    MemoryStream whole(bytes);
    const Shown expected = figures_show(classic_figures(whole, "data"));
    MemoryStream pieces(bytes);
    pieces.in_pieces(3);
    EXPECT_EQ(figures_show(classic_figures(pieces, "data")), expected);
    EXPECT_EQ(expected.count, "300");
}

// Calls follow one another in one process, each a run of its own.
TEST(ClassicFigures, RunAgainAndAgainEachEndsWithItsOwnStatus) {
    for (int round = 0; round < 3; ++round) {
        MemoryStream empty("");
        const ClassicFigures none = classic_figures(empty, "empty");
        EXPECT_EQ(none.outcome.status, 129);
        EXPECT_EQ(report_code_text(none.outcome.report).view(), "M6101");
        EXPECT_EQ(none.point_count, 0);
        EXPECT_EQ(none.intercept.view(), "");
        MemoryStream two("1 2\n3 5\n");
        const ClassicFigures fit = classic_figures(two, "two");
        EXPECT_EQ(fit.outcome.status, 0);
        EXPECT_EQ(fit.intercept.view(), "5.000000E-01");
        EXPECT_EQ(fit.slope.view(), "1.500000");
    }
}

// A file the system refused to open: the dialogue's OPEN report for the reason, its exit
// status, and no count line; the report is the one the dialogue writes for that name.
TEST(ClassicFigures, OfAFileThatCouldNotBeOpened) {
    using platform::SystemError;
    const std::pair<SystemError, const char*> cases[] = {
        {SystemError::not_found, "F6416"},
        {SystemError::access_denied, "F6414"},
        {SystemError::no_more_handles, "F6417"},
        {SystemError::other, "F6412"},
    };
    for (const auto& [error, code] : cases) {
        const ClassicFigures figures = classic_figures_unopened(error, "gone.dat");
        EXPECT_EQ(report_code_text(figures.outcome.report).view(), code);
        EXPECT_EQ(figures.outcome.status, EXIT_IO_FAILURE) << code;
        EXPECT_FALSE(figures.counted) << code;
        EXPECT_EQ(figures.intercept.view(), "") << code;
    }
    MemoryStream loaded("1 2\n");
    EXPECT_TRUE(classic_figures(loaded, "one.dat").counted);
}

// Every reference fit: the count, the two results as printed, or the fault's report and status.
TEST(ClassicFigures, GiveTheReferenceFits) {
    int checked = 0;
    for (const nlohmann::json& c :
         test::read_json_lines(std::string(LINEFIT_TEST_DATA) + "/vectors/fit.jsonl")) {
        std::string points;
        const auto xs = c.at("x_text").get<std::vector<std::string>>();
        const auto ys = c.at("y_text").get<std::vector<std::string>>();
        for (std::size_t i = 0; i < xs.size(); ++i)
            points += xs[i] + " " + ys[i] + "\n";
        MemoryStream data(points);
        const ClassicFigures figures = classic_figures(data, "points.dat");
        SCOPED_TRACE(c.dump().substr(0, 120));
        EXPECT_EQ(figure_after(c.at("count_line").get<std::string>() + "\r\n",
                               " Number of points read ="),
                  std::to_string(figures.point_count));
        if (c.at("result").get<std::string>() == "ok") {
            EXPECT_EQ(figures.outcome.status, 0);
            EXPECT_EQ(
                figure_after(c.at("intercept_line").get<std::string>() + "\r\n", " intercept ="),
                figures.intercept.view());
            EXPECT_EQ(figure_after(c.at("slope_line").get<std::string>() + "\r\n", " slope ="),
                      figures.slope.view());
        } else {
            EXPECT_EQ(figures.outcome.status, c.at("exit_status").get<long long>());
            EXPECT_EQ(report_code_text(figures.outcome.report).view(),
                      c.at("report").get<std::string>());
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace linefit
