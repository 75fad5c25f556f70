// Reading a chosen field's value.
#include "batch/input/field_values.h"

#include <string_view>

namespace linefit::batch {

namespace {

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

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

FieldValue read_field_value(const Field& field, char decimal_mark) {
    if (field.text.empty()) return {ValueKind::empty, {}};
    if (field.doubled_quotes) return {ValueKind::not_a_number, {}};
    const DecimalScan scan = scan_decimal(field.text, decimal_mark);
    switch (scan.kind) {
        case DecimalKind::short_form:
            return {ValueKind::number, scan.value};
        case DecimalKind::long_form:
            return {ValueKind::long_number, {}};
        case DecimalKind::too_many_digits:
            return {ValueKind::too_many_digits, {}};
        case DecimalKind::out_of_range:
            return {ValueKind::out_of_range, {}};
        case DecimalKind::not_a_number:
            break;
    }
    if (is_missing_marker(field.text)) return {ValueKind::missing, {}};
    return {ValueKind::not_a_number, {}};
}

bool is_word(const FieldValue& value) {
    return value.kind == ValueKind::not_a_number;
}

}  // namespace linefit::batch
