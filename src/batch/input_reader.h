// InputReader: the points of one input, taken line by line (a LineSplitter's sink); a line is
// one point or nothing. At the input's first lines it settles the layout: the separator (from
// the first line with more than one field), the header, and the columns chosen by name. The
// first line with fields is the header when columns are chosen by name, and otherwise when a
// chosen column holds a word there and the line holds no NUL byte (a text that is neither a number
// nor a missing value); a header with a number in a chosen column is still taken as the header,
// with a warning, so that no line is passed over unsaid. Every later line with fields gives its
// point to its group's exact sums, or is skipped with its reason; with --strict the first skipped
// line ends the input with a failure instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/field_values.h"
#include "batch/fields.h"
#include "batch/group_table.h"
#include "batch/options.h"
#include "batch/skipped_lines.h"

namespace linefit::batch {

class InputReader {
  public:
    InputReader(const BatchOptions& options, std::string_view input_name, SkipReport& report,
                MessageStream& messages);

    void line(std::string_view text, std::uint64_t number);
    void overlong(std::uint64_t number);

    // Why the reading of the input ended early (with --strict, a skipped line; or a column
    // name that the header lacks); empty while reading goes on.
    const std::string& failure() const { return failure_; }
    bool stopped() const { return !failure_.empty(); }

    GroupTable& groups() { return groups_; }

  private:
    // The chosen fields of one line, and how many fields it has up to the last chosen column.
    struct ChosenFields {
        Field x, y, group;
        bool has_x = false;
        bool has_y = false;
        bool has_group = false;
        std::uint64_t count = 0;
    };

    ChosenFields chosen_fields(std::string_view text) const;
    void read_header_names(std::string_view text, std::uint64_t number);
    bool is_header(const ChosenFields& chosen, std::string_view text, std::uint64_t number);
    void take_point(const ChosenFields& chosen, std::string_view text, std::uint64_t number);
    // The skipped line for the reason a field's value gives.
    SkippedLine value_skip(const Field& field, const FieldValue& value, FieldRole role,
                           std::uint64_t column, std::uint64_t number) const;
    // Counts the line in its group (if known) and the report, or with --strict ends the input.
    void skip(SkippedLine skipped, Group* group, std::string_view text);
    std::string_view column_name(std::uint64_t column) const;
    void set_last_column();

    const BatchOptions& options_;
    std::string input_name_;  // as shown in messages
    SkipReport& report_;
    MessageStream& messages_;
    char decimal_mark_;

    Separator separator_ = Separator::undecided;
    bool columns_known_ = false;
    bool header_decided_ = false;
    std::vector<std::string> names_;  // the header's fields, when there is a header
    std::uint64_t x_column_ = 0;      // from 1
    std::uint64_t y_column_ = 0;
    std::uint64_t group_column_ = 0;  // 0: no group column
    std::uint64_t last_column_ = 0;

    GroupTable groups_;
    Group* only_group_ = nullptr;  // the one group of an input without a group column
    std::string failure_;
};

}  // namespace linefit::batch
