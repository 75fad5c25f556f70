// List-directed reading: the scanner that cuts a unit's records into free-form values
// (blanks, commas and record ends as separators, null values, the slash, repeat counts,
// parenthesised and quoted values) and the giving of a value to a Real item. All state is
// fixed in size and lives for one statement. The text of a repeat count is
// runtime/values/repeat_count.h's.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "numeric/decimal_text.h"
#include "numeric/real.h"
#include "runtime/vocabulary/io_failure.h"
#include "runtime/vocabulary/runtime.h"
#include "runtime/vocabulary/statement_types.h"

namespace linefit {

// The longest value the scanner keeps; a longer one is consumed to its separator and fails.
// It holds every number text that conversion takes and more, so that a longer number is
// refused by the length rule of conversion itself.
inline constexpr int VALUE_TEXT_CAPACITY = 260;
static_assert(VALUE_TEXT_CAPACITY > static_cast<int>(MAX_NUMBER_TEXT));

// A usual_number is a plain value whose Real the scanner read where it stood, in one walk
// (numeric/usual_number.h): `number` holds it and the value text is not kept.
enum class ValueForm : std::uint8_t {
    plain_value,
    parenthesised_value,
    quoted_value,
    usual_number
};

inline constexpr char COMMA_SEPARATOR = ',';
inline constexpr char BLANK_SEPARATOR = ' ';
inline constexpr char SLASH_SEPARATOR = '/';

// The scanner state of one read_list statement; its start values are the statement's start.
struct ScannerState {
    // Only the first value_length characters mean anything: nothing is cleared per statement.
    std::array<char, VALUE_TEXT_CAPACITY> value_text;
    int value_length = 0;
    bool value_too_long = false;  // the value had more characters than value_text holds
    ValueForm value_form = ValueForm::plain_value;
    std::uint16_t pending_repeat = 0;
    char last_separator = COMMA_SEPARATOR;
    bool ended_with_record = false;
    Real number;  // the Real of a usual_number, set with that form

    std::string_view text() const {
        return {value_text.data(), static_cast<std::size_t>(value_length)};
    }
    // Of a value kept as text: a usual_number is given before its text is asked about.
    bool is_null() const { return value_length == 0 && !value_too_long; }
};

// Whether a value is first tried as the usual number, read where it stands (see ValueForm),
// or scanned by the general rules alone. Both give the same values and failures and leave
// the unit in the same place; the general way alone is cheaper where the values are words.
enum class ValueScan : std::uint8_t { usual_numbers_first, general_only };

// Scans the next value of the unit into the scanner state. Leaves the unit right after the
// separator that ended the value (at the start of the next record when the record end ended
// it, with ended_with_record set), or right after the "*" of a failing repeat count.
IoFailure scan_value(Unit& unit, ScannerState& state);

// The failure a number text raises, by why conversion gives no Real (none for none).
IoFailure io_failure_of(NumberFailure failure);

// Gives the scanned value to a Real item: a null value leaves it unchanged; a parenthesised
// or quoted value fails with wrong_value_form; a plain one is converted or fails.
IoFailure give_real(const ScannerState& state, Real& item);

// The items of a list-directed read, after start_read: each item gets the next value (a
// repeated one while a repeat count is pending) until a slash leaves the rest unchanged; then
// the rest of the record is skipped unless the last value ended with it. Each way of scanning
// is its own loop, so that the general way alone pays nothing for the other.
template <ValueScan Scan>
IoFailure read_list_values_by(Unit& unit, std::span<Real* const> items);

inline IoFailure read_list_values(Unit& unit, std::span<Real* const> items,
                                  ValueScan scan = ValueScan::usual_numbers_first) {
    return scan == ValueScan::usual_numbers_first
               ? read_list_values_by<ValueScan::usual_numbers_first>(unit, items)
               : read_list_values_by<ValueScan::general_only>(unit, items);
}

}  // namespace linefit
