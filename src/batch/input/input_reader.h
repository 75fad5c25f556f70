// InputReader: the points of one input, taken line by line (a LineSplitter's sink); a line is
// one point or nothing. At the input's first lines it settles the layout: the separator (from
// the first line with more than one field), the header, and the columns chosen by name. The
// first line with fields is the header when columns are chosen by name, and otherwise when a
// chosen column holds a word there and the line holds no NUL byte (a text that is neither a number
// nor a missing value); a header with a number in a chosen column is still taken as the header,
// with a warning, so that no line is passed over unsaid. Every later line with fields gives its
// point to its group's exact sums, or is skipped with its reason; with --strict the first skipped
// line ends the input with a failure instead. Once the layout is settled, a plain line (two
// unquoted numbers of the usual form, plain_lines.h) gives its point in one walk; every other
// line is read field by field, which the walk is held to give the same results as.
//
// A file read in parts on several threads has one reader for each part. The first part's
// reader settles the layout as above; every later part starts after the line where the layout
// was settled, and its reader is made with that layout (InputLayout) and says nothing itself:
// its skipped lines go to a report that holds them, and a --strict failure is kept with its
// line number in the part, for the first part's reader to take over (fail_at).
//
// --header and --no-header say whether the first line with fields is the header, in place of
// the words in it. A column chosen by name is found in the header once: a name the header holds
// twice, a name it lacks (the message lists the names it has) and a file whose first line holds
// no words (no header to find a name in) each end the input with a failure. Only the chosen
// columns' names are kept. An input whose first bytes are those of gzip, xz or zstd data ends
// with a failure that names the command that reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/input/field_values.h"
#include "batch/input/fields.h"
#include "batch/input/group_table.h"
#include "batch/input/plain_lines.h"
#include "batch/input/point_sink.h"
#include "batch/input/read_options.h"
#include "batch/input/skipped_lines.h"

namespace linefit::batch {

// The layout of an input once its first lines have settled it.
struct InputLayout {
    Separator separator = Separator::undecided;
    // The header's names of the chosen columns, when there is a header (the header's other
    // names are not kept: a header may hold millions of them).
    std::string x_name, y_name, group_name;
    std::uint64_t x_column = 0;
    std::uint64_t y_column = 0;
    std::uint64_t group_column = 0;
};

class InputReader {
  public:
    InputReader(const ReadOptions& options, std::string_view input_name, SkipReport& report,
                Diagnostics& messages);
    // A reader for a later part of an input whose layout is settled.
    InputReader(const ReadOptions& options, std::string_view input_name, SkipReport& report,
                Diagnostics& messages, const InputLayout& layout);

    void line(std::string_view text, std::uint64_t number);
    void overlong(std::uint64_t number);

    // Why the reading of the input ended early (with --strict, a skipped line; or a column
    // name that the header lacks); empty while reading goes on.
    const std::string& failure() const { return failure_; }
    bool stopped() const { return !failure_.empty(); }
    // With --strict, the line that ended the reading (0 for another failure) and why.
    std::uint64_t failure_line() const { return failure_line_; }
    const std::string& failure_reason() const { return failure_reason_; }
    // Ends the reading with a --strict failure found by a later part's reader, at a line
    // numbered from the input's start, and says it.
    void fail_at(std::uint64_t line, const std::string& reason);

    // True once the separator, the columns and the header are known: nothing read later
    // changes them.
    bool layout_settled() const {
        return separator_ != Separator::undecided && columns_known_ && header_decided_;
    }
    InputLayout layout() const;

    GroupTable& groups() { return groups_; }
    // The points taken so far, in every group.
    std::uint64_t points() const { return points_; }

    // Every point from here on is also handed to `sink` (a picture's sample). The one walk
    // gives a point's units, not the doubles a sink takes, so every line from here on is read
    // field by field: the reference that the tests and the fuzz target hold the walk to.
    void hand_points_to(PointSink& sink) {
        points_sink_ = &sink;
        plain_.reset();
    }

    // The header's names of the x and y columns; empty without a header.
    std::string_view x_name() const { return column_name(x_column_); }
    std::string_view y_name() const { return column_name(y_column_); }

  private:
    // The chosen fields of one line, and how many fields it has up to the last chosen column.
    struct ChosenFields {
        Field x, y, group;
        bool has_x = false;
        bool has_y = false;
        bool has_group = false;
        std::uint64_t count = 0;
    };

    // A line read field by field: the general way, which settles the layout and decides
    // every line that is not plain.
    void read_line(std::string_view text, std::uint64_t number);
    // Takes a plain line's point; false for a line that is not plain.
    bool read_plain(std::string_view text);
    // Once the layout is settled, plain lines are read in one walk where that can be: one
    // group, and no picture to draw.
    void start_plain_lines();
    ChosenFields chosen_fields(std::string_view text) const;
    void read_header_names(std::string_view text, std::uint64_t number);
    // Ends the input when its first line is the start of compressed data.
    bool refuse_compressed(std::string_view text);
    // Keeps the header's names of the chosen columns.
    void keep_names(const ChosenFields& chosen);
    void fail_on_header(std::uint64_t number, std::string failure, const std::string& message);
    bool is_header(const ChosenFields& chosen, std::uint64_t number);
    void take_point(const ChosenFields& chosen, std::string_view text, std::uint64_t number);
    // The skipped line for the reason a field's value gives.
    SkippedLine value_skip(const Field& field, const FieldValue& value, FieldRole role,
                           std::uint64_t column, std::uint64_t number) const;
    // Counts the line in its group (if known) and the report, or with --strict ends the input.
    void skip(SkippedLine skipped, Group* group, std::string_view text);
    std::string_view column_name(std::uint64_t column) const;
    void set_last_column();

    const ReadOptions& options_;
    std::string input_name_;  // as the user gave it
    SkipReport& report_;
    Diagnostics& messages_;
    char decimal_mark_;

    Separator separator_ = Separator::undecided;
    bool columns_known_ = false;
    bool header_decided_ = false;
    InputLayout names_;           // the chosen columns' names, when there is a header
    std::uint64_t x_column_ = 0;  // from 1
    std::uint64_t y_column_ = 0;
    std::uint64_t group_column_ = 0;  // 0: no group column
    std::uint64_t last_column_ = 0;

    GroupTable groups_;
    Group* only_group_ = nullptr;  // the one group of an input without a group column
    bool later_part_ = false;      // a later part's reader, which says nothing itself
    std::uint64_t points_ = 0;
    std::string failure_;
    PointSink* points_sink_ = nullptr;
    std::optional<PlainLines> plain_;  // set once plain lines are read in one walk
    bool plain_decided_ = false;       // whether start_plain_lines has looked
    std::uint64_t failure_line_ = 0;
    std::string failure_reason_;
};

}  // namespace linefit::batch
