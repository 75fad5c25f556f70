// Printed forms of values: the text of every value a write statement prints and the width of
// the field it is right-aligned in, built from a value's exact decimal expansion
// (numeric/decimal_expansion.h). List-directed Integer and Real fields, and the text_field
// and integer_field of a format. Every text is built in a small fixed buffer returned by value;
// nothing is allocated. The only failure is a signalling NaN, which throws MathFaultError.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "numeric/decimal_expansion.h"
#include "numeric/real.h"

namespace linefit {

// List-directed field widths: an Integer field holds -2147483648; a Real text is at most 15.
inline constexpr Integer INTEGER_LIST_WIDTH = 11;
inline constexpr Integer REAL_LIST_WIDTH = 15;
inline constexpr Integer REAL_SIGNIFICANT_DIGITS = 7;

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

struct RoundedDigits {
    DecimalDigits value;
    bool carried = false;  // the rounding made a new leading digit and E grew by 1
};

// The decimal text of an integer, the one routine for it (printed forms, report numbers and
// the file-name prompt): a minus sign for a negative value, else a plus sign when
// `with_plus` is set (but not for zero with min_digits 0, which has no digits at all); then
// at least `min_digits` digits, zeros put in front. No blanks. min_digits is at most 16.
FieldText integer_text(Integer value, Integer min_digits, bool with_plus);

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
