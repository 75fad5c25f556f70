// The records in each format: the shortest texts of figures, nulls, the header rows, names
// that would break a record, and JSON Lines read back by a real JSON parser.
#include "batch/records/record_formats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_files.h"

namespace linefit::batch {
namespace {

TEST(RecordFormats, ShortestTextsOfDoubles) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {-0.26232307377402947, "-0.26232307377402947"},
        {1e22, "1e+22"},
        {123456789012.0, "123456789012"},
        {0.0001, "1e-04"},
        {0.001, "0.001"},
        {1.5e-5, "1.5e-05"},
        {4.9406564584124654e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {2.2250738585072014e-308, "2.2250738585072014e-308"},
    };
    for (const auto& [value, text] : cases) {
        // The text check alone guards the sign of zero, since -0.0 == 0.0 would pass the
        // comparison of numbers below.
        EXPECT_EQ(shortest_text(value), text);
        // Reading the expected text back guards the table itself: a digit too few in an entry
        // would give a neighbouring double. It holds at the ends of the range too, where 5e-324 is
        // enough to name the smallest subnormal.
        EXPECT_EQ(std::strtod(text, nullptr), value) << text;
    }
}

// The figures are picked for their texts and do not belong to one line: a slope of 1e-300 beside r
// = -1 is only there to be printed. Tests that need a group or classic fields add them to their
// own copy.
FitRecord fitted_record() {
    FitRecord record;
    record.input = "a.csv";
    record.n = 3;
    record.skipped = 1;
    FitFigures& f = record.figures;
    f.outcome = FitOutcome::fitted;
    f.mean_x = {FigureState::value, 2};
    f.mean_y = {FigureState::value, 0.5};
    f.intercept = {FigureState::value, -0.1};
    f.slope = {FigureState::value, 1e-300};
    f.r = {FigureState::value, -1};
    f.r2 = {FigureState::value, 1};
    return record;  // the standard errors and resid_sd stay null
}

// Sets just the name and the error, so the rows expected for it show the defaults: 0 for both
// counts and null for every figure.
FitRecord failed_record(std::string name) {
    FitRecord record;
    record.input = std::move(name);
    record.error = "no such file";
    return record;
}

// What the writer puts out for the records.
std::string written(OutputFormat format, const std::vector<FitRecord>& records,
                    bool with_group = false, bool with_classic = false) {
    test::TempDir dir;
    // The stream writes to a file that is read back.
    const std::string path = dir.write("out", "");
    // Binary mode keeps the line ends as the writer puts them out, so the expected texts hold byte
    // for byte.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // The stream writes to the descriptor beneath the FILE, whose own buffer stays unused; the
    // FILE is there to open and close it.
    RecordStream out(fileno(file));
    RecordWriter writer(format, with_group, with_classic, out);
    // The order matters: begin, the records, finish, then the flush. The text table is why finish
    // is needed, as a column's width depends on its widest cell, which may stand in the last
    // record.
    writer.begin();
    for (const FitRecord& record : records)
        writer.write(record);
    writer.finish();
    // The flush must come before fclose, which closes the descriptor that the stream writes to;
    // text still held after that would be missing from the file read back.
    EXPECT_TRUE(out.flush());
    std::fclose(file);
    return test::read_file(path);
}

// A name with a comma, quotes or a line break is put in quotes with its own quotes doubled. Null
// figures are empty fields, and the error column stands even in a row without an error, so the
// first row ends in a comma and both rows have 13 fields.
TEST(RecordFormats, Csv) {
    EXPECT_EQ(written(OutputFormat::csv, {fitted_record(), failed_record("odd, \"name\"\n")}),
              "file,n,skipped,mean_x,mean_y,intercept,slope,se_intercept,se_slope,resid_sd,r,r2,"
              "error\n"
              "a.csv,3,1,2,0.5,-0.1,1e-300,,,,-1,1,\n"
              "\"odd, \"\"name\"\"\n\",0,0,,,,,,,,,,no such file\n");
}

// TSV escapes where CSV quotes: the tab in the name becomes a backslash and a t, so splitting the
// row at its tabs still gives 13 fields.
TEST(RecordFormats, Tsv) {
    EXPECT_EQ(written(OutputFormat::tsv, {failed_record("tab\tname")}),
              "file\tn\tskipped\tmean_x\tmean_y\tintercept\tslope\tse_intercept\tse_slope\t"
              "resid_sd\tr\tr2\terror\n"
              "tab\\tname\t0\t0\t\t\t\t\t\t\t\t\t\tno such file\n");
}

// The second name holds a line break, which must be escaped for the record to stay on one line,
// and a byte that is not UTF-8, which must be replaced for the parser to accept the line.
TEST(RecordFormats, JsonLinesReadBackByAJsonParser) {
    FitRecord grouped = fitted_record();
    grouped.group = "site \"b\"";
    const std::string text =
        written(OutputFormat::json, {grouped, failed_record("bad\xFF\nname")}, true);
    std::istringstream lines(text);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    const nlohmann::json first = nlohmann::json::parse(line);
    EXPECT_EQ(first["file"], "a.csv");
    EXPECT_EQ(first["group"], "site \"b\"");
    EXPECT_EQ(first["n"], 3);
    EXPECT_EQ(first["skipped"], 1);
    // Compared without a tolerance: the number written must read back to the same double.
    EXPECT_EQ(first["intercept"].get<double>(), -0.1);
    EXPECT_EQ(first["slope"].get<double>(), 1e-300);
    EXPECT_TRUE(first["se_slope"].is_null());
    // An absent error leaves its key out, whereas a null figure keeps its key with the value null.
    EXPECT_FALSE(first.contains("error"));
    const std::vector<std::string> keys = {
        "file",  "group",        "n",        "skipped",  "mean_x", "mean_y", "intercept",
        "slope", "se_intercept", "se_slope", "resid_sd", "r",      "r2"};
    std::vector<std::string> order;
    // nlohmann::json sorts its keys by name, so the order in which they were written shows only
    // through ordered_json.
    const nlohmann::ordered_json in_order = nlohmann::ordered_json::parse(line);
    for (const auto& item : in_order.items())
        order.push_back(item.key());
    EXPECT_EQ(order, keys);

    ASSERT_TRUE(std::getline(lines, line));
    const nlohmann::json second = nlohmann::json::parse(line);
    // The byte FF comes back as EF BF BD, the UTF-8 form of U+FFFD, and the line break comes back
    // as itself.
    EXPECT_EQ(second["file"], "bad\xEF\xBF\xBD\nname");
    EXPECT_EQ(second["error"], "no such file");
    // With the group column asked for, a record of no group has the key with null, not an empty
    // string.
    EXPECT_TRUE(second["group"].is_null());
    EXPECT_FALSE(std::getline(lines, line));
}

// Names stand to the left and numbers to the right, each column as wide as its widest cell: 15 for
// longer-name.dat, 5 for 12345. A null is a dash, and with no error in either record there is no
// error column.
TEST(RecordFormats, TheTextTableIsAligned) {
    FitRecord other = fitted_record();
    other.input = "longer-name.dat";
    other.n = 12345;
    EXPECT_EQ(written(OutputFormat::text, {fitted_record(), other}),
              "file                 n  skipped  mean_x  mean_y  intercept   slope  se_intercept  "
              "se_slope  resid_sd   r  r2\n"
              "a.csv                3        1       2     0.5       -0.1  1e-300             -  "
              "       -         -  -1   1\n"
              "longer-name.dat  12345        1       2     0.5       -0.1  1e-300             -  "
              "       -         -  -1   1\n");
    // One error brings the error column in. It is last and gets no padding, so the header line
    // ends right after "error" though the cell below is longer. The line break in the name is
    // escaped to keep the row on one line.
    EXPECT_EQ(written(OutputFormat::text, {failed_record("x\ny")}),
              "file  n  skipped  mean_x  mean_y  intercept  slope  se_intercept  se_slope  "
              "resid_sd  r  r2  error\n"
              "x\\ny  0        0       -       -          -      -             -         -  "
              "       -  -   -  no such file\n");
}

// The classic fields follow the exact figures in every format: texts as the dialogue prints
// them, a report's code in classic_error, whose column the table shows only when one is there.
TEST(RecordFormats, ClassicFields) {
    FitRecord fitted = fitted_record();
    // The classic slope differs from the exact one on purpose: 1.960000 in the output shows that
    // the field's own text is written, not one made from the figures.
    fitted.classic = ClassicFields{"3", "-1.000000E-01", "1.960000", ""};
    FitRecord failed = failed_record("gone.dat");
    failed.classic = ClassicFields{"", "", "", "F6416"};
    // CSV has the classic_error column whether or not a record fills it: the first row ends in two
    // commas, for an empty classic_error and an empty error.
    EXPECT_EQ(written(OutputFormat::csv, {fitted, failed}, false, true),
              "file,n,skipped,mean_x,mean_y,intercept,slope,se_intercept,se_slope,resid_sd,r,r2,"
              "classic_n,classic_intercept,classic_slope,classic_error,error\n"
              "a.csv,3,1,2,0.5,-0.1,1e-300,,,,-1,1,3,-1.000000E-01,1.960000,,\n"
              "gone.dat,0,0,,,,,,,,,,,,,F6416,no such file\n");
    EXPECT_EQ(written(OutputFormat::tsv, {failed}, false, true),
              "file\tn\tskipped\tmean_x\tmean_y\tintercept\tslope\tse_intercept\tse_slope\t"
              "resid_sd\tr\tr2\tclassic_n\tclassic_intercept\tclassic_slope\tclassic_error\t"
              "error\n"
              "gone.dat\t0\t0\t\t\t\t\t\t\t\t\t\t\t\t\tF6416\tno such file\n");
    EXPECT_EQ(written(OutputFormat::text, {fitted}, false, true),
              "file   n  skipped  mean_x  mean_y  intercept   slope  se_intercept  se_slope  "
              "resid_sd   r  r2  classic_n  classic_intercept  classic_slope\n"
              "a.csv  3        1       2     0.5       -0.1  1e-300             -         -  "
              "       -  -1   1          3      -1.000000E-01       1.960000\n");
    // The code in classic_error stands to the left, padded to the 13 characters of its heading
    // because the error column follows.
    EXPECT_EQ(written(OutputFormat::text, {failed}, false, true),
              "file      n  skipped  mean_x  mean_y  intercept  slope  se_intercept  se_slope  "
              "resid_sd  r  r2  classic_n  classic_intercept  classic_slope  classic_error  "
              "error\n"
              "gone.dat  0        0       -       -          -      -             -         -  "
              "       -  -   -          -                  -              -  F6416          "
              "no such file\n");

    std::istringstream lines(written(OutputFormat::json, {fitted, failed}, false, true));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    const nlohmann::ordered_json first = nlohmann::ordered_json::parse(line);
    // classic_n is a JSON number, but the intercept and the slope are strings, which keeps their
    // exact texts: as a number, -1.000000E-01 would lose its zeros and its form.
    EXPECT_EQ(first["classic_n"], 3);
    EXPECT_EQ(first["classic_intercept"], "-1.000000E-01");
    EXPECT_EQ(first["classic_slope"], "1.960000");
    EXPECT_FALSE(first.contains("classic_error"));
    std::vector<std::string> last_keys;
    for (const auto& item : first.items())
        last_keys.push_back(item.key());
    // Keeps the last four keys. That r2 is the first of them shows that the classic fields follow
    // the exact figures directly and that nothing comes after them.
    last_keys.erase(last_keys.begin(), last_keys.end() - 4);
    EXPECT_EQ(last_keys,
              (std::vector<std::string>{"r2", "classic_n", "classic_intercept", "classic_slope"}));
    ASSERT_TRUE(std::getline(lines, line));
    const nlohmann::json second = nlohmann::json::parse(line);
    // An empty classic text is null in JSON, where CSV and TSV have an empty field and the table a
    // dash.
    EXPECT_TRUE(second["classic_n"].is_null());
    EXPECT_TRUE(second["classic_intercept"].is_null());
    EXPECT_TRUE(second["classic_slope"].is_null());
    EXPECT_EQ(second["classic_error"], "F6416");
    EXPECT_EQ(second["error"], "no such file");
}

}  // namespace
}  // namespace linefit::batch
