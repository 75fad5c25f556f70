// Reading a chosen field's value.
#include "batch/input/field_values.h"

#include <string_view>

namespace linefit::batch {

namespace {

// Folds ASCII letters alone, whatever the locale; other bytes pass unchanged.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only text is folded, so lower_case must already be in small letters.
bool same_letters(std::string_view text, std::string_view lower_case) {
    if (text.size() != lower_case.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (lower(text[i]) != lower_case[i]) return false;
    }
    return true;
}

bool is_missing_marker(std::string_view text) {
    return text == "-" || same_letters(text, "na") || same_letters(text, "n/a") ||
           same_letters(text, "nan");
}

}  // namespace

// Markers are tried only after the scan finds no number, so any other verdict stands as it is. A
// field with doubled quotes skips both steps and is never a number or missing.
FieldValue read_field_value(const Field& field, char decimal_mark) {
    if (field.text.empty()) return {Verdict::empty, {}};
    if (field.doubled_quotes) return {Verdict::not_a_number, {}};
    const DecimalScan scan = scan_decimal(field.text, decimal_mark);
    const Verdict verdict = verdict_of(scan.kind);
    if (verdict == Verdict::number) return {verdict, scan.value};
    if (verdict != Verdict::not_a_number) return {verdict, {}};
    if (is_missing_marker(field.text)) return {Verdict::missing, {}};
    return {Verdict::not_a_number, {}};
}

// Empty fields and missing markers have verdicts of their own, so neither counts as a word.
bool is_word(const FieldValue& value) {
    return value.kind == Verdict::not_a_number;
}

}  // namespace linefit::batch
