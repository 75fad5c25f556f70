// Verdict: what a line's chosen field gives, a number or the reason the line is not a point,
// each named once here; and the one reading of the exact decimal scan (DecimalKind) into it.
// The words for a skipped line and the counts of an input's summary (skipped_lines.h) are
// read from it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "numeric/exact/exact_decimal.h"

namespace linefit::batch {

enum class Verdict : std::uint8_t {
    // A point's value:
    number,       // its short form is read whole
    long_number,  // more than 18 significant digits: big_decimal reads it
    // A field that is not a number; an empty cell and a missing value come first, as a
    // missing value in an input's summary, and the two out of range next to each other:
    empty,            // the field is an empty cell
    missing,          // the field is NA, N/A, NaN or -, in any case, quoted or not
    not_a_number,     // the field is words, or a number of another form
    out_of_range,     // the field is a number beyond the range of a double
    too_many_digits,  // the field is a number of more than MOST_SIGNIFICANT_DIGITS digits
    // The line's:
    absent,    // the line has too few fields to reach the column
    overlong,  // the line is longer than the longest line kept
    binary,    // the line holds a NUL byte
};

inline constexpr std::size_t VERDICT_COUNT = static_cast<std::size_t>(Verdict::binary) + 1;

constexpr bool is_number(Verdict verdict) {
    return verdict == Verdict::number || verdict == Verdict::long_number;
}

// The verdict on a number's text from its scan; a text that is no number may still be a
// missing value, which the scan does not know.
constexpr Verdict verdict_of(DecimalKind kind) {
    switch (kind) {
        case DecimalKind::short_form:
            return Verdict::number;
        case DecimalKind::long_form:
            return Verdict::long_number;
        case DecimalKind::too_many_digits:
            return Verdict::too_many_digits;
        case DecimalKind::out_of_range:
            return Verdict::out_of_range;
        case DecimalKind::not_a_number:
            break;
    }
    return Verdict::not_a_number;
}

}  // namespace linefit::batch
