// What a chosen field holds: numbers, the missing values counted apart, and what is not a
// usable number.
#include "batch/input/field_values.h"

#include <gtest/gtest.h>

namespace linefit::batch {
namespace {

// Puts one field at a time through read_field_value and checks the verdict it returns, not the
// value it read. A table pairs a text, its quoting and the decimal mark with the verdict wanted; a
// text of over a thousand digits is built apart, and is_word is then asked about results of the
// same kind. Verdicts are compared by name, so a failure prints words.
struct ValueCase {
    Field field;
    char decimal_mark;
    Verdict kind;
};

// With no default case, a compiler that warns about unhandled enumerators points here when a
// verdict is added. The three verdicts of a line share "?", so these names can't tell them apart.
const char* kind_name(Verdict kind) {
    switch (kind) {
        case Verdict::number:
            return "number";
        case Verdict::long_number:
            return "long number";
        case Verdict::empty:
            return "empty";
        case Verdict::missing:
            return "missing";
        case Verdict::not_a_number:
            return "not a number";
        case Verdict::out_of_range:
            return "out of range";
        case Verdict::too_many_digits:
            return "too many digits";
        case Verdict::absent:
        case Verdict::overlong:
        case Verdict::binary:
            break;  // a line's, never a field's
    }
    return "?";
}

TEST(FieldValues, WhatAFieldHolds) {
    const ValueCase cases[] = {
        {{"1.5"}, '.', Verdict::number},
        {{"1.5", true}, '.', Verdict::number},  // quoted
        {{"1,5"}, ',', Verdict::number},
        {{"1,5"}, '.', Verdict::not_a_number},
        {{"1.5"}, ',', Verdict::not_a_number},
        {{"2.5d3"}, '.', Verdict::number},
        {{"12345678901234567890"}, '.', Verdict::long_number},
        {{""}, '.', Verdict::empty},
        {{"", true}, '.', Verdict::empty},
        {{"NA"}, '.', Verdict::missing},
        {{"na"}, '.', Verdict::missing},
        {{"N/A"}, '.', Verdict::missing},
        {{"NaN"}, '.', Verdict::missing},
        {{"nan"}, '.', Verdict::missing},
        {{"-"}, '.', Verdict::missing},
        {{"NA", true}, '.', Verdict::missing},
        {{"--"}, '.', Verdict::not_a_number},
        {{"inf"}, '.', Verdict::not_a_number},
        {{"abc"}, '.', Verdict::not_a_number},
        {{"// end"}, '.', Verdict::not_a_number},
        {{"1\"\"5", true, true}, '.', Verdict::not_a_number},
        {{"1e999"}, '.', Verdict::out_of_range},
        {{"-1e-999"}, '.', Verdict::out_of_range},
        {{"0e999"}, '.', Verdict::number},
    };
    for (const ValueCase& c : cases) {
        EXPECT_STREQ(kind_name(read_field_value(c.field, c.decimal_mark).kind), kind_name(c.kind))
            << "\"" << c.field.text << "\" with the mark " << c.decimal_mark;
    }
    // One digit before the point and 1200 after it make 1201, where the table's 20 digits are
    // still a long_number. The value is about 1.33, so length alone decides.
    const std::string digits = "1." + std::string(1200, '3');
    EXPECT_EQ(read_field_value({digits}, '.').kind, Verdict::too_many_digits);
}

TEST(FieldValues, OnlyWordsMakeAHeader) {
    // Empty and missing fields are not words, so a first line of such cells is not taken for a
    // header.
    EXPECT_TRUE(is_word(read_field_value({"temperature"}, '.')));
    EXPECT_FALSE(is_word(read_field_value({"1.5"}, '.')));
    EXPECT_FALSE(is_word(read_field_value({""}, '.')));
    EXPECT_FALSE(is_word(read_field_value({"NA"}, '.')));
}

}  // namespace
}  // namespace linefit::batch
