// The printer against an independent exact reference on a fixed sample of bit patterns:
// every binade's edges, the Reals around every power of ten and a random sample of the rest.
// The whole pattern space is the exhaustive tool's.
#include "runtime/values/printed_forms.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "numeric/math_fault.h"
#include "support/bit_patterns.h"
#include "support/expansion_digits.h"
#include "support/print_reference.h"

namespace linefit {
namespace {

void expect_same_as_reference(std::uint32_t bits, int& failures) {
    const test::ReferencePrint want = test::reference_print(bits);
    const Real x = real_from_bits(bits);
    if (want.fault) {
        EXPECT_THROW((void)real_list_text(x), MathFaultError) << bits_hex(bits);
        return;
    }
    const FieldText got = real_list_text(x);
    const DecimalDigits d = decimal_digits(x);
    const std::string_view got_digits = d.finite ? test::digit_view(d) : d.special;
    if (got.view() != want.text_view() || got_digits != want.digit_view() ||
        d.exponent != want.exponent) {
        if (++failures <= 10) {
            ADD_FAILURE() << bits_hex(bits) << ": got " << got.view() << " (" << got_digits << " E "
                          << d.exponent << "), want " << want.text_view() << " ("
                          << want.digit_view() << " E " << want.exponent << ")";
        }
    }
}

TEST(PrintSample, AgreesWithExactReference) {
    std::vector<std::uint32_t> patterns;
    // Every power of two and the edges of every binade, both signs.
    for (std::uint32_t sign : {0u, 0x80000000u}) {
        for (std::uint32_t biased = 0; biased <= 0xFF; ++biased) {
            for (std::uint32_t fraction :
                 {0u, 1u, 2u, 0x3FFFFFu, 0x400000u, 0x400001u, 0x7FFFFEu, 0x7FFFFFu}) {
                patterns.push_back(sign | (biased << 23) | fraction);
            }
        }
    }
    // The Reals around every power of ten, where the expansion carries and the form changes.
    for (int k = -45; k <= 38; ++k) {
        char text[16];
        std::snprintf(text, sizeof text, "1e%d", k);
        const std::uint32_t nearest = real_bits(std::strtof(text, nullptr));
        for (std::uint32_t step = 0; step <= 4; ++step) {
            patterns.push_back(nearest + step);
            if (nearest >= step) patterns.push_back(nearest - step);
        }
    }
    // And a fixed random sample of the whole pattern space.
    std::mt19937 generator(20261216u);
    for (int i = 0; i < 300000; ++i)
        patterns.push_back(static_cast<std::uint32_t>(generator()));

    int failures = 0;
    for (std::uint32_t bits : patterns)
        expect_same_as_reference(bits, failures);
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace linefit
