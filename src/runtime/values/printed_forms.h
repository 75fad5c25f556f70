// Printed forms of values: the text of every value a write statement prints and the width of
// the field it is right-aligned in. List-directed Integer and Real fields, and the text_field
// and integer_field of a format. Every text is built in a small fixed buffer returned by value;
// nothing is allocated. The only failure is a signalling NaN, which throws MathFaultError.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "numeric/real.h"

namespace linefit {

// List-directed field widths: an Integer field holds -2147483648; a Real text is at most 15.
inline constexpr Integer INTEGER_LIST_WIDTH = 11;
inline constexpr Integer REAL_LIST_WIDTH = 15;
inline constexpr Integer REAL_SIGNIFICANT_DIGITS = 7;

// The digits kept of a Real's exact decimal expansion.
inline constexpr int EXPANSION_DIGITS = 16;

// A short text in a fixed buffer: a value's characters, at most a few dozen.
struct FieldText {
    static constexpr int CAPACITY = 24;
    std::array<char, CAPACITY> chars{};
    std::uint8_t length = 0;

    std::string_view view() const { return {chars.data(), length}; }
    // Appends one character; the buffer is sized for every text built here, and a character
    // past its end is dropped rather than written out of bounds.
    void push(char c) {
        if (length < CAPACITY) chars[length++] = c;
    }
};

// A field of a record: its text, right-aligned in `width` columns by the blanks before it.
struct Field {
    FieldText text;
    Integer width = 0;

    Integer blanks() const { return width - text.length; }
};

// A text_field's result: the item's own characters (or the first w of them), not copied.
struct TextField {
    std::string_view text;
    Integer width = 0;

    Integer blanks() const { return width - static_cast<Integer>(text.size()); }
};

// The decimal form of one Real: |x| = 0.d1d2d3... times 10 to the power `exponent`.
struct DecimalDigits {
    bool negative = false;  // set only for a negative finite nonzero value
    Integer exponent = 0;   // E; 0 for zero and for a value that is not finite
    // d1 d2 ... without trailing zeros, d1 not '0'; the single digit "0" for zero. One spare
    // place holds the digit a carry may add.
    std::array<char, EXPANSION_DIGITS + 1> digits{};
    std::uint8_t digit_count = 0;
    bool finite = true;
    std::string_view special{};  // "1#INF", "1#IND" or "1#QNAN" when not finite

    std::string_view digit_view() const { return {digits.data(), digit_count}; }
};

struct RoundedDigits {
    DecimalDigits value;
    bool carried = false;  // the rounding made a new leading digit and E grew by 1
};

// The decimal text of an integer, the one routine for it (printed forms, report numbers and
// the file-name prompt): a minus sign for a negative value, else a plus sign when
// `with_plus` is set (but not for zero with min_digits 0, which has no digits at all); then
// at least `min_digits` digits, zeros put in front. No blanks. min_digits is at most 16.
FieldText integer_text(Integer value, Integer min_digits, bool with_plus);

// The first 16 significant digits of |x|, the 16th rounded to the nearest from the exact
// value; a remainder of exactly one half goes to the even 16th digit. A carry past the first
// digit gives "1" and E + 1. Throws MathFaultError{invalid} for a signalling NaN, which cannot
// be widened to the working precision.
DecimalDigits decimal_digits(Real x);

// `d` rounded to at most n significant digits (n >= 1), looking only at digit n + 1: 0 to 4
// cut, 5 to 9 cut and add one. All nines become "1" with E + 1, reported as a carry. The
// result keeps the form of DecimalDigits: trailing zeros removed.
RoundedDigits round_digits(const DecimalDigits& d, Integer n);

// The list-directed text of x: 7 significant digits, fixed form for 1 <= E <= 7 and exponent
// form otherwise (zero included); "1#INF", "1#IND" or "1#QNAN" padded with full stops to 13
// characters when x is not finite. At most REAL_LIST_WIDTH characters. Throws as
// decimal_digits does.
FieldText real_list_text(Real x);

// The list-directed fields: integer_text(value, 1, no plus) in INTEGER_LIST_WIDTH columns and
// real_list_text(x) in REAL_LIST_WIDTH columns. The output layer adds a separating blank.
Field integer_list_field(Integer value);
Field real_list_field(Real x);

// A text_field for a Text item: without a width (or width 0, as a format leaves it) the
// item's characters; with width w, w - L blanks and the text, or its first w characters when
// it is longer.
TextField text_field(std::string_view text);
TextField text_field(std::string_view text, Integer width);

// An integer_field of width w: the integer's text right-aligned in w columns, or w asterisks
// when it does not fit. A width below 0 is taken as 0.
Field integer_field(Integer value, Integer width);

}  // namespace linefit
