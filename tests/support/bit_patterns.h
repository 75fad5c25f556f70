// Values written as their bit patterns, the way tests state and show them: a Real as eight hex
// digits, a double as sixteen, an Extended as four hex digits of sign and exponent, a colon,
// then the sixteen of the significand.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "numeric/extended.h"

namespace linefit {

inline Extended extended_from_bits(std::uint16_t sign_exponent, std::uint64_t significand) {
    return {(sign_exponent & 0x8000) != 0, static_cast<std::uint16_t>(sign_exponent & 0x7FFF),
            significand};
}

inline std::string extended_hex(const Extended& x) {
    char text[40];
    std::snprintf(text, sizeof text, "%04X:%016llX",
                  static_cast<unsigned>((x.negative ? 0x8000 : 0) | x.exponent),
                  static_cast<unsigned long long>(x.significand));
    return text;
}

// How GoogleTest shows an Extended in a failure message.
inline void PrintTo(const Extended& x, std::ostream* out) {
    *out << extended_hex(x);
}

inline std::string bits_hex(std::uint32_t bits) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(bits));
    return text;
}

inline std::string real_hex(Real x) {
    return bits_hex(real_bits(x));
}

inline std::string double_hex(double x) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(double_bits(x)));
    return text;
}

}  // namespace linefit
