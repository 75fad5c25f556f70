// Writing records as CSV, TSV, JSON Lines or an aligned table.
#include "batch/record_formats.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "batch/text_escapes.h"

namespace linefit::batch {

namespace {

// Turns fit records into lines of CSV, TSV, JSON or an aligned table, the format fixed at
// construction. The calls run begin, then write for each record, then finish: the first three
// formats reach the stream during write, while text rows gather in table_ and come out in finish,
// as a column's width depends on all its rows. Names and figures are matched by position alone, so
// this list, figures_of and the cells must change together.
constexpr const char* FIGURE_NAMES[] = {
    "mean_x", "mean_y", "intercept", "slope", "se_intercept", "se_slope", "resid_sd", "r", "r2"};

// The figures in the order of FIGURE_NAMES.
std::vector<const Figure*> figures_of(const FitRecord& record) {
    const FitFigures& f = record.figures;
    // The pointers reach into the record, so the list must not outlive it.
    return {&f.mean_x,   &f.mean_y,   &f.intercept, &f.slope, &f.se_intercept,
            &f.se_slope, &f.resid_sd, &f.r,         &f.r2};
}

std::optional<std::string> figure_text(const Figure& figure) {
    if (figure.state != FigureState::value) return std::nullopt;
    return shortest_text(figure.value);
}

}  // namespace

std::string shortest_text(double value) {
    // The longest such text has 24 characters, as in -2.2250738585072014e-308, so 32 are enough.
    // to_chars writes no terminating zero, hence the string ends at written.ptr.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

// The stream is held by reference and must outlive the writer.
RecordWriter::RecordWriter(OutputFormat format, bool with_group, RecordStream& out)
    : format_(format), with_group_(with_group), out_(out) {}

void RecordWriter::begin() {
    // The names must follow the order in which cells fills a row. JSON uses none of them here,
    // since each of its lines carries its own keys.
    std::vector<std::string> names = {"file"};
    if (with_group_) names.push_back("group");
    names.push_back("n");
    names.push_back("skipped");
    names.insert(names.end(), std::begin(FIGURE_NAMES), std::end(FIGURE_NAMES));
    names.push_back("error");
    if (format_ == OutputFormat::csv || format_ == OutputFormat::tsv) write_delimited(names);
    if (format_ == OutputFormat::text) table_.push_back(names);
}

// A record's cells as plain text: names as they are, null figures empty.
std::vector<std::string> RecordWriter::cells(const FitRecord& record) const {
    std::vector<std::string> row = {record.input};
    // A missing group and an empty one look the same here; JSON tells them apart as null and "".
    if (with_group_) row.push_back(record.group.value_or(""));
    row.push_back(std::to_string(record.n));
    row.push_back(std::to_string(record.skipped));
    for (const Figure* figure : figures_of(record))
        row.push_back(figure_text(*figure).value_or(""));
    row.push_back(record.error);
    return row;
}

void RecordWriter::write(const FitRecord& record) {
    switch (format_) {
        case OutputFormat::json:
            write_json(record);
            break;
        case OutputFormat::csv:
        case OutputFormat::tsv:
            write_delimited(cells(record));
            break;
        case OutputFormat::text:
            table_.push_back(cells(record));
            break;
    }
}

void RecordWriter::write_json(const FitRecord& record) {
    std::string line = "{\"file\":" + json_string(record.input);
    if (with_group_) {
        line += ",\"group\":" + (record.group ? json_string(*record.group) : std::string("null"));
    }
    line += ",\"n\":" + std::to_string(record.n);
    line += ",\"skipped\":" + std::to_string(record.skipped);
    const auto figures = figures_of(record);
    for (std::size_t i = 0; i < figures.size(); ++i) {
        line += ",\"" + std::string(FIGURE_NAMES[i]) +
                "\":" + figure_text(*figures[i]).value_or("null");
    }
    if (!record.error.empty()) line += ",\"error\":" + json_string(record.error);
    out_.put(line + "}\n");
}

void RecordWriter::write_delimited(const std::vector<std::string>& row) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i != 0) line += format_ == OutputFormat::csv ? ',' : '\t';
        line += format_ == OutputFormat::csv ? csv_cell(row[i]) : tsv_cell(row[i]);
    }
    out_.put(line + "\n");
}

void RecordWriter::finish() {
    if (format_ == OutputFormat::text) write_table();
}

// The table: names, groups and errors to the left, numbers to the right, two blanks between
// columns; the error column only when some record has one.
void RecordWriter::write_table() {
    // Without a header row, front() and begin() + 1 below would be invalid.
    if (table_.empty()) return;
    // The error is the last cell of a row, so leaving it out only takes one fewer column: without
    // groups, 12 instead of 13.
    const std::size_t error_column = table_.front().size() - 1;
    const bool any_error = std::any_of(table_.begin() + 1, table_.end(),
                                       [&](const auto& row) { return !row[error_column].empty(); });
    const std::size_t columns = any_error ? error_column + 1 : error_column;
    const std::size_t text_columns = with_group_ ? 2 : 1;
    std::vector<std::vector<std::string>> shown(table_.size());
    std::vector<std::size_t> widths(columns, 0);
    for (std::size_t row = 0; row < table_.size(); ++row) {
        for (std::size_t column = 0; column < columns; ++column) {
            std::string cell = shown_text(table_[row][column]);
            // The dash is for number columns only; an empty group or error stays blank, and so
            // does the header.
            if (row != 0 && cell.empty() && column >= text_columns && column < error_column) {
                cell = "-";
            }
            widths[column] = std::max(widths[column], shown_width(cell));
            shown[row].push_back(std::move(cell));
        }
    }
    for (const auto& row : shown) {
        std::string line;
        for (std::size_t column = 0; column < columns; ++column) {
            // Widths came from the same shown_width, so this unsigned difference cannot wrap. With
            // "n" above "12" the width is 2 and the header gets one blank before it.
            const std::size_t pad = widths[column] - shown_width(row[column]);
            const bool left = column < text_columns || column == error_column;
            if (column != 0) line += "  ";
            if (!left) line.append(pad, ' ');
            line += row[column];
            if (left) line.append(pad, ' ');
        }
        // Drops the padding after a left-aligned last cell. For a line of blanks alone, npos + 1
        // is 0 and the whole line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        out_.put(line + "\n");
    }
}

}  // namespace linefit::batch
