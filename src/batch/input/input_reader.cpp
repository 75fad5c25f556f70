// Reading the points of one input.
#include "batch/input/input_reader.h"

#include <algorithm>

#include "batch/input/field_values.h"
#include "batch/output/text_escapes.h"
#include "numeric/exact/decimal_double.h"

namespace linefit::batch {

namespace {

bool chosen_by_name(const ColumnChoice& choice) {
    return choice.number == 0;
}

bool has_fields(std::string_view text, Separator separator) {
    bool found = false;
    for_each_field(text, separator, [&found](std::uint64_t, const Field&) {
        found = true;
        return false;
    });
    return found;
}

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
    columns_known_ = !by_name;
    if (columns_known_) {
        x_column_ = options.x.number;
        y_column_ = options.y.number;
        group_column_ = options.group ? options.group->number : 0;
        set_last_column();
    }
    if (!options.group) only_group_ = &groups_.find_or_add("");
}

InputReader::InputReader(const ReadOptions& options, std::string_view input_name,
                         SkipReport& report, Diagnostics& messages, const InputLayout& layout)
    : InputReader(options, input_name, report, messages) {
    separator_ = layout.separator;
    names_ = layout.names;
    x_column_ = layout.x_column;
    y_column_ = layout.y_column;
    group_column_ = layout.group_column;
    set_last_column();
    columns_known_ = true;
    header_decided_ = true;
    later_part_ = true;
    start_plain_lines();
}

InputLayout InputReader::layout() const {
    return {separator_, names_, x_column_, y_column_, group_column_};
}

void InputReader::fail_at(std::uint64_t line, const std::string& reason) {
    failure_line_ = line;
    failure_reason_ = reason;
    failure_ = "line " + std::to_string(line) + ": " + reason;
    messages_.at_line(input_name_, line, reason);
}

void InputReader::set_last_column() {
    last_column_ = std::max({x_column_, y_column_, group_column_});
}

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
    if (plain_ && read_plain(text)) return;
    read_line(text, number);
    if (!plain_decided_ && layout_settled()) start_plain_lines();
}

void InputReader::start_plain_lines() {
    plain_decided_ = true;
    if (group_column_ != 0 || points_sink_ != nullptr) return;
    if (!PlainLines::possible(separator_, decimal_mark_, x_column_, y_column_)) return;
    plain_.emplace(separator_, decimal_mark_, x_column_, y_column_);
}

void InputReader::read_line(std::string_view text, std::uint64_t number) {
    if (separator_ == Separator::undecided) {
        separator_ = separator_of(text, options_.decimal_comma);
    }
    if (!columns_known_) {
        if (has_fields(text, separator_)) read_header_names(text, number);
        return;
    }
    const ChosenFields chosen = chosen_fields(text);
    if (chosen.count == 0) return;  // a blank line, or a comment
    if (!header_decided_) {
        header_decided_ = true;
        const bool binary = text.find('\0') != std::string_view::npos;
        if (!binary && is_header(chosen, text, number)) return;
    }
    take_point(chosen, text, number);
}

void InputReader::overlong(std::uint64_t number) {
    if (stopped()) return;
    SkippedLine skipped;
    skipped.line = number;
    skipped.reason = Verdict::overlong;
    skip(skipped, only_group_, {});
}

InputReader::ChosenFields InputReader::chosen_fields(std::string_view text) const {
    ChosenFields chosen;
    for_each_field(text, separator_, [this, &chosen](std::uint64_t index, const Field& field) {
        const std::uint64_t column = index + 1;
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
        chosen.count = column;
        return column < last_column_;
    });
    return chosen;
}

// The first line with fields, where a column is chosen by name: the header.
void InputReader::read_header_names(std::string_view text, std::uint64_t number) {
    names_ = all_fields(text, separator_);
    auto resolve = [&](const ColumnChoice& choice, std::uint64_t& column) {
        if (!chosen_by_name(choice)) {
            column = choice.number;
            return true;
        }
        const auto found = std::find(names_.begin(), names_.end(), choice.name);
        if (found != names_.end()) {
            column = static_cast<std::uint64_t>(found - names_.begin()) + 1;
            return true;
        }
        failure_ = "no column \"" + shown_text(choice.name, 40) + "\" in the header";
        messages_.at_line(input_name_, number,
                          "the header has no column \"" + shown_text(choice.name, 40) + "\"");
        return false;
    };
    if (!resolve(options_.x, x_column_) || !resolve(options_.y, y_column_)) return;
    if (options_.group && !resolve(*options_.group, group_column_)) return;
    set_last_column();
    columns_known_ = true;
    header_decided_ = true;
}

// The first line with fields, where every column is chosen by number: the header when a chosen
// column holds a word.
bool InputReader::is_header(const ChosenFields& chosen, std::string_view text,
                            std::uint64_t number) {
    const FieldValue x = chosen.has_x ? read_field_value(chosen.x, decimal_mark_) : FieldValue{};
    const FieldValue y = chosen.has_y ? read_field_value(chosen.y, decimal_mark_) : FieldValue{};
    const bool x_word = chosen.has_x && is_word(x);
    const bool y_word = chosen.has_y && is_word(y);
    if (!x_word && !y_word) return false;
    names_ = all_fields(text, separator_);
    const bool x_number =
        chosen.has_x && !x_word && x.kind != Verdict::empty && x.kind != Verdict::missing;
    const bool y_number =
        chosen.has_y && !y_word && y.kind != Verdict::empty && y.kind != Verdict::missing;
    if ((x_number || y_number) && !options_.quiet) {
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
        group->sums.add(x.value, y.value);
        if (points_sink_ != nullptr)
            points_sink_->point(number, decimal_double(x.value), decimal_double(y.value));
        ++points_;
        return;
    }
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
    if (group != nullptr) ++group->skipped;
    report_.skipped(skipped);
}

std::string_view InputReader::column_name(std::uint64_t column) const {
    if (column == 0 || column > names_.size()) return {};
    return names_[column - 1];
}

}  // namespace linefit::batch
