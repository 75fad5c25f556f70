// linefit-batch --classic beside the dialogue itself: for each file, both built programs are
// run, linefit answered on standard input as a user answers it, and the classic fields of
// linefit-batch must be the texts linefit printed, for the file named and for the same bytes
// on standard input. The batch program's own figures must not change with --classic, nor with
// the input teed.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/child_run.h"
#include "support/temp_files.h"

namespace linefit {
namespace {

namespace fs = std::filesystem;

struct Classic {
    std::string n, intercept, slope, error;
};

// The text after `label` and the blanks that align it, up to the line's end.
std::string printed_after(const std::string& output, const std::string& label) {
    const std::size_t at = output.find(label);
    if (at == std::string::npos) return "";
    std::size_t begin = output.find_first_not_of(' ', at + label.size());
    const std::size_t end = output.find_first_of("\r\n", begin);
    return output.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// What the dialogue printed when asked to read `name` in `folder`.
Classic dialogue_figures(const std::string& folder, const std::string& name) {
    test::RunSetup setup;
    setup.input = "y\n" + name + "\n";
    setup.working_directory = folder;
    const test::RunResult run = test::run_program(setup);
    EXPECT_FALSE(run.timed_out) << name;
    Classic printed;
    printed.n = printed_after(run.output, " Number of points read =");
    printed.intercept = printed_after(run.output, " intercept =");
    printed.slope = printed_after(run.output, " slope =");
    const std::string report = "run-time error ";
    if (const std::size_t at = run.error.find(report); at != std::string::npos)
        printed.error = run.error.substr(at + report.size(), 5);
    return printed;
}

nlohmann::json batch_record(const std::string& folder, const std::vector<std::string>& arguments,
                            const std::string& input = "") {
    test::RunSetup setup;
    setup.program = LINEFIT_BATCH_BINARY;
    setup.arguments = {"--format", "json"};
    setup.arguments.insert(setup.arguments.end(), arguments.begin(), arguments.end());
    setup.input = input;
    setup.working_directory = folder;
    setup.time_limit = std::chrono::minutes(2);
    const test::RunResult run = test::run_program(setup);
    EXPECT_FALSE(run.timed_out);
    const std::size_t line_end = run.output.find('\n');
    if (line_end == std::string::npos) {
        ADD_FAILURE() << "no record: " << run.error;
        return nlohmann::json::object();
    }
    return nlohmann::json::parse(run.output.substr(0, line_end));
}

Classic classic_of(const nlohmann::json& record) {
    const auto text = [&](const char* key) {
        if (!record.contains(key) || record[key].is_null()) return std::string();
        return record[key].is_string() ? record[key].get<std::string>() : record[key].dump();
    };
    return {text("classic_n"), text("classic_intercept"), text("classic_slope"),
            text("classic_error")};
}

// The record without its classic keys: the batch program's own fields.
nlohmann::json own_fields(nlohmann::json record) {
    for (const char* key : {"classic_n", "classic_intercept", "classic_slope", "classic_error"})
        record.erase(key);
    return record;
}

void expect_same(const Classic& expected, const Classic& got, const std::string& where) {
    EXPECT_EQ(got.n, expected.n) << where;
    EXPECT_EQ(got.intercept, expected.intercept) << where;
    EXPECT_EQ(got.slope, expected.slope) << where;
    EXPECT_EQ(got.error, expected.error) << where;
}

std::string many_points(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(i) + ' ' + std::to_string(2 * i + 1) + '.' + std::to_string(i % 7) +
                "5\n";
    return text;
}

TEST(BatchClassic, TheDialoguesFiguresForTheSameFile) {
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // none: the file is not there
        const char* shows;                 // what the file is there to show
    };
    const std::string norris = test::read_file(
        (fs::path(LINEFIT_TEST_DATA) / ".." / ".." / "examples" / "norris.dat").string());
    const Case cases[] = {
        {"norris.dat", norris, "a fit of many points"},
        {"points.dat", "1 2.2\n2 4.1\n3 6.3\n4 8.0\n5 10.0\n", "the example's figures"},
        {"bad.dat", "a b\nx,y\n1 2\n2 *\n3 5\n2*7\n", "bad tokens read the dialogue's way"},
        {"marks.dat",
         "\xEF\xBB\xBF"
         "1 2\r\n2 3\r\n4 4.5\r\n\x1A",
         "a byte-order mark, CR LF"},
        {"empty.dat", "", "a report: a fit of no points"},
        {"samex.dat", "5 5\n5 6\n", "a report: all x equal"},
        {"huge.dat", "1e38 1e38\n-1e38 -1e38\n3e38 1\n", "a report: overflow in the fit"},
        {"big.dat", many_points(20000), "the dialogue's 1000 points of many blocks"},
        {"nosuch.dat", std::nullopt, "the report of an OPEN of no file"},
    };
    test::TempDir work;
    for (const Case& c : cases) {
        if (c.bytes) work.write(c.name, *c.bytes);
        const std::string where = std::string(c.name) + " (" + c.shows + ")";
        const Classic expected = dialogue_figures(work.path(), c.name);
        ASSERT_FALSE(expected.n.empty() && expected.error.empty()) << where;
        const nlohmann::json named = batch_record(work.path(), {"--classic", c.name});
        expect_same(expected, classic_of(named), where + ", named");
        if (!c.bytes) continue;
        EXPECT_EQ(own_fields(named), batch_record(work.path(), {c.name})) << where;

        const nlohmann::json piped = batch_record(work.path(), {"--classic"}, *c.bytes);
        expect_same(expected, classic_of(piped), where + ", on standard input");
        nlohmann::json own = own_fields(piped);
        own["file"] = c.name;
        EXPECT_EQ(own, own_fields(named)) << where << ": standard input teed";
    }
}

// A folder named as the data file: the dialogue's OPEN refuses it as denied.
TEST(BatchClassic, AFolderIsRefusedAsTheDialogueRefusesIt) {
    test::TempDir work;
    fs::create_directory(work.file("folder.dat"));
    const Classic expected = dialogue_figures(work.path(), "folder.dat");
    EXPECT_EQ(expected.error, "F6414");
    expect_same(expected, classic_of(batch_record(work.path(), {"--classic", "folder.dat"})),
                "folder.dat");
}

// With --strict the batch reader stops at the first skipped line; the dialogue still reads
// standard input to its own end, and the batch record still says why its fit stopped.
TEST(BatchClassic, AStrictStopLeavesTheClassicReadingWhole) {
    test::TempDir work;
    const std::string bytes = "1 2\nNA 3\n" + many_points(3000);
    work.write("stop.dat", bytes);
    const Classic expected = dialogue_figures(work.path(), "stop.dat");
    const nlohmann::json piped = batch_record(work.path(), {"--classic", "--strict"}, bytes);
    expect_same(expected, classic_of(piped), "stop.dat on standard input");
    EXPECT_EQ(piped["file"], "-");
    EXPECT_TRUE(piped.contains("error"));
}

}  // namespace
}  // namespace linefit
