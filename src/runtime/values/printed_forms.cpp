// Printed forms of values: integer and real texts, and the fields the output layer places
// them in.
#include "runtime/values/printed_forms.h"

namespace linefit {

namespace {

// Takes positions from up to from + count - 1; those past digit_count read as '0', because
// DecimalDigits drops trailing zeros: digits "15" with count 4 give "1500".
void append_padded(FieldText& out, const DecimalDigits& d, int from, int count) {
    for (int i = from; i < from + count; ++i)
        out.push(i < d.digit_count ? d.digits[i] : '0');
}

}  // namespace

FieldText integer_text(Integer value, Integer min_digits, bool with_plus) {
    constexpr Integer MAX_MIN_DIGITS = 16;
    // Keeps the sign and zeros within FieldText's capacity, past which push drops characters
    // silently.
    if (min_digits > MAX_MIN_DIGITS) min_digits = MAX_MIN_DIGITS;
    // The magnitude in 64 bits, so that the most negative Integer has one too.
    std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(std::int64_t{value})
                  : static_cast<std::uint64_t>(value);
    std::array<char, 20> reversed{};
    int count = 0;
    // Digits come out lowest first. Zero leaves count at 0, so its text is made only of the zeros
    // min_digits asks for.
    for (; magnitude != 0; magnitude /= 10)
        reversed[count++] = static_cast<char>('0' + magnitude % 10);
    FieldText out;
    if (value < 0) {
        out.push('-');
    } else if (with_plus && (count > 0 || min_digits != 0)) {
        out.push('+');
    }
    for (int i = count; i < min_digits; ++i)
        out.push('0');
    while (count > 0)
        out.push(reversed[--count]);
    return out;
}

RoundedDigits round_digits(const DecimalDigits& d, Integer n) {
    RoundedDigits r{d, false};
    if (!d.finite || n < 1 || d.digit_count <= n) return r;
    DecimalDigits& out = r.value;
    // Index n is digit n + 1. The sign plays no part, so a 5 rounds away from zero.
    const bool up = d.digits[n] >= '5';
    out.digit_count = static_cast<std::uint8_t>(n);
    if (up) {
        int i = n - 1;
        // The carry runs left through the nines: 12996 at n = 4 turns 1299 into 1300, which the
        // trimming below stores as 13 with the exponent unchanged.
        for (; i >= 0 && out.digits[i] == '9'; --i)
            out.digits[i] = '0';
        if (i >= 0) {
            ++out.digits[i];
        } else {  // all nines: 1 followed by zeros, one place further up
            out.digits[0] = '1';
            out.digit_count = 1;
            ++out.exponent;
            r.carried = true;
        }
    }
    while (out.digit_count > 1 && out.digits[out.digit_count - 1] == '0')
        --out.digit_count;
    return r;
}

FieldText real_list_text(Real x) {
    constexpr int FRACTION_DIGITS = REAL_SIGNIFICANT_DIGITS - 1;
    constexpr int SPECIAL_LENGTH = 13;
    const DecimalDigits d = decimal_digits(x);
    FieldText out;
    if (!d.finite) {
        for (char c : d.special)
            out.push(c);
        while (out.length < SPECIAL_LENGTH)
            out.push('.');
        return out;
    }
    // The form is chosen on E before rounding: 1 to 7 digits before the point is fixed form.
    const bool fixed = d.exponent >= 1 && d.exponent <= REAL_SIGNIFICANT_DIGITS;
    const DecimalDigits r = round_digits(d, REAL_SIGNIFICANT_DIGITS).value;
    if (r.negative) out.push('-');
    if (fixed) {
        // The exponent counts the digits before the point: 1234.5 has exponent 4 and becomes
        // "1234.500000".
        append_padded(out, r, 0, r.exponent);
        out.push('.');
        append_padded(out, r, r.exponent, FRACTION_DIGITS);
        return out;
    }
    append_padded(out, r, 0, 1);
    out.push('.');
    append_padded(out, r, 1, FRACTION_DIGITS);
    out.push('E');
    // One digit stands before the point, so the power is one less than the exponent: 0.25 (digits
    // 25, exponent 0) gives "2.500000E-01". Zero is forced to power 0.
    const Integer power = r.digit_count == 1 && r.digits[0] == '0' ? 0 : r.exponent - 1;
    const FieldText power_text = integer_text(power, 2, true);
    for (char c : power_text.view())
        out.push(c);
    return out;
}

Field integer_list_field(Integer value) {
    return Field{integer_text(value, 1, false), INTEGER_LIST_WIDTH};
}

Field real_list_field(Real x) {
    return Field{real_list_text(x), REAL_LIST_WIDTH};
}

// The result only views the characters, so they must outlive it.
TextField text_field(std::string_view text) {
    return TextField{text, static_cast<Integer>(text.size())};
}

TextField text_field(std::string_view text, Integer width) {
    if (width <= 0) return text_field(text);
    // The cast relies on the check above: a negative width would turn into a huge size.
    if (static_cast<std::size_t>(width) < text.size()) text = text.substr(0, width);
    return TextField{text, width};
}

Field integer_field(Integer value, Integer width) {
    if (width < 0) width = 0;
    Field field{integer_text(value, 1, false), width};
    // The length includes the minus sign, so -123 in width 3 becomes "***". Width 0 gives an empty
    // text, since even zero has one digit.
    if (field.text.length > width) {
        field.text = FieldText{};
        for (Integer i = 0; i < width; ++i)
            field.text.push('*');
    }
    return field;
}

}  // namespace linefit
