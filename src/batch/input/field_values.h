// What a chosen field holds: a number (its exact value, in short or long form), a missing
// value (an empty cell, NA, N/A, NaN or -, in any case, quoted or not), or something that is
// not a usable number, and why.
#pragma once

#include <cstdint>

#include "batch/input/fields.h"
#include "numeric/exact/exact_decimal.h"

namespace linefit::batch {

enum class ValueKind : std::uint8_t {
    number,           // short form in `value`
    long_number,      // more than 18 significant digits: big_decimal(text) reads it
    empty,            // a missing value: an empty cell
    missing,          // a missing value: NA, N/A, NaN or -
    not_a_number,     // words, or a number of another form
    out_of_range,     // a number beyond the range of a double
    too_many_digits,  // a number of more than MOST_SIGNIFICANT_DIGITS significant digits
};

struct FieldValue {
    ValueKind kind = ValueKind::empty;
    ShortDecimal value;
};

// The field's value, read with the given decimal mark.
FieldValue read_field_value(const Field& field, char decimal_mark);

// True for the words of a header: a field that is neither a number nor a missing value.
bool is_word(const FieldValue& value);

}  // namespace linefit::batch
