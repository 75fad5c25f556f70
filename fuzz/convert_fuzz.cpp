// Fuzz target: number conversion takes any bytes and returns a finite value or one of its
// three failures.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "io/number_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace linefit;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Real value = 0.0f;
    const IoFailure failure = convert_real(text, value);
    switch (failure) {
        case IoFailure::none:
            if ((real_bits(value) & 0x7F800000u) == 0x7F800000u) std::abort();
            break;
        case IoFailure::malformed_mantissa:
        case IoFailure::invalid_number:
        case IoFailure::real_overflow:
            break;
        default:
            std::abort();
    }
    return 0;
}
