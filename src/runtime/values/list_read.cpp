// List-directed reading.
#include "runtime/values/list_read.h"

#include <algorithm>
#include <array>

#include "numeric/number_conversion.h"
#include "runtime/records/input_records.h"
#include "runtime/vocabulary/io_failure.h"

namespace linefit {

namespace {

constexpr char APOSTROPHE = '\'';

// The value of c as a digit of any base up to 36, or 36 when it is no digit at all.
constexpr unsigned digit_value(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A') + 10;
    if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a') + 10;
    return 36;
}

void append(ScannerState& state, unsigned char c) {
    if (state.value_length < VALUE_TEXT_CAPACITY) {
        state.value_text[static_cast<std::size_t>(state.value_length++)] = static_cast<char>(c);
    } else {
        state.value_too_long = true;
    }
}

void clear_value(ScannerState& state) {
    state.value_length = 0;
    state.value_too_long = false;
}

// The characters that end a value, start or end a parenthesised or quoted one, mark a repeat
// count, or end the record: every other one only joins a plain value.
constexpr std::array<bool, 256> SHAPES_VALUE = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : {' ', '\t', '(', ')', '\'', '*', ',', '/'})
        table[c] = true;
    table[CARRIAGE_RETURN] = true;
    table[LINE_FEED] = true;
    return table;
}();

// The failure a number text raises, by why it gives no Real.
IoFailure io_failure_of(NumberFailure failure) {
    switch (failure) {
        case NumberFailure::malformed_mantissa:
            return IoFailure::malformed_mantissa;
        case NumberFailure::invalid_number:
            return IoFailure::invalid_number;
        case NumberFailure::real_overflow:
            return IoFailure::real_overflow;
        case NumberFailure::none:
            break;
    }
    return IoFailure::none;
}

// The run of characters that only join a plain value, taken from the record in one loop:
// the same as taking them one by one below, without the tests that none of them needs. Stops
// at the end of the buffered input and when the value text is full, where the loop below
// takes over.
void take_plain_run(Unit& unit, ScannerState& state) {
    state.value_length +=
        take_chars_before(unit, SHAPES_VALUE, state.value_text.data() + state.value_length,
                          VALUE_TEXT_CAPACITY - state.value_length);
}

}  // namespace

IoFailure read_repeat_count(std::string_view text, std::uint16_t& count) {
    constexpr std::uint64_t DECIMAL_LIMIT = 2147483647;
    constexpr std::uint64_t BASED_LIMIT = 4294967295;
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        i = 1;
    }
    std::uint64_t value = 0;
    std::uint64_t limit = DECIMAL_LIMIT;
    unsigned base = 10;
    bool based = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '#') {
            if (based) return IoFailure::repeated_base_mark;
            // The digits so far were the base, written in decimal; none, or 0, means 16.
            if (value == 1 || value > 36) return IoFailure::invalid_base;
            base = value == 0 ? 16 : static_cast<unsigned>(value);
            based = true;
            value = 0;
            limit = BASED_LIMIT;
            continue;
        }
        const unsigned digit = digit_value(c);
        if (digit >= base) return IoFailure::invalid_integer;
        value = value * base + digit;
        if (value > limit) return IoFailure::integer_overflow;
    }
    // Counts outside 1 to 65535 keep their low 16 bits, as they always have: 65536 is 0, and
    // -1 is 65535.
    const auto bits = static_cast<std::uint32_t>(negative ? 0 - value : value);
    count = static_cast<std::uint16_t>(bits & 0xFFFFu);
    return IoFailure::none;
}

IoFailure scan_value(Unit& unit, ScannerState& state) {
    state.ended_with_record = false;
    state.value_form = ValueForm::plain_value;
    clear_value(state);
    bool count_read = false;  // a repeat count and its "*" were read for this value
    for (;;) {
        if (state.value_form == ValueForm::plain_value) take_plain_run(unit, state);
        unsigned char c = 0;
        LINEFIT_FORWARD_FAILURE(next_char(unit, c));

        // End of the record's content: move to the next record.
        if (ends_record_content(c)) {
            unread_char(unit);
            LINEFIT_FORWARD_FAILURE(next_record(unit));
            if (state.value_form == ValueForm::quoted_value) {
                // A quoted value goes on in the next record after its first character.
                LINEFIT_FORWARD_FAILURE(next_char(unit, c));
                continue;
            }
            if (!state.is_null() || count_read) state.ended_with_record = true;
            c = ' ';  // and counts as a blank
        } else if (state.value_form == ValueForm::quoted_value) {
            // Inside apostrophes: a doubled apostrophe is one; a single one closes the
            // value, and the character after it is its separator. A record end stays in
            // place for next_record.
            if (c != APOSTROPHE) {
                append(state, c);
                continue;
            }
            unsigned char after = 0;
            LINEFIT_FORWARD_FAILURE(next_char(unit, after));
            if (after == APOSTROPHE) {
                append(state, after);
                continue;
            }
            if (ends_record_content(after)) {
                unread_char(unit);
                state.last_separator = BLANK_SEPARATOR;
            } else {
                state.last_separator = static_cast<char>(after);
            }
            return IoFailure::none;
        }

        switch (c) {
            case ' ':
            case '\t':  // Blanks and tabs: separators, or skipped before a value.
                if (state.is_null() && state.pending_repeat == 0 && !count_read) continue;
                if (state.value_form == ValueForm::parenthesised_value) continue;
                state.last_separator = BLANK_SEPARATOR;
                return IoFailure::none;
            case '(':  // Opening parenthesis: a parenthesised value starts.
                if (state.is_null()) {
                    state.value_form = ValueForm::parenthesised_value;
                    continue;
                }
                break;
            case ')':  // Closing parenthesis: ends a parenthesised value.
                if (state.value_form == ValueForm::parenthesised_value) {
                    // The value ended here, within its record, whatever records it spanned.
                    state.ended_with_record = false;
                    state.last_separator = BLANK_SEPARATOR;
                    return IoFailure::none;
                }
                break;
            case APOSTROPHE:  // Apostrophe: a quoted value starts.
                if (state.is_null()) {
                    state.value_form = ValueForm::quoted_value;
                    continue;
                }
                break;
            case '*': {  // Asterisk: the characters before it were a repeat count.
                if (state.pending_repeat > 0)
                    return raise_io_failure(IoFailure::repeat_count_pending);
                std::uint16_t count = 0;
                IoFailure f = read_repeat_count(state.text(), count);
                // A count longer than the value text holds has too many digits.
                if (f == IoFailure::none && state.value_too_long) f = IoFailure::integer_overflow;
                if (f == IoFailure::none && count == 0) f = IoFailure::zero_repeat_count;
                if (f != IoFailure::none) return raise_io_failure(f);
                state.pending_repeat = static_cast<std::uint16_t>(count - 1);
                clear_value(state);
                count_read = true;
                continue;
            }
            case ',':  // Comma: a separator, or part of the blanks before it.
                if (state.is_null() && !count_read && state.last_separator == BLANK_SEPARATOR &&
                    state.pending_repeat == 0) {
                    // The comma belongs to the blanks before it.
                    state.last_separator = COMMA_SEPARATOR;
                    continue;
                }
                if (state.value_form == ValueForm::parenthesised_value) break;
                state.last_separator = COMMA_SEPARATOR;
                return IoFailure::none;
            case '/':  // Slash: ends the statement's values.
                state.last_separator = SLASH_SEPARATOR;
                return IoFailure::none;
            default:
                break;
        }
        append(state, c);  // Any other character belongs to the value.
    }
}

IoFailure give_real(const ScannerState& state, Real& item) {
    if (state.is_null()) return IoFailure::none;
    if (state.value_form != ValueForm::plain_value) {
        return raise_io_failure(IoFailure::wrong_value_form);
    }
    // No number is longer than the text the scanner keeps.
    if (state.value_too_long) return raise_io_failure(IoFailure::invalid_number);
    Real value = 0.0f;
    if (const NumberFailure f = convert_real(state.text(), value); f != NumberFailure::none) {
        return raise_io_failure(io_failure_of(f));
    }
    item = value;
    return IoFailure::none;
}

IoFailure read_list_values(Unit& unit, std::span<Real* const> items) {
    ScannerState state;
    for (Real* item : items) {
        if (state.last_separator == SLASH_SEPARATOR && state.pending_repeat == 0) break;
        if (state.pending_repeat > 0) {
            --state.pending_repeat;  // the kept value again
        } else
            LINEFIT_FORWARD_FAILURE(scan_value(unit, state));
        LINEFIT_FORWARD_FAILURE(give_real(state, *item));
    }
    // A repeat still pending is dropped; the next statement starts at a new record.
    if (!state.ended_with_record) return next_record(unit);
    return IoFailure::none;
}

}  // namespace linefit
