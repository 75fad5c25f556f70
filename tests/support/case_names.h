// Names for the cases of parameterised tests. GoogleTest takes only letters, digits and
// underscores in a name, and a name must not change from one build to the next, so cases are
// named after a name field or spelled from the values that make them.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace linefit::test {

// Names each case after its name field.
struct CaseName {
    template <typename Info>
    std::string operator()(const Info& param_info) const {
        return std::string(param_info.param.name);
    }
};
inline constexpr CaseName case_name{};

// Names each case by a function name_of(case), declared beside the case's struct, that spells
// the name from the case's values.
struct NameOfCase {
    template <typename Info>
    std::string operator()(const Info& param_info) const {
        return name_of(param_info.param);
    }
};
inline constexpr NameOfCase name_of_case{};

namespace case_name_detail {

inline bool is_letter_or_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

inline std::string word_for(char c) {
    switch (c) {
        case '.':
            return "point";
        case '-':
            return "minus";
        case '+':
            return "plus";
        case ' ':
            return "blank";
        case ',':
            return "comma";
        case '\t':
            return "tab";
        case '\0':
            return "nul";
        case '(':
            return "open";
        case ')':
            return "close";
        case '/':
            return "slash";
        case '?':
            return "question";
        case '*':
            return "star";
        default: {
            char text[8];
            std::snprintf(text, sizeof text, "byte%02X", static_cast<unsigned>(c) & 0xFFu);
            return text;
        }
    }
}

}  // namespace case_name_detail

// A name spelled from a text: its letters and digits stay, every other character becomes a
// word between underscores, so "-1.5e3" gives "minus_1_point_5e3". An empty text is "empty".
inline std::string name_from_text(std::string_view text) {
    if (text.empty()) return "empty";
    std::string name;
    bool after_word = false;
    for (const char c : text) {
        if (case_name_detail::is_letter_or_digit(c)) {
            if (after_word) name += '_';
            name += c;
            after_word = false;
        } else {
            if (!name.empty()) name += '_';
            name += case_name_detail::word_for(c);
            after_word = true;
        }
    }
    return name;
}

// A name spelled from an integer: "minus_5" for -5.
inline std::string name_from_integer(long long value) {
    return name_from_text(std::to_string(value));
}

}  // namespace linefit::test
