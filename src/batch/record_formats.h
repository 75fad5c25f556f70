// The records in the chosen format, on standard output. CSV and TSV have a header row and one
// row a record, JSON Lines one object a line, each written as soon as its input is read; the
// text table for the terminal is aligned, and so waits for the last record. In CSV, TSV and
// JSON a figure is the shortest text that reads back to the same double, the same on every
// machine; a figure that does not exist is null in JSON and an empty cell in CSV and TSV, and
// "-" in the table. Line ends are LF on every system.
#pragma once

#include <string>
#include <vector>

#include "batch/fit_record.h"
#include "batch/options.h"
#include "batch/streams.h"

namespace linefit::batch {

// The shortest text that reads back to the same double (std::to_chars).
std::string shortest_text(double value);

class RecordWriter {
  public:
    RecordWriter(OutputFormat format, bool with_group, RecordStream& out);

    // The header row of CSV and TSV.
    void begin();
    void write(const FitRecord& record);
    // The text table.
    void finish();

  private:
    std::vector<std::string> cells(const FitRecord& record) const;
    void write_json(const FitRecord& record);
    void write_delimited(const std::vector<std::string>& cells);
    void write_table();

    OutputFormat format_;
    bool with_group_;
    RecordStream& out_;
    std::vector<std::vector<std::string>> table_;  // the text table's rows, header first
};

}  // namespace linefit::batch
