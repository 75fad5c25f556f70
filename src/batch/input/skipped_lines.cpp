// Words for skipped lines, the warnings and the counts.
#include "batch/input/skipped_lines.h"

#include "batch/input/line_splitter.h"
#include "batch/output/text_escapes.h"
#include "numeric/exact/exact_decimal.h"

namespace linefit::batch {

namespace {

// A bad field's text is shown up to this many characters.
constexpr std::size_t SHOWN_FIELD = 40;

std::string role_name(FieldRole role) {
    switch (role) {
        case FieldRole::x:
            return "x";
        case FieldRole::y:
            return "y";
        case FieldRole::group:
            return "the group";
    }
    return "?";
}

// "y in column 2", or with the header's name for it, "y in column 2 (temp)".
std::string field_name(const SkippedLine& skipped) {
    const std::string role = role_name(skipped.role);
    std::string name = role + " in column " + std::to_string(skipped.column);
    if (!skipped.column_name.empty() && skipped.column_name != role) {
        name += " (" + shown_text(skipped.column_name, SHOWN_FIELD) + ")";
    }
    return name;
}

std::string quoted(std::string_view text) {
    return "\"" + shown_text(text, SHOWN_FIELD) + "\"";
}

// A hint for a text that would be a number with the other decimal mark.
std::string decimal_mark_hint(const SkippedLine& skipped) {
    const char other = skipped.decimal_comma ? '.' : ',';
    const DecimalKind kind = scan_decimal(skipped.text, other).kind;
    if (kind == DecimalKind::not_a_number) return "";
    return skipped.decimal_comma ? " (a decimal point? it is read without --decimal-comma)"
                                 : " (a decimal comma? see --decimal-comma)";
}

}  // namespace

std::string skip_reason_text(const SkippedLine& skipped) {
    switch (skipped.reason) {
        case SkipReason::empty:
            return field_name(skipped) + " is empty";
        case SkipReason::missing:
            return field_name(skipped) + " is missing: " + shown_text(skipped.text, SHOWN_FIELD);
        case SkipReason::not_a_number:
            return field_name(skipped) + " is not a number: " + quoted(skipped.text) +
                   decimal_mark_hint(skipped);
        case SkipReason::out_of_range:
            return field_name(skipped) +
                   " is beyond the range of a double: " + shown_text(skipped.text, SHOWN_FIELD);
        case SkipReason::too_many_digits:
            return field_name(skipped) + " has more than " +
                   std::to_string(MOST_SIGNIFICANT_DIGITS) + " significant digits";
        case SkipReason::absent:
            return "no column " + std::to_string(skipped.column) + " for " +
                   role_name(skipped.role) + ": the line has " + std::to_string(skipped.fields) +
                   (skipped.fields == 1 ? " field" : " fields");
        case SkipReason::overlong:
            return "the line is longer than " + std::to_string(LONGEST_LINE) + " bytes";
        case SkipReason::binary:
            return "the line holds a NUL byte: binary data, or UTF-16 text";
    }
    return "?";
}

SkipReport::SkipReport(std::string_view input_name, bool quiet, MessageStream& messages)
    : input_name_(shown_text(input_name)), quiet_(quiet), messages_(&messages) {}

SkipReport::SkipReport(bool quiet) : quiet_(quiet), messages_(nullptr) {}

SkipReport::Kind SkipReport::kind_of(SkipReason reason) {
    switch (reason) {
        case SkipReason::empty:
        case SkipReason::missing:
            return missing_value;
        case SkipReason::not_a_number:
            return not_a_number;
        case SkipReason::binary:
            return binary;
        case SkipReason::out_of_range:
        case SkipReason::too_many_digits:
            return out_of_range;
        case SkipReason::absent:
            return too_few_fields;
        case SkipReason::overlong:
            return too_long;
    }
    return not_a_number;
}

void SkipReport::skipped(const SkippedLine& skipped) {
    ++counts_[kind_of(skipped.reason)];
    ++total_;
    if (quiet_ || total_ > WARNINGS_PER_INPUT) return;
    warn(skipped.line, skip_reason_text(skipped));
}

void SkipReport::warn(std::uint64_t line, const std::string& reason) {
    if (messages_ == nullptr) {
        held_.push_back({line, reason});
        return;
    }
    messages_->say(input_name_ + ":" + std::to_string(line) + ": skipped: " + reason);
}

void SkipReport::absorb(const SkipReport& part, std::uint64_t lines_before) {
    std::uint64_t shown = total_;
    for (const HeldWarning& held : part.held_) {
        if (++shown > WARNINGS_PER_INPUT) break;
        warn(lines_before + held.line, held.reason);
    }
    for (int kind = 0; kind < KIND_COUNT; ++kind)
        counts_[kind] += part.counts_[kind];
    total_ += part.total_;
}

void SkipReport::summarize() {
    if (quiet_ || total_ <= WARNINGS_PER_INPUT) return;
    static constexpr const char* KIND_WORDS[KIND_COUNT] = {
        "with a missing value",
        "with a value that is not a number",
        "with a value beyond the range of a double",
        "with too few fields",
        "too long",
        "with a NUL byte"};
    std::string text =
        "linefit-batch: " + input_name_ + ": " + std::to_string(total_) + " lines skipped in all";
    const char* separator = ": ";
    for (int kind = 0; kind < KIND_COUNT; ++kind) {
        if (counts_[kind] == 0) continue;
        text += separator + std::to_string(counts_[kind]) + " " + KIND_WORDS[kind];
        separator = ", ";
    }
    if (messages_ != nullptr) messages_->say(text);
}

}  // namespace linefit::batch
