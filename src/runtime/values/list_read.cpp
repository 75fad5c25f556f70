// List-directed reading.
#include "runtime/values/list_read.h"

#include <algorithm>
#include <array>
#include <span>

#include "numeric/number_conversion.h"
#include "numeric/usual_number.h"
#include "runtime/records/input_records.h"
#include "runtime/values/repeat_count.h"
#include "runtime/vocabulary/io_failure.h"

namespace linefit {

namespace {

constexpr char APOSTROPHE = '\'';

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

// What each character does after a plain value (end_plain_value): blanks and tabs, the comma
// and the slash are its separator, whose kind it gives; a record end ends it as RECORD_END;
// every other character, 0, does not end it.
constexpr char RECORD_END = '\n';
constexpr std::array<char, 256> SEPARATOR_OF = [] {
    std::array<char, 256> table{};
    table[' '] = BLANK_SEPARATOR;
    table['\t'] = BLANK_SEPARATOR;
    table[','] = COMMA_SEPARATOR;
    table['/'] = SLASH_SEPARATOR;
    table[CARRIAGE_RETURN] = RECORD_END;
    table[LINE_FEED] = RECORD_END;
    return table;
}();

// The characters a number text may end with: a digit, the point, or a sign (a lone sign
// reads as zero; an exponent ends with a digit). A text that ends with any other character
// fails conversion, as invalid_number unless it starts with two points, after a sign or not,
// where the second point fails it first as malformed_mantissa.
constexpr std::array<bool, 256> ENDS_NUMBER = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : "0123456789.+-")
        table[c] = true;
    table[0] = false;  // the string's own end
    return table;
}();

// Whether the non-empty text fails conversion as invalid_number by its last character alone,
// as the usual word in a data file does; give_real then raises that failure without
// converting. A text that may start with two points is left to conversion.
[[gnu::always_inline]] inline bool fails_by_its_end(std::string_view text) {
    if (ENDS_NUMBER[static_cast<unsigned char>(text.back())]) return false;
    // The text holds two characters or more when it starts with a sign: a lone sign ends it.
    const char first = text.front();
    return first != '.' && !((first == '+' || first == '-') && text[1] == '.');
}

// Where the blanks and tabs from `at` on end (at `end` at the latest).
[[gnu::always_inline]] inline const unsigned char* past_blanks(const unsigned char* at,
                                                               const unsigned char* end) {
    while (at != end && (*at == ' ' || *at == '\t'))
        ++at;
    return at;
}

// Copies the characters that only join a plain value, from `at` up to the first that shapes
// the value or to `limit`, into `into`; returns where it stopped. Four at a time while four
// are there (one test each, one test of the bounds), then one by one.
[[gnu::always_inline]] inline const unsigned char* copy_plain_run(const unsigned char* at,
                                                                  const unsigned char* limit,
                                                                  char* into) {
    while (limit - at >= 4) {
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) {
            if (SHAPES_VALUE[at[i]]) return at + i;
            into[i] = static_cast<char>(at[i]);
        }
        at += 4;
        into += 4;
    }
    while (at != limit && !SHAPES_VALUE[*at])
        *into++ = static_cast<char>(*at++);
    return at;
}

// The run of characters that only join a plain value, taken from what the window holds in
// one loop: the same as taking them one by one in scan_by_characters, without the tests that
// none of them needs. Stops at a character that shapes the value, at the end of the buffered
// input and when the value text is full, where scan_by_characters takes over.
void take_plain_run(Unit& unit, ScannerState& state) {
    const std::span<const unsigned char> input = buffered_input(unit);
    const unsigned char* const from = input.data();
    const int room = VALUE_TEXT_CAPACITY - state.value_length;
    const unsigned char* const limit = from + std::min(static_cast<int>(input.size()), room);
    const int taken = static_cast<int>(
        copy_plain_run(from, limit, state.value_text.data() + state.value_length) - from);
    take_buffered(unit, taken);
    state.value_length += taken;
}

// Blanks and tabs before a value (or after a comma among them) are passed over; those the
// window holds are taken here in one loop, and scan_by_characters passes over any others
// one by one.
void skip_blanks(Unit& unit) {
    const std::span<const unsigned char> input = buffered_input(unit);
    const unsigned char* const from = input.data();
    take_buffered(unit, static_cast<int>(past_blanks(from, from + input.size()) - from));
}

// The end of a plain value at the character c that follows it, when c is a separator: a
// blank or tab, a comma or a slash is taken as the value's separator, and a record end moves
// the unit to the next record and counts as a blank (the value ended with its record).
// `ended` tells whether c ended the value; if not, nothing was taken.
[[gnu::always_inline]] inline IoFailure end_plain_value(Unit& unit, ScannerState& state,
                                                        unsigned char c, bool& ended) {
    const char separator = SEPARATOR_OF[c];
    ended = separator != 0;
    if (separator == 0) return IoFailure::none;
    if (separator != RECORD_END) {
        take_buffered(unit, 1);
        state.last_separator = separator;
        return IoFailure::none;
    }
    state.ended_with_record = true;
    state.last_separator = BLANK_SEPARATOR;
    return next_record(unit);
}

// Inside apostrophes, the character c: a doubled apostrophe is one; a single one closes the
// value (`closed`), and the character after it is its separator; a record end after it stays
// in place for next_record. Any other character joins the value.
IoFailure take_quoted_character(Unit& unit, ScannerState& state, unsigned char c, bool& closed) {
    if (c != APOSTROPHE) {
        append(state, c);
        return IoFailure::none;
    }
    unsigned char after = 0;
    LINEFIT_FORWARD_FAILURE(next_char(unit, after));
    if (after == APOSTROPHE) {
        append(state, after);
        return IoFailure::none;
    }
    if (ends_record_content(after)) {
        unread_char(unit);
        state.last_separator = BLANK_SEPARATOR;
    } else {
        state.last_separator = static_cast<char>(after);
    }
    closed = true;
    return IoFailure::none;
}

// At a "*": the characters before it were a repeat count, read now; the value starts afresh
// after it. Fails with the repeat count's failure, with integer_overflow for a count longer
// than the value text holds, with zero_repeat_count for 0 or none, and with
// repeat_count_pending while an earlier count is still being used.
IoFailure take_repeat_count(ScannerState& state) {
    if (state.pending_repeat > 0) return raise_io_failure(IoFailure::repeat_count_pending);
    std::uint16_t count = 0;
    LINEFIT_FORWARD_FAILURE(read_repeat_count(state.text(), count));
    if (state.value_too_long) return raise_io_failure(IoFailure::integer_overflow);
    if (count == 0) return raise_io_failure(IoFailure::zero_repeat_count);
    state.pending_repeat = static_cast<std::uint16_t>(count - 1);
    clear_value(state);
    return IoFailure::none;
}

// What a character that is neither a record end nor "*" does outside apostrophes.
enum class Mark : std::uint8_t {
    none,        // it joins the value
    passed,      // it is taken and the value goes on: a blank before the value, an opening
                 // mark, a comma among the blanks before the value
    ends_value,  // it is the value's separator
};

// The separators (blanks and tabs, the comma, the slash) and the marks that open or close a
// parenthesised or quoted value.
Mark take_mark(ScannerState& state, char c, bool count_read) {
    switch (c) {
        case ' ':
        case '\t':  // Blanks and tabs: separators, or skipped before a value.
            if (state.is_null() && state.pending_repeat == 0 && !count_read) return Mark::passed;
            if (state.value_form == ValueForm::parenthesised_value) return Mark::passed;
            state.last_separator = BLANK_SEPARATOR;
            return Mark::ends_value;
        case '(':  // Opening parenthesis: a parenthesised value starts.
            if (!state.is_null()) return Mark::none;
            state.value_form = ValueForm::parenthesised_value;
            return Mark::passed;
        case ')':  // Closing parenthesis: ends a parenthesised value.
            if (state.value_form != ValueForm::parenthesised_value) return Mark::none;
            // The value ended here, within its record, whatever records it spanned.
            state.ended_with_record = false;
            state.last_separator = BLANK_SEPARATOR;
            return Mark::ends_value;
        case APOSTROPHE:  // Apostrophe: a quoted value starts.
            if (!state.is_null()) return Mark::none;
            state.value_form = ValueForm::quoted_value;
            return Mark::passed;
        case ',':  // Comma: a separator, or part of the blanks before it.
            if (state.is_null() && !count_read && state.last_separator == BLANK_SEPARATOR &&
                state.pending_repeat == 0) {
                state.last_separator = COMMA_SEPARATOR;
                return Mark::passed;
            }
            if (state.value_form == ValueForm::parenthesised_value) return Mark::none;
            state.last_separator = COMMA_SEPARATOR;
            return Mark::ends_value;
        case '/':  // Slash: ends the statement's values.
            state.last_separator = SLASH_SEPARATOR;
            return Mark::ends_value;
        default:
            return Mark::none;
    }
}

// A run of characters that only join a plain value, taken before each next character of one.
void take_any_plain_run(Unit& unit, ScannerState& state) {
    if (state.value_form == ValueForm::plain_value) take_plain_run(unit, state);
}

// The rest of a value, character by character, by every rule of the scanner, from wherever
// the unit stands in it: the general way, which scan_value's usual case stands in for. The
// unit stands at a character that shapes the value, at the end of the buffered input or past
// what the value text holds, so the first character is taken as it comes; before each later
// one, a plain value's run of characters is taken in one loop.
[[gnu::noinline]] IoFailure scan_by_characters(Unit& unit, ScannerState& state) {
    bool count_read = false;  // a repeat count and its "*" were read for this value
    for (;; take_any_plain_run(unit, state)) {
        unsigned char c = 0;
        LINEFIT_FORWARD_FAILURE(next_char(unit, c));

        if (ends_record_content(c)) {
            // The end of the record's content: on to the next record, where a quoted value goes
            // on after that record's first character; any other value ends as at a blank.
            unread_char(unit);
            LINEFIT_FORWARD_FAILURE(next_record(unit));
            if (state.value_form == ValueForm::quoted_value) {
                LINEFIT_FORWARD_FAILURE(next_char(unit, c));
                continue;
            }
            if (!state.is_null() || count_read) state.ended_with_record = true;
            c = ' ';
        } else if (state.value_form == ValueForm::quoted_value) {
            bool closed = false;
            LINEFIT_FORWARD_FAILURE(take_quoted_character(unit, state, c, closed));
            if (closed) return IoFailure::none;
            continue;
        }

        if (c == '*') {
            LINEFIT_FORWARD_FAILURE(take_repeat_count(state));
            count_read = true;
            continue;
        }
        switch (take_mark(state, static_cast<char>(c), count_read)) {
            case Mark::ends_value:
                return IoFailure::none;
            case Mark::passed:
                // After a passed blank or comma, the blanks that follow are passed too.
                if (c == ' ' || c == '\t' || c == ',') skip_blanks(unit);
                continue;
            case Mark::none:
                append(state, c);  // any other character belongs to the value
                break;
        }
    }
}

}  // namespace

IoFailure scan_value(Unit& unit, ScannerState& state) {
    state.ended_with_record = false;
    state.value_form = ValueForm::plain_value;
    clear_value(state);
    // The usual value, a plain one ended by a separator the window holds, is taken here as
    // the rules take it, in tight loops over the buffered input: the blanks before it are
    // passed (a new value is scanned only when no repeat is pending), and so is the end of a
    // record that holds nothing more; then the characters that only join a plain value make
    // its text, and the separator after them ends it. Anything else, and a value the window
    // does not hold to its end, goes on character by character.
    for (;;) {
        const std::span<const unsigned char> input = buffered_input(unit);
        const unsigned char* const end = input.data() + input.size();
        const unsigned char* const start = past_blanks(input.data(), end);
        const unsigned char* const limit =
            end - start > VALUE_TEXT_CAPACITY ? start + VALUE_TEXT_CAPACITY : end;
        const unsigned char* const stop = copy_plain_run(start, limit, state.value_text.data());
        take_buffered(unit, static_cast<int>(stop - input.data()));
        state.value_length = static_cast<int>(stop - start);
        if (stop == end) break;
        if (stop == start) {
            if (!ends_record_content(*stop)) break;
            LINEFIT_FORWARD_FAILURE(next_record(unit));
            continue;
        }
        bool ended = false;
        LINEFIT_FORWARD_FAILURE(end_plain_value(unit, state, *stop, ended));
        if (ended) return IoFailure::none;
        break;
    }
    return scan_by_characters(unit, state);
}

namespace {

// scan_value, trying first the usual number where it stands (numeric/usual_number.h) after
// the blanks before the value: when a value's separator follows it, the value is kept as its
// Real and ended at that separator as scan_value would end it; otherwise nothing is taken
// and scan_value scans the value.
IoFailure scan_usual_value(Unit& unit, ScannerState& state) {
    const std::span<const unsigned char> input = buffered_input(unit);
    const unsigned char* const end = input.data() + input.size();
    const unsigned char* const start = past_blanks(input.data(), end);
    constexpr auto ends_value = [](unsigned char c) { return SEPARATOR_OF[c] != 0; };
    const unsigned char* const after = read_usual_number(start, end, ends_value, state.number);
    if (after == nullptr) return scan_value(unit, state);
    take_buffered(unit, static_cast<int>(after - input.data()));
    state.ended_with_record = false;
    state.value_form = ValueForm::usual_number;
    bool ended = false;
    return end_plain_value(unit, state, *after, ended);
}

// give_real, inline in the read of a list's items; a usual number is given before it.
[[gnu::always_inline]] inline IoFailure give_value(const ScannerState& state, Real& item) {
    if (state.is_null()) return IoFailure::none;
    if (state.value_form != ValueForm::plain_value) {
        return raise_io_failure(IoFailure::wrong_value_form);
    }
    // No number is longer than the text the scanner keeps.
    if (state.value_too_long) return raise_io_failure(IoFailure::invalid_number);
    if (fails_by_its_end(state.text())) return raise_io_failure(IoFailure::invalid_number);
    Real value = 0.0f;
    if (const NumberFailure f = convert_real(state.text(), value); f != NumberFailure::none) {
        return raise_io_failure(io_failure_of(f));
    }
    item = value;
    return IoFailure::none;
}

}  // namespace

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

IoFailure give_real(const ScannerState& state, Real& item) {
    return give_value(state, item);
}

template <ValueScan Scan>
IoFailure read_list_values_by(Unit& unit, std::span<Real* const> items) {
    ScannerState state;
    for (Real* item : items) {
        if (state.last_separator == SLASH_SEPARATOR && state.pending_repeat == 0) break;
        if (state.pending_repeat > 0) {
            --state.pending_repeat;  // the kept value again
        } else if constexpr (Scan == ValueScan::usual_numbers_first) {
            LINEFIT_FORWARD_FAILURE(scan_usual_value(unit, state));
        } else {
            LINEFIT_FORWARD_FAILURE(scan_value(unit, state));
        }
        if constexpr (Scan == ValueScan::usual_numbers_first) {
            if (state.value_form == ValueForm::usual_number) {
                *item = state.number;
                continue;
            }
        }
        LINEFIT_FORWARD_FAILURE(give_value(state, *item));
    }
    // A repeat still pending is dropped; the next statement starts at a new record.
    if (!state.ended_with_record) return next_record(unit);
    return IoFailure::none;
}

template IoFailure read_list_values_by<ValueScan::usual_numbers_first>(Unit&,
                                                                       std::span<Real* const>);
template IoFailure read_list_values_by<ValueScan::general_only>(Unit&, std::span<Real* const>);

}  // namespace linefit
