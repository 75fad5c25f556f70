// The repeat count of a list-directed value, the characters before its "*": decimal digits,
// or a base and digits of that base. How many times the value counts; whether that is 0, and
// what a count means while another is pending, is the scanner's (list_read.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/vocabulary/io_failure.h"

namespace linefit {

// The repeat count written before a "*": an optional sign, then decimal digits, or an
// optional decimal base (empty or 0: 16), "#" and digits of that base. The count is the low
// 16 bits of the value. Fails with invalid_integer, repeated_base_mark, invalid_base or
// integer_overflow at the character that shows the fault; a count of 0 is not its concern.
IoFailure read_repeat_count(std::string_view text, std::uint16_t& count);

}  // namespace linefit
