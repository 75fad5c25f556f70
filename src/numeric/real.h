// Real and Integer: the program's single-precision value and 32-bit integer, with the
// bit-level helpers that tests and the numeric code use to build and inspect values.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

namespace linefit {

using Real = float;
using Integer = std::int32_t;

static_assert(std::numeric_limits<Real>::is_iec559 && sizeof(Real) == 4,
              "Real must be IEEE-754 binary32");
static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8,
              "double must be IEEE-754 binary64");

inline std::uint32_t real_bits(Real x) {
    return std::bit_cast<std::uint32_t>(x);
}
// A Real made from its bits keeps them, a signalling NaN too, on every machine. The 32-bit x86
// calling convention returns a float in an x87 register, and loading a signalling NaN there
// quiets it (7F800001 comes back 7FC00001); so this is never a call of its own, at any
// optimisation level: it is always inlined, and uses the builtin because std::bit_cast is
// itself a call when nothing is optimised. Everything else that returns a Real returns one
// made by arithmetic or by a narrowing store, which is never a signalling NaN.
[[gnu::always_inline]] inline Real real_from_bits(std::uint32_t bits) {
    return __builtin_bit_cast(Real, bits);
}
inline std::uint64_t double_bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}
inline double double_from_bits(std::uint64_t bits) {
    return std::bit_cast<double>(bits);
}

}  // namespace linefit
