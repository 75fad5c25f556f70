// NumberFailure: why a number text gives no Real. The reader of the text fails on its form,
// the conversion to a Real on its range; the runtime reports each under its own number.
#pragma once

#include <cstdint>

namespace linefit {

enum class [[nodiscard]] NumberFailure : std::uint8_t{
    none,
    malformed_mantissa,  // a second decimal point before any digit
    invalid_number,      // characters that do not form a number, or a text over 100 long
    real_overflow,       // a magnitude beyond the range bound
};

}  // namespace linefit
