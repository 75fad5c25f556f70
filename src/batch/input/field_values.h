// What a chosen field holds: a number (its exact value, in short or long form), a missing
// value (an empty cell, NA, N/A, NaN or -, in any case, quoted or not), or something that is
// not a usable number, and why (a Verdict).
#pragma once

#include <cstdint>

#include "batch/input/fields.h"
#include "batch/input/verdict.h"
#include "numeric/exact/exact_decimal.h"

namespace linefit::batch {

struct FieldValue {
    Verdict kind = Verdict::empty;
    ShortDecimal value;
};

// The field's value, read with the given decimal mark.
FieldValue read_field_value(const Field& field, char decimal_mark);

// True for the words of a header: a field that is neither a number nor a missing value.
bool is_word(const FieldValue& value);

}  // namespace linefit::batch
