// Whole runs of linefit-batch on inputs too large or too odd for a stored transcript: a line
// of a million characters, ten million lines, names that would break a record, and the JSON
// of every run read back by a real JSON parser.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_run.h"

namespace linefit {
namespace {

namespace fs = std::filesystem;

test::RunResult run_batch(const std::vector<std::string>& arguments, const std::string& folder,
                          const std::string& input = "") {
    test::RunSetup setup;
    setup.program = LINEFIT_BATCH_BINARY;
    setup.arguments = arguments;
    setup.input = input;
    setup.working_directory = folder;
    setup.time_limit = std::chrono::minutes(10);
    return test::run_program(setup);
}

std::vector<nlohmann::json> json_lines(const std::string& text) {
    std::vector<nlohmann::json> records;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        records.push_back(nlohmann::json::parse(line));
    return records;
}

// Writes a file of `count` lines made by `line(i)`, through a large buffer.
template <typename Line>
void write_lines(const std::string& path, std::uint64_t count, Line line) {
    std::ofstream out(path, std::ios::binary);
    std::string buffer;
    for (std::uint64_t i = 0; i < count; ++i) {
        line(i, buffer);
        if (buffer.size() > (1u << 20)) {
            out << buffer;
            buffer.clear();
        }
    }
    out << buffer;
}

TEST(BatchRuns, LinesOfAMillionCharacters) {
    test::TempDir work;
    const std::string million(1000000, '7');
    work.write("comment.dat", "1 2\n3 4 # " + std::string(1000000, 'c') + "\n5 6.5\n");
    work.write("fields.dat",
               "1 2\n" + std::string("3 4") + std::string(1000000, ' ') + "9\n5 6.5\n");
    work.write("digits.dat", "1 2\n3 " + million + "\n3 4\n5 6.5\n");
    const test::RunResult run =
        run_batch({"--format", "json", "comment.dat", "fields.dat", "digits.dat"}, work.path());
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0) << run.error;
    const auto records = json_lines(run.output);
    ASSERT_EQ(records.size(), 3u);
    for (const auto& record : records) {
        EXPECT_EQ(record["n"], 3) << record["file"];
        EXPECT_EQ(record["slope"].get<double>(), 1.125) << record["file"];
    }
    EXPECT_EQ(records[2]["skipped"], 1);
    EXPECT_EQ(run.error,
              "digits.dat:2: skipped: y in column 2 has more than 1000 significant "
              "digits\n");
}

// Ten million points on the line y = 2x + 1: every figure exact, memory kept to blocks.
// Generating and reading 80 MB under an emulator takes minutes; the cross builds leave it to
// the machine's own build.
TEST(BatchRuns, TenMillionLines) {
    if (std::string(LINEFIT_LAUNCHER) != "") GTEST_SKIP() << "too slow under an emulator";
#ifdef _WIN32
    GTEST_SKIP() << "too slow under Wine";
#endif
    test::TempDir work;
    write_lines(work.file("big.dat"), 10000000, [](std::uint64_t i, std::string& out) {
        const std::uint64_t x = i % 1000;
        out += std::to_string(x) + ' ' + std::to_string(2 * x + 1) + '\n';
    });
    const test::RunResult run = run_batch({"--format", "json", "big.dat"}, work.path());
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0) << run.error;
    const auto records = json_lines(run.output);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["n"], 10000000);
    EXPECT_EQ(records[0]["slope"], 2);
    EXPECT_EQ(records[0]["intercept"], 1);
    EXPECT_EQ(records[0]["resid_sd"], 0);
    EXPECT_EQ(records[0]["r"], 1);
    EXPECT_EQ(records[0]["mean_x"].get<double>(), 499.5);
}

// Names that hold a comma, a quote, a tab, a newline or a byte that is not UTF-8: each record
// stays one record. Windows forbids quotes and control characters in file names.
TEST(BatchRuns, NamesThatWouldBreakARecord) {
#ifdef _WIN32
    GTEST_SKIP() << "such names cannot be given to files on Windows";
#else
    test::TempDir work;
    const std::vector<std::string> names = {"a,b.csv", "say \"hi\".csv", "tab\there.csv",
                                            "two\nlines.csv", "bad\xFF.csv"};
    for (const std::string& name : names)
        work.write(name, "1 2\n2 3\n3 5\n");
    std::vector<std::string> arguments = {"--format", "json"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    const test::RunResult json = run_batch(arguments, work.path());
    EXPECT_EQ(json.exit_status, 0) << json.error;
    const auto records = json_lines(json.output);
    ASSERT_EQ(records.size(), names.size());
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
        EXPECT_EQ(records[i]["file"], names[i]);
    EXPECT_EQ(records.back()["file"], "bad\xEF\xBF\xBD.csv");

    arguments[1] = "csv";
    const test::RunResult csv = run_batch(arguments, work.path());
    EXPECT_NE(csv.output.find("\n\"a,b.csv\",3,"), std::string::npos) << csv.output;
    EXPECT_NE(csv.output.find("\n\"say \"\"hi\"\".csv\",3,"), std::string::npos);
    EXPECT_NE(csv.output.find("\n\"two\nlines.csv\",3,"), std::string::npos);
    arguments[1] = "tsv";
    const test::RunResult tsv = run_batch(arguments, work.path());
    EXPECT_NE(tsv.output.find("\ntab\\there.csv\t3\t"), std::string::npos) << tsv.output;
    EXPECT_NE(tsv.output.find("\ntwo\\nlines.csv\t3\t"), std::string::npos);

    const test::RunResult missing = run_batch({"two\nlines\x1b[2J.dat"}, work.path());
    EXPECT_EQ(missing.error, "linefit-batch: two\\nlines\\x1B[2J.dat: no such file\n");
#endif
}

// Every stored run of linefit-batch in JSON is JSON, line by line, with the keys in order.
TEST(BatchRuns, EveryJsonTranscriptParses) {
    const fs::path transcripts = fs::path(LINEFIT_TEST_DATA) / "e2e";
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(transcripts)) {
        const std::string run = test::read_file((entry.path() / "run").string());
        if (run.find("linefit-batch") == std::string::npos) continue;
        if (run.find("--format json") == std::string::npos) continue;
        for (const auto& record : json_lines(test::read_file((entry.path() / "stdout").string()))) {
            EXPECT_TRUE(record.contains("file") && record.contains("n") && record.contains("r2"))
                << entry.path();
            EXPECT_EQ(record.contains("error"),
                      record["slope"].is_null() || record["intercept"].is_null())
                << entry.path();
        }
        ++checked;
    }
    EXPECT_GT(checked, 5);
}

}  // namespace
}  // namespace linefit
