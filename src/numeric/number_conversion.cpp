// Number conversion: both stages, the short way first.
#include "numeric/number_conversion.h"

#include "numeric/decimal_text.h"
#include "numeric/decimal_to_real.h"
#include "numeric/short_decimal_to_real.h"

namespace linefit {

// Flattened: both stages and the short way inline in one function, the general way a call.
[[gnu::flatten]] NumberFailure convert_real(std::string_view text, Real& result) {
    DecimalNumber number;
    if (const NumberFailure failure = read_decimal_text(text, number);
        failure != NumberFailure::none) {
        return failure;
    }
    if (short_decimal_to_real(number, result)) return NumberFailure::none;
    return decimal_to_real(number, result);
}

}  // namespace linefit
