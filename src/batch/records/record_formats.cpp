// Writing records as CSV, TSV, JSON Lines or an aligned table.
#include "batch/records/record_formats.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "batch/output/text_escapes.h"

namespace linefit::batch {

namespace {

constexpr const char* FIGURE_NAMES[] = {
    "mean_x", "mean_y", "intercept", "slope", "se_intercept", "se_slope", "resid_sd", "r", "r2"};
constexpr const char* CLASSIC_NUMBER_NAMES[] = {"classic_n", "classic_intercept", "classic_slope"};

// The figures in the order of FIGURE_NAMES.
std::vector<const Figure*> figures_of(const FitRecord& record) {
    const FitFigures& f = record.figures;
    return {&f.mean_x,   &f.mean_y,   &f.intercept, &f.slope, &f.se_intercept,
            &f.se_slope, &f.resid_sd, &f.r,         &f.r2};
}

std::optional<std::string> figure_text(const Figure& figure) {
    if (figure.state != FigureState::value) return std::nullopt;
    return shortest_text(figure.value);
}

// The classic keys of a JSON record: the count a number, the printed figures strings, each
// null when the dialogue did not print it; classic_error only when its run ended in a report.
std::string classic_json(const ClassicFields& classic) {
    const auto string_or_null = [](const std::string& text) {
        return text.empty() ? std::string("null") : json_string(text);
    };
    std::string keys = ",\"classic_n\":" + (classic.n.empty() ? "null" : classic.n);
    keys += ",\"classic_intercept\":" + string_or_null(classic.intercept);
    keys += ",\"classic_slope\":" + string_or_null(classic.slope);
    if (!classic.error.empty()) keys += ",\"classic_error\":" + json_string(classic.error);
    return keys;
}

}  // namespace

std::string shortest_text(double value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

RecordWriter::RecordWriter(OutputFormat format, bool with_group, bool with_classic,
                           RecordStream& out)
    : format_(format), with_group_(with_group), with_classic_(with_classic), out_(out) {
    columns_.push_back({"file", Shown::left});
    if (with_group_) columns_.push_back({"group", Shown::left});
    columns_.push_back({"n", Shown::number});
    columns_.push_back({"skipped", Shown::number});
    for (const char* name : FIGURE_NAMES)
        columns_.push_back({name, Shown::number});
    if (with_classic_) {
        for (const char* name : CLASSIC_NUMBER_NAMES)
            columns_.push_back({name, Shown::number});
        columns_.push_back({"classic_error", Shown::left_when_any});
    }
    columns_.push_back({"error", Shown::left_when_any});
}

void RecordWriter::begin() {
    std::vector<std::string> names;
    for (const Column& column : columns_)
        names.push_back(column.name);
    if (format_ == OutputFormat::csv || format_ == OutputFormat::tsv) write_delimited(names);
    if (format_ == OutputFormat::text) table_.push_back(names);
}

// A record's cells as plain text, in the order of columns_: names as they are, null figures
// empty.
std::vector<std::string> RecordWriter::cells(const FitRecord& record) const {
    std::vector<std::string> row = {record.input};
    if (with_group_) row.push_back(record.group.value_or(""));
    row.push_back(std::to_string(record.n));
    row.push_back(std::to_string(record.skipped));
    for (const Figure* figure : figures_of(record))
        row.push_back(figure_text(*figure).value_or(""));
    if (with_classic_) {
        const ClassicFields classic = record.classic.value_or(ClassicFields{});
        row.insert(row.end(), {classic.n, classic.intercept, classic.slope, classic.error});
    }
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

// Written by hand rather than by nlohmann-json's dump(), whose bytes are not these (nlohmann-json
// 3.11.2, ordered_json, error_handler_t::replace): it writes a double with its own printer, not
// std::to_chars (100 as 100.0, -0 as -0.0, 123456789012345680 as 1.2345678901234568e+17); in a
// string it writes backspace and form feed as \b and \f rather than \u0008 and \u000C, other
// control characters in lower case (\u001f for \u001F), and for bytes that are not UTF-8 the
// raw bytes of U+FFFD rather than \ufffd, one for a cut sequence rather than one a byte
// ("x\xE2\x82" gives "x\ufffd\ufffd" here, "x\xEF\xBF\xBD" there); with ensure_ascii, every other
// character that is not ASCII becomes a \u escape. Each of these would change a byte the records
// promise.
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
    if (with_classic_) line += classic_json(record.classic.value_or(ClassicFields{}));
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

// The table: names, groups, codes and errors to the left, numbers to the right, two blanks
// between columns; an error column only when some record has an error of that kind.
void RecordWriter::write_table() {
    if (table_.empty()) return;
    std::vector<std::size_t> kept;
    for (std::size_t column = 0; column < columns_.size(); ++column) {
        const bool any = std::any_of(table_.begin() + 1, table_.end(),
                                     [&](const auto& row) { return !row[column].empty(); });
        if (columns_[column].shown != Shown::left_when_any || any) kept.push_back(column);
    }
    std::vector<std::vector<std::string>> shown(table_.size());
    std::vector<std::size_t> widths(kept.size(), 0);
    for (std::size_t row = 0; row < table_.size(); ++row) {
        for (std::size_t i = 0; i < kept.size(); ++i) {
            std::string cell = shown_text(table_[row][kept[i]]);
            if (row != 0 && cell.empty() && columns_[kept[i]].shown == Shown::number) cell = "-";
            widths[i] = std::max(widths[i], shown_width(cell));
            shown[row].push_back(std::move(cell));
        }
    }
    for (const auto& row : shown) {
        std::string line;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const std::size_t pad = widths[i] - shown_width(row[i]);
            const bool left = columns_[kept[i]].shown != Shown::number;
            if (i != 0) line += "  ";
            if (!left) line.append(pad, ' ');
            line += row[i];
            if (left) line.append(pad, ' ');
        }
        line.erase(line.find_last_not_of(' ') + 1);
        out_.put(line + "\n");
    }
}

}  // namespace linefit::batch
