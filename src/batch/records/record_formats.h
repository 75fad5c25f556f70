// The records in the chosen format, on standard output. CSV and TSV have a header row and one
// row a record, JSON Lines one object a line, each written as soon as its input is read; the
// text table for the terminal is aligned, and so waits for the last record. In CSV, TSV and
// JSON a figure is the shortest text that reads back to the same double, the same on every
// machine; a figure that does not exist is null in JSON and an empty cell in CSV and TSV, and
// "-" in the table. Line ends are LF on every system. With --classic the dialogue's figures
// follow the exact ones: classic_n, classic_intercept, classic_slope and classic_error, its
// texts as it prints them (JSON strings; classic_n a JSON number).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/output/streams.h"
#include "batch/records/fit_record.h"

namespace linefit::batch {

enum class OutputFormat : std::uint8_t { text, csv, tsv, json };

// Each format by the name --format gives it, in the order the help and its messages list them:
// the one place a format is named.
struct FormatName {
    std::string_view name;
    OutputFormat format;
};
inline constexpr FormatName FORMAT_NAMES[] = {{"text", OutputFormat::text},
                                              {"csv", OutputFormat::csv},
                                              {"tsv", OutputFormat::tsv},
                                              {"json", OutputFormat::json}};

// The shortest text that reads back to the same double (std::to_chars).
std::string shortest_text(double value);

class RecordWriter {
  public:
    RecordWriter(OutputFormat format, bool with_group, bool with_classic, RecordStream& out);

    // The header row of CSV and TSV.
    void begin();
    void write(const FitRecord& record);
    // The text table.
    void finish();

  private:
    // How a column of the text table is shown: names and codes to the left, numbers to the
    // right with "-" for a null; a column of texts that are seldom there (the errors) only
    // when some record has one.
    enum class Shown : std::uint8_t { left, number, left_when_any };
    struct Column {
        std::string name;
        Shown shown;
    };

    std::vector<std::string> cells(const FitRecord& record) const;
    void write_json(const FitRecord& record);
    void write_delimited(const std::vector<std::string>& cells);
    void write_table();

    OutputFormat format_;
    bool with_group_;
    bool with_classic_;
    std::vector<Column> columns_;
    RecordStream& out_;
    std::vector<std::vector<std::string>> table_;  // the text table's rows, header first
};

}  // namespace linefit::batch
