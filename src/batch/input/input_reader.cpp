// Reading the points of one input.
#include "batch/input/input_reader.h"

#include <algorithm>

#include "batch/input/field_values.h"
#include "batch/output/text_escapes.h"
#include "numeric/exact/decimal_double.h"

namespace linefit::batch {

namespace {

// Columns are numbered from 1, which leaves 0 free to mean that the choice carries a name instead.
bool chosen_by_name(const ColumnChoice& choice) {
    return choice.number == 0;
}

// Stops at the first field, so a long line costs no full walk; a blank line or a comment has none.
bool has_fields(std::string_view text, Separator separator) {
    bool found = false;
    for_each_field(text, separator, [&found](std::uint64_t, const Field&) {
        found = true;
        return false;
    });
    return found;
}

// Whether the field's text, doubled quotes taken as one, is `name`.
bool field_is(const Field& field, std::string_view name) {
    // Without doubled quotes the view is compared in place, and no string is built for each header
    // field.
    if (!field.doubled_quotes) return field.text == name;
    return field_text(field) == name;
}

// The header's names shown in a message: the first few of them, and how many more.
constexpr std::size_t NAMES_LISTED = 10;
constexpr std::size_t SHOWN_NAME = 40;

std::string listed_names(std::string_view header, Separator separator) {
    std::string list;
    std::uint64_t count = 0;
    for_each_field(header, separator, [&](std::uint64_t, const Field& field) {
        // Counting goes on after the list is full, so that the tail is right: 13 columns list 10
        // names and then "and 3 more".
        if (++count <= NAMES_LISTED) {
            list += (count == 1 ? "\"" : ", \"") + shown_text(field_text(field), SHOWN_NAME) + "\"";
        }
        return true;
    });
    if (count > NAMES_LISTED) list += " and " + std::to_string(count - NAMES_LISTED) + " more";
    return list;
}

// The command that writes out compressed data of the kind the bytes start with; empty for
// bytes that start no compressed data this knows.
struct CompressedKind {
    std::string_view magic;
    std::string_view name;
    std::string_view command;
};
// Each length is given outright because a magic may hold a NUL byte, as xz's does at its end,
// where a view made from the bare literal would stop short.
constexpr CompressedKind COMPRESSED_KINDS[] = {
    {std::string_view("\x1f\x8b", 2), "gzip", "zcat"},
    {std::string_view("\xfd\x37\x7a\x58\x5a\x00", 6), "xz", "xzcat"},
    {std::string_view("\x28\xb5\x2f\xfd", 4), "zstd", "zstdcat"},
};

}  // namespace

InputReader::InputReader(const ReadOptions& options, std::string_view input_name,
                         SkipReport& report, Diagnostics& messages)
    : options_(options),
      input_name_(input_name),
      report_(report),
      messages_(messages),
      decimal_mark_(options.decimal_comma ? ',' : '.') {
    const bool by_name = chosen_by_name(options.x) || chosen_by_name(options.y) ||
                         (options.group && chosen_by_name(*options.group));
    // With every column chosen by number the columns are known before any line is read; one choice
    // by name puts all of them off until read_header_names has seen the header.
    columns_known_ = !by_name;
    if (columns_known_) {
        x_column_ = options.x.number;
        y_column_ = options.y.number;
        // 0 stands for no group column. Fields are matched by numbers from 1, so it never matches
        // one.
        group_column_ = options.group ? options.group->number : 0;
        set_last_column();
    }
    // Without a group column the one group, with an empty name, exists from the start, even if the
    // input has no points. The pointer stays good because the table never moves its groups.
    if (!options.group) only_group_ = &groups_.find_or_add("");
}

InputReader::InputReader(const ReadOptions& options, std::string_view input_name,
                         SkipReport& report, Diagnostics& messages, const InputLayout& layout)
    : InputReader(options, input_name, report, messages) {
    // The settled layout replaces what the other constructor took from the options, so columns
    // chosen by name work in a part that never sees the header. With the header marked as decided,
    // the part's first line is read as data even if it holds words.
    separator_ = layout.separator;
    names_ = layout;
    x_column_ = layout.x_column;
    y_column_ = layout.y_column;
    group_column_ = layout.group_column;
    set_last_column();
    columns_known_ = true;
    header_decided_ = true;
    later_part_ = true;
    // Comes last, as it reads the separator and the columns set above.
    start_plain_lines();
}

InputLayout InputReader::layout() const {
    // Of names_ only the column names count here; the separator and columns live in members of
    // their own, which reading may have settled since, and are written over it.
    InputLayout layout = names_;
    layout.separator = separator_;
    layout.x_column = x_column_;
    layout.y_column = y_column_;
    layout.group_column = group_column_;
    return layout;
}

// Both records the failure and says it, so it needs the line's number in the whole input.
// take_over calls it on the first reader for a later part's failure, after adding the lines before
// that part.
void InputReader::fail_at(std::uint64_t line, const std::string& reason) {
    failure_line_ = line;
    failure_reason_ = reason;
    failure_ = "line " + std::to_string(line) + ": " + reason;
    messages_.at_line(input_name_, line, reason);
}

void InputReader::set_last_column() {
    // chosen_fields ends its walk at this column, so this must be called again whenever a column
    // changes. A group column of 0 leaves the maximum alone.
    last_column_ = std::max({x_column_, y_column_, group_column_});
}

// Needs plain_ and only_group_, which go together since start_plain_lines makes no plain reader
// when there is a group column. The values come as whole units at the sums' present scales. When
// it returns false nothing has been added, so the line can still be read in full.
[[gnu::always_inline]] inline bool InputReader::read_plain(std::string_view text) {
    ExactSums& sums = only_group_->sums;
    std::int64_t x;
    std::int64_t y;
    if (!plain_->read(text, sums.scale_x(), sums.scale_y(), x, y)) return false;
    sums.add_units(x, y);
    ++points_;
    return true;
}

void InputReader::line(std::string_view text, std::uint64_t number) {
    if (stopped()) return;
    // A line the plain reader does not take, such as one it cannot read at these scales, falls
    // through to the full reading, which decides whether it is a point, a skipped line or nothing.
    if (plain_ && read_plain(text)) return;
    read_line(text, number);
    // Tried after the line is read, so the line that settles the layout is itself read in full,
    // and the plain way begins with the next one.
    if (!plain_decided_ && layout_settled()) start_plain_lines();
}

void InputReader::start_plain_lines() {
    // Set before the tests, so that an input unfit for plain reading is not tested again on every
    // line.
    plain_decided_ = true;
    // The plain way finds no group and passes no points on, so either need keeps every line on the
    // full reading.
    if (group_column_ != 0 || points_sink_ != nullptr) return;
    if (!PlainLines::possible(separator_, decimal_mark_, x_column_, y_column_)) return;
    plain_.emplace(separator_, decimal_mark_, x_column_, y_column_);
}

void InputReader::read_line(std::string_view text, std::uint64_t number) {
    // A later part numbers its lines from 1 too, so the number alone does not tell the input's
    // first line.
    if (number == 1 && !later_part_ && refuse_compressed(text)) return;
    if (separator_ == Separator::undecided) {
        separator_ = separator_of(text, options_.decimal_comma);
    }
    if (!columns_known_) {
        // Blank lines and comments before the header are passed over. The header itself gives no
        // point, so this returns either way.
        if (has_fields(text, separator_)) read_header_names(text, number);
        return;
    }
    const ChosenFields chosen = chosen_fields(text);
    if (chosen.count == 0) return;  // a blank line, or a comment
    if (!header_decided_) {
        // Set whatever is_header answers: only the first line with fields can be the header, and a
        // later line of words is a skipped line.
        header_decided_ = true;
        // A line with a NUL byte is not taken as the header unless the options say there is one.
        // It goes on to take_point, so that if it is skipped, it is reported as binary.
        const bool binary = text.find('\0') != std::string_view::npos;
        if ((!binary || options_.header == HeaderChoice::present) && is_header(chosen, number))
            return;
    }
    take_point(chosen, text, number);
}

void InputReader::overlong(std::uint64_t number) {
    if (stopped()) return;
    SkippedLine skipped;
    skipped.line = number;
    skipped.reason = Verdict::overlong;
    // There is no text to find a group in, so with a group column the line counts in the report
    // but in no group.
    skip(skipped, only_group_, {});
}

InputReader::ChosenFields InputReader::chosen_fields(std::string_view text) const {
    // The fields are views into the line and hold only as long as its text does.
    ChosenFields chosen;
    for_each_field(text, separator_, [this, &chosen](std::uint64_t index, const Field& field) {
        const std::uint64_t column = index + 1;
        // Separate tests rather than a chain, since one column may serve several roles.
        if (column == x_column_) {
            chosen.x = field;
            chosen.has_x = true;
        }
        if (column == y_column_) {
            chosen.y = field;
            chosen.has_y = true;
        }
        if (column == group_column_) {
            chosen.group = field;
            chosen.has_group = true;
        }
        // The count stops at the last chosen column: with x in 2 and y in 5, a line of 9 fields
        // counts 5. When a chosen field is absent the walk has met the line's end, so a line of 3
        // fields counts 3, the true number to report.
        chosen.count = column;
        return column < last_column_;
    });
    return chosen;
}

bool InputReader::refuse_compressed(std::string_view text) {
    for (const CompressedKind& kind : COMPRESSED_KINDS) {
        if (!text.starts_with(kind.magic)) continue;
        failure_ = std::string(kind.name) + "-compressed data";
        // An input named "-" has no file name to put in the suggested command.
        const std::string name = input_name_ == "-" ? "FILE" : shown_text(input_name_);
        messages_.about_file(input_name_, failure_ + ": read it with " + std::string(kind.command) +
                                              " " + name + " | linefit-batch");
        return true;
    }
    return false;
}

void InputReader::fail_on_header(std::uint64_t number, std::string failure,
                                 const std::string& message) {
    // Unlike fail_at it sets no failure line or reason. take_over reads those from later parts
    // only, and they never read a header for names.
    failure_ = std::move(failure);
    messages_.at_line(input_name_, number, message);
}

void InputReader::keep_names(const ChosenFields& chosen) {
    // A role whose field the header lacks gets an empty name, and so does the group when there is
    // no group column.
    names_.x_name = chosen.has_x ? field_text(chosen.x) : std::string();
    names_.y_name = chosen.has_y ? field_text(chosen.y) : std::string();
    names_.group_name = chosen.has_group ? field_text(chosen.group) : std::string();
}

// The first line with fields, where a column is chosen by name: the header, unless it holds
// no words (or --no-header says there is none). Each name is looked for in one walk over the
// header's fields, which are not kept.
void InputReader::read_header_names(std::string_view text, std::uint64_t number) {
    const ColumnChoice* const choices[] = {&options_.x, &options_.y,
                                           options_.group ? &*options_.group : nullptr};
    // Never null after the loop, because this method is reached only when some column is chosen by
    // name.
    const ColumnChoice* first_by_name = nullptr;
    for (const ColumnChoice* choice : choices) {
        if (choice != nullptr && chosen_by_name(*choice) && first_by_name == nullptr)
            first_by_name = choice;
    }
    // Step 1: a header to find names in.
    bool words = false;
    if (options_.header == HeaderChoice::detect) {
        for_each_field(text, separator_, [&](std::uint64_t, const Field& field) {
            words = is_word(read_field_value(field, decimal_mark_));
            // The walk ends at the first word: one is enough to make the line a header.
            return !words;
        });
    }
    if (options_.header == HeaderChoice::absent ||
        (options_.header == HeaderChoice::detect && !words)) {
        const std::string name = "\"" + shown_text(first_by_name->name, SHOWN_NAME) + "\"";
        fail_on_header(number, "no header to find column " + name + " in",
                       "the file has no header to find column " + name +
                           (words ? " in" : " in: its first line holds no words"));
        return;
    }
    // Step 2: each name's first and second column.
    std::uint64_t first[3] = {};
    // Positions count from 1, and 0 means not found. For the name t, the header t,v,t gives first
    // 1 and second 3, which is refused below as ambiguous; a third match changes nothing.
    std::uint64_t second[3] = {};
    for_each_field(text, separator_, [&](std::uint64_t index, const Field& field) {
        for (std::size_t i = 0; i < 3; ++i) {
            if (choices[i] == nullptr || !chosen_by_name(*choices[i]) || second[i] != 0) continue;
            if (!field_is(field, choices[i]->name)) continue;
            (first[i] == 0 ? first[i] : second[i]) = index + 1;
        }
        return true;
    });
    // Step 3: the columns, or why a name chooses none.
    std::uint64_t* const columns[] = {&x_column_, &y_column_, &group_column_};
    // Roles are settled in the order x, y, group, and the first that fails ends the search.
    // columns_known_ is set only after all of them have a column.
    for (std::size_t i = 0; i < 3; ++i) {
        if (choices[i] == nullptr) continue;
        if (!chosen_by_name(*choices[i])) {
            *columns[i] = choices[i]->number;
            continue;
        }
        const std::string name = "\"" + shown_text(choices[i]->name, SHOWN_NAME) + "\"";
        if (first[i] == 0) {
            fail_on_header(number, "no column " + name + " in the header",
                           "the header has no column " + name +
                               "; its columns: " + listed_names(text, separator_));
            return;
        }
        if (second[i] != 0) {
            fail_on_header(number, "column " + name + " twice in the header",
                           "the header has column " + name + " twice: columns " +
                               std::to_string(first[i]) + " and " + std::to_string(second[i]));
            return;
        }
        *columns[i] = first[i];
    }
    set_last_column();
    // Must follow set_last_column, since chosen_fields walks only as far as that column. Columns
    // chosen by number get their names here too.
    keep_names(chosen_fields(text));
    columns_known_ = true;
    header_decided_ = true;
}

// The first line with fields, where every column is chosen by number: the header when a chosen
// column holds a word.
bool InputReader::is_header(const ChosenFields& chosen, std::uint64_t number) {
    // When the options settle the matter the fields are not looked at: a header said to be present
    // is taken even if it holds numbers, and its names are kept for messages.
    if (options_.header != HeaderChoice::detect) {
        if (options_.header == HeaderChoice::present) keep_names(chosen);
        return options_.header == HeaderChoice::present;
    }
    // An absent field stands as an empty value, so it counts neither as a word nor as a number.
    const FieldValue x = chosen.has_x ? read_field_value(chosen.x, decimal_mark_) : FieldValue{};
    const FieldValue y = chosen.has_y ? read_field_value(chosen.y, decimal_mark_) : FieldValue{};
    const bool x_word = chosen.has_x && is_word(x);
    const bool y_word = chosen.has_y && is_word(y);
    // One word is enough. With x in column 1 and y in column 2, the line time,5 is the header, and
    // the note below says that y in column 2 holds a number.
    if (!x_word && !y_word) return false;
    keep_names(chosen);
    const bool x_number =
        chosen.has_x && !x_word && x.kind != Verdict::empty && x.kind != Verdict::missing;
    const bool y_number =
        chosen.has_y && !y_word && y.kind != Verdict::empty && y.kind != Verdict::missing;
    if ((x_number || y_number) && !options_.quiet) {
        // At least one of the two is a word here, so they cannot both be numbers, and when x is
        // not, y is.
        const bool in_x = x_number;
        messages_.at_line(input_name_, number,
                          std::string("taken as the header, though ") +
                              (in_x ? "x in column " : "y in column ") +
                              std::to_string(in_x ? x_column_ : y_column_) + " holds a number: \"" +
                              shown_text(in_x ? chosen.x.text : chosen.y.text, 40) + "\"");
    }
    return true;
}

void InputReader::take_point(const ChosenFields& chosen, std::string_view text,
                             std::uint64_t number) {
    // Step 1: the group, when its field is there, so that a skipped line counts in it.
    Group* group = only_group_;
    // A group is added even if its line is then skipped, so a group may have skipped lines and no
    // points. If the group's field is absent, the line counts in no group.
    if (group_column_ != 0 && chosen.has_group) {
        group = chosen.group.doubled_quotes ? &groups_.find_or_add(field_text(chosen.group))
                                            : &groups_.find_or_add(chosen.group.text);
    }
    // Step 2: every chosen field there, and x and y numbers, in column order of roles.
    SkippedLine absent;
    absent.line = number;
    absent.reason = Verdict::absent;
    absent.fields = chosen.count;
    if (!chosen.has_x || !chosen.has_y || (group_column_ != 0 && !chosen.has_group)) {
        absent.role = !chosen.has_x   ? FieldRole::x
                      : !chosen.has_y ? FieldRole::y
                                      : FieldRole::group;
        absent.column = !chosen.has_x ? x_column_ : !chosen.has_y ? y_column_ : group_column_;
        skip(absent, group, text);
        return;
    }
    const FieldValue x = read_field_value(chosen.x, decimal_mark_);
    // A bad x returns before y is read, so a line with two bad values is one skipped line, with
    // x's reason.
    if (!is_number(x.kind)) {
        skip(value_skip(chosen.x, x, FieldRole::x, x_column_, number), group, text);
        return;
    }
    const FieldValue y = read_field_value(chosen.y, decimal_mark_);
    if (!is_number(y.kind)) {
        skip(value_skip(chosen.y, y, FieldRole::y, y_column_, number), group, text);
        return;
    }

    // Step 3: the point, the fast way when both values have a short form.
    if (x.kind == Verdict::number && y.kind == Verdict::number) {
        // Both sums must take the point together, so the short form serves only when x and y both
        // have it.
        group->sums.add(x.value, y.value);
        if (points_sink_ != nullptr)
            points_sink_->point(number, decimal_double(x.value), decimal_double(y.value));
        ++points_;
        return;
    }
    // A number with no short form is read again from its text, in full. The other value is widened
    // to match, and nothing is rounded before it reaches the sums.
    const BigDecimal big_x = x.kind == Verdict::number ? big_decimal(x.value)
                                                       : big_decimal(chosen.x.text, decimal_mark_);
    const BigDecimal big_y = y.kind == Verdict::number ? big_decimal(y.value)
                                                       : big_decimal(chosen.y.text, decimal_mark_);
    group->sums.add(big_x, big_y);
    if (points_sink_ != nullptr)
        points_sink_->point(number, decimal_double(big_x), decimal_double(big_y));
    ++points_;
}

SkippedLine InputReader::value_skip(const Field& field, const FieldValue& value, FieldRole role,
                                    std::uint64_t column, std::uint64_t number) const {
    SkippedLine skipped;
    skipped.line = number;
    skipped.reason = value.kind;
    skipped.role = role;
    skipped.column = column;
    skipped.column_name = column_name(column);
    // The text is kept as it stands in the line, with any doubled quotes still doubled.
    skipped.text = field.text;
    skipped.decimal_comma = options_.decimal_comma;
    return skipped;
}

void InputReader::skip(SkippedLine skipped, Group* group, std::string_view text) {
    // A NUL byte says more about the line than any one field: binary data.
    if (text.find('\0') != std::string_view::npos) skipped.reason = Verdict::binary;
    if (options_.strict) {
        if (!later_part_) {
            fail_at(skipped.line, skip_reason_text(skipped));
            return;
        }
        failure_line_ = skipped.line;
        failure_reason_ = skip_reason_text(skipped);
        failure_ = "line " + std::to_string(skipped.line) + ": " + failure_reason_;
        return;
    }
    // Reached only when not strict. A line without a known group still counts in the report, so
    // the groups' counts may add up to less than the report's.
    if (group != nullptr) ++group->skipped;
    report_.skipped(skipped);
}

std::string_view InputReader::column_name(std::uint64_t column) const {
    // Tested first, because an unused group column is 0 as well.
    if (column == 0) return {};
    if (column == x_column_) return names_.x_name;
    if (column == y_column_) return names_.y_name;
    if (column == group_column_) return names_.group_name;
    return {};
}

}  // namespace linefit::batch
