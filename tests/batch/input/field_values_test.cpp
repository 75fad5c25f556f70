// What a chosen field holds: numbers, the missing values counted apart, and what is not a
// usable number.
#include "batch/input/field_values.h"

#include <gtest/gtest.h>

namespace linefit::batch {
namespace {

struct ValueCase {
    Field field;
    char decimal_mark;
    ValueKind kind;
};

const char* kind_name(ValueKind kind) {
    switch (kind) {
        case ValueKind::number:
            return "number";
        case ValueKind::long_number:
            return "long number";
        case ValueKind::empty:
            return "empty";
        case ValueKind::missing:
            return "missing";
        case ValueKind::not_a_number:
            return "not a number";
        case ValueKind::out_of_range:
            return "out of range";
        case ValueKind::too_many_digits:
            return "too many digits";
    }
    return "?";
}

TEST(FieldValues, WhatAFieldHolds) {
    const ValueCase cases[] = {
        {{"1.5"}, '.', ValueKind::number},
        {{"1.5", true}, '.', ValueKind::number},  // quoted
        {{"1,5"}, ',', ValueKind::number},
        {{"1,5"}, '.', ValueKind::not_a_number},
        {{"1.5"}, ',', ValueKind::not_a_number},
        {{"2.5d3"}, '.', ValueKind::number},
        {{"12345678901234567890"}, '.', ValueKind::long_number},
        {{""}, '.', ValueKind::empty},
        {{"", true}, '.', ValueKind::empty},
        {{"NA"}, '.', ValueKind::missing},
        {{"na"}, '.', ValueKind::missing},
        {{"N/A"}, '.', ValueKind::missing},
        {{"NaN"}, '.', ValueKind::missing},
        {{"nan"}, '.', ValueKind::missing},
        {{"-"}, '.', ValueKind::missing},
        {{"NA", true}, '.', ValueKind::missing},
        {{"--"}, '.', ValueKind::not_a_number},
        {{"inf"}, '.', ValueKind::not_a_number},
        {{"abc"}, '.', ValueKind::not_a_number},
        {{"// end"}, '.', ValueKind::not_a_number},
        {{"1\"\"5", true, true}, '.', ValueKind::not_a_number},
        {{"1e999"}, '.', ValueKind::out_of_range},
        {{"-1e-999"}, '.', ValueKind::out_of_range},
        {{"0e999"}, '.', ValueKind::number},
    };
    for (const ValueCase& c : cases) {
        EXPECT_STREQ(kind_name(read_field_value(c.field, c.decimal_mark).kind), kind_name(c.kind))
            << "\"" << c.field.text << "\" with the mark " << c.decimal_mark;
    }
    const std::string digits = "1." + std::string(1200, '3');
    EXPECT_EQ(read_field_value({digits}, '.').kind, ValueKind::too_many_digits);
}

TEST(FieldValues, OnlyWordsMakeAHeader) {
    EXPECT_TRUE(is_word(read_field_value({"temperature"}, '.')));
    EXPECT_FALSE(is_word(read_field_value({"1.5"}, '.')));
    EXPECT_FALSE(is_word(read_field_value({""}, '.')));
    EXPECT_FALSE(is_word(read_field_value({"NA"}, '.')));
}

}  // namespace
}  // namespace linefit::batch
