// Words for skipped lines, the warnings and the counts.
#include "batch/input/skipped_lines.h"

#include "batch/input/line_splitter.h"
#include "batch/output/text_escapes.h"
#include "numeric/exact/exact_decimal.h"

namespace linefit::batch {

namespace {

// A bad field's text is shown up to this many characters.
constexpr std::size_t SHOWN_FIELD = 40;

// The words under which an input's summary counts the lines of each verdict, in the order of
// the verdicts; verdicts next to each other with the same words are counted together.
constexpr std::array<std::string_view, VERDICT_COUNT> SUMMARY_WORDS = [] {
    // The verdicts number and long_number get no words: they are no reason for a skip, so their
    // counts stay at zero and summarize passes over them.
    std::array<std::string_view, VERDICT_COUNT> words{};
    const auto at = [&words](Verdict verdict) -> std::string_view& {
        return words[static_cast<std::size_t>(verdict)];
    };
    at(Verdict::empty) = at(Verdict::missing) = "with a missing value";
    at(Verdict::not_a_number) = "with a value that is not a number";
    at(Verdict::out_of_range) = at(Verdict::too_many_digits) =
        "with a value beyond the range of a double";
    at(Verdict::absent) = "with too few fields";
    at(Verdict::overlong) = "too long";
    at(Verdict::binary) = "with a NUL byte";
    return words;
}();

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
    // A column whose header name equals its role is not named twice: "y in column 2", not "y in
    // column 2 (y)".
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
    // The text is scanned again with the mark that was not in use. With a decimal point in force,
    // "3,14" fails as a number but scans with a comma, so the hint names --decimal-comma; "abc"
    // fails both ways and gets none.
    const char other = skipped.decimal_comma ? '.' : ',';
    const DecimalKind kind = scan_decimal(skipped.text, other).kind;
    if (kind == DecimalKind::not_a_number) return "";
    return skipped.decimal_comma ? " (a decimal point? it is read without --decimal-comma)"
                                 : " (a decimal comma? see --decimal-comma)";
}

}  // namespace

std::string skip_reason_text(const SkippedLine& skipped) {
    switch (skipped.reason) {
        case Verdict::empty:
            return field_name(skipped) + " is empty";
        case Verdict::missing:
            return field_name(skipped) + " is missing: " + shown_text(skipped.text, SHOWN_FIELD);
        case Verdict::not_a_number:
            return field_name(skipped) + " is not a number: " + quoted(skipped.text) +
                   decimal_mark_hint(skipped);
        case Verdict::out_of_range:
            return field_name(skipped) +
                   " is beyond the range of a double: " + shown_text(skipped.text, SHOWN_FIELD);
        case Verdict::too_many_digits:
            return field_name(skipped) + " has more than " +
                   std::to_string(MOST_SIGNIFICANT_DIGITS) + " significant digits";
        case Verdict::absent:
            return "no column " + std::to_string(skipped.column) + " for " +
                   role_name(skipped.role) + ": the line has " + std::to_string(skipped.fields) +
                   (skipped.fields == 1 ? " field" : " fields");
        case Verdict::overlong:
            return "the line is longer than " + std::to_string(LONGEST_LINE) + " bytes";
        case Verdict::binary:
            return "the line holds a NUL byte: binary data, or UTF-16 text";
        // Listed so that the switch names these verdicts too; they describe fields that were read,
        // and fall through to the "?" below.
        case Verdict::number:
        case Verdict::long_number:
            break;
    }
    return "?";
}

// Only the address of messages is kept, so it must outlive the report.
SkipReport::SkipReport(std::string_view input_name, bool quiet, Diagnostics& messages)
    : input_name_(input_name), quiet_(quiet), messages_(&messages) {}

// The null messages_ is what marks a part's report: warn then holds warnings, and summarize says
// nothing.
SkipReport::SkipReport(bool quiet) : quiet_(quiet), messages_(nullptr) {}

void SkipReport::skipped(const SkippedLine& skipped) {
    // Counting comes before the test for quiet, so total() is right even when nothing is said.
    ++counts_[static_cast<std::size_t>(skipped.reason)];
    ++total_;
    // total_ already includes this line, so the fifth skipped line is still warned of and the
    // sixth is not. The reason's text is built only for lines that pass this test.
    if (quiet_ || total_ > WARNINGS_PER_INPUT) return;
    warn(skipped.line, skip_reason_text(skipped));
}

void SkipReport::warn(std::uint64_t line, const std::string& reason) {
    if (messages_ == nullptr) {
        // The line number held counts from the start of the part; absorb adds the lines before it.
        held_.push_back({line, reason});
        return;
    }
    messages_->at_line(input_name_, line, "skipped: " + reason);
}

// Parts must be absorbed in file order, since the total so far decides how many more warnings may
// be shown. A part holds at most its first five, which is enough because the whole input shows no
// more than that.
void SkipReport::absorb(const SkipReport& part, std::uint64_t lines_before) {
    std::uint64_t shown = total_;
    for (const HeldWarning& held : part.held_) {
        // With 3 lines skipped before and 4 warnings held, shown becomes 4 and 5 for the first
        // two, which are said, and 6 ends the loop.
        if (++shown > WARNINGS_PER_INPUT) break;
        warn(lines_before + held.line, held.reason);
    }
    // The counts are added in full, including lines whose warnings were not said. total_ grows
    // only after the loop above, which starts from its old value.
    for (std::size_t verdict = 0; verdict < VERDICT_COUNT; ++verdict)
        counts_[verdict] += part.counts_[verdict];
    total_ += part.total_;
}

void SkipReport::summarize() {
    // With exactly five skipped lines each has had its warning, so a summary would add nothing.
    if (quiet_ || total_ <= WARNINGS_PER_INPUT || messages_ == nullptr) return;
    std::string text = std::to_string(total_) + " lines skipped in all";
    const char* separator = ": ";
    // The header has no increment: the inner loop moves verdict on, by at least one step because
    // the first comparison is of an entry with itself.
    for (std::size_t verdict = 0; verdict < VERDICT_COUNT;) {
        // The verdicts next to each other that the summary counts under the same words.
        const std::string_view words = SUMMARY_WORDS[verdict];
        std::uint64_t count = 0;
        for (; verdict < VERDICT_COUNT && SUMMARY_WORDS[verdict] == words; ++verdict)
            count += counts_[verdict];
        // Kinds that did not occur are left out and do not use up the ": " separator, so the text
        // reads like "7 lines skipped in all: 4 with too few fields, 3 too long".
        if (count == 0) continue;
        text += separator + std::to_string(count) + " " + std::string(words);
        separator = ", ";
    }
    messages_->about_file(input_name_, text);
}

}  // namespace linefit::batch
