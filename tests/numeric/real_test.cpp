// A Real made from its bits keeps every one of them, on every machine the tests run on: on
// 32-bit x86 a float returned from a call passes through an x87 register, which quiets a
// signalling NaN, so this is where that shows first.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "numeric/real.h"
#include "support/bit_patterns.h"

namespace linefit {
namespace {

// A Real that went through memory and back, the way the program's arrays and items hold them.
[[gnu::noinline]] void copy_through_memory(const Real& from, Real& to) {
    to = from;
}

TEST(RealBits, SurviveMakingAndCopying) {
    constexpr std::array<std::uint32_t, 9> PATTERNS{
        0x7F800001,  // the smallest signalling NaN
        0xFF800001,  // and its negative
        0x7FBFFFFF,  // the largest signalling NaN
        0x7FA00000,  // a signalling NaN with one payload bit
        0x7FC00001,  // a quiet NaN with a payload
        0x00000001,  // the smallest subnormal
        0x807FFFFF,  // the largest negative subnormal
        0x80000000,  // negative zero
        0x7F800000,  // infinity
    };
    for (const std::uint32_t bits : PATTERNS) {
        const Real made = real_from_bits(bits);
        EXPECT_EQ(bits_hex(real_bits(made)), bits_hex(bits));
        Real copied = 0;
        copy_through_memory(made, copied);
        EXPECT_EQ(bits_hex(real_bits(copied)), bits_hex(bits));
    }
}

}  // namespace
}  // namespace linefit
