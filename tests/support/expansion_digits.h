// The digits of an exact decimal expansion as one text, for the tests that compare them whole;
// the program itself takes them one place at a time.
#pragma once

#include <cstddef>
#include <string_view>

#include "numeric/decimal_expansion.h"

namespace linefit::test {

inline std::string_view digit_view(const DecimalDigits& d) {
    return {d.digits.data(), static_cast<std::size_t>(d.digit_count)};
}

}  // namespace linefit::test
