// Names for the cases of parameterised tests, in the test names and wherever GoogleTest shows
// a case. GoogleTest takes only letters, digits and underscores in a name, and a name must not
// change from one build to the next, so cases are named after a name field or spelled from the
// values that make them.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>

namespace linefit::test {

// A case that has a name: a function name_of(case), declared beside the case's struct, spells
// it from the case's values, or the case has a name field.
template <typename Case>
concept NamedCase = requires(const Case& c) {
    name_of(c);
}
|| requires(const Case& c) {
    std::string_view(c.name);
};

// A case's name: the one name_of spells, or else its name field.
template <NamedCase Case>
std::string case_label(const Case& c) {
    if constexpr (requires { name_of(c); }) {
        return name_of(c);
    } else {
        return std::string(c.name);
    }
}

// Names each case of an INSTANTIATE_TEST_SUITE_P by its case_label.
struct CaseName {
    template <typename Info>
    std::string operator()(const Info& param_info) const {
        return case_label(param_info.param);
    }
};
inline constexpr CaseName case_name{};

// How GoogleTest shows a case, in a failure and in the list of tests: by its case_label, not
// as the bytes of its struct. A test file takes it with `using test::PrintTo;` beside its
// cases, where GoogleTest looks for a PrintTo for them.
template <typename Case>
requires NamedCase<Case>
void PrintTo(const Case& c, std::ostream* os) {
    *os << case_label(c);
}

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
