// The usual number read where it stands against convert_real on the same text: wherever the
// walk reads a text to a separator it must give convert_real's bits, and where it declines it
// must leave the result alone. The sample leans on the hard cases: midpoints between Reals
// (the short way's own edge), 18 and 19 digits, the ends of the short way's powers, zeros,
// subnormal and overflowing values, every exponent form and texts that are not numbers.
#include "numeric/usual_number.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include "numeric/number_conversion.h"
#include "support/bit_patterns.h"

namespace linefit {
namespace {

constexpr std::uint32_t UNTOUCHED = 0xDEADBEEF;
constexpr std::string_view SEPARATORS = " \t,/\r\n";

// Reads `text` followed by each separator; returns whether the walk read it to the separator.
// Where it did, convert_real must read the text to the same bits; where it declined, its
// result is as it was.
bool check_walk(const std::string& text) {
    bool taken = false;
    for (const char separator : SEPARATORS) {
        const std::string line = text + separator;
        const auto* const from = reinterpret_cast<const unsigned char*>(line.data());
        Real walked = real_from_bits(UNTOUCHED);
        const auto ends_value = [](unsigned char c) {
            return SEPARATORS.find(static_cast<char>(c)) != std::string_view::npos;
        };
        const unsigned char* const stop =
            read_usual_number(from, from + line.size(), ends_value, walked);
        if (stop == nullptr) {
            EXPECT_EQ(real_bits(walked), UNTOUCHED) << '"' << text << '"';
            continue;
        }
        EXPECT_EQ(static_cast<std::size_t>(stop - from), text.size()) << '"' << text << '"';
        Real converted = real_from_bits(UNTOUCHED);
        EXPECT_EQ(convert_real(text, converted), NumberFailure::none) << '"' << text << '"';
        EXPECT_EQ(bits_hex(real_bits(walked)), bits_hex(real_bits(converted)))
            << '"' << text << '"';
        taken = true;
    }
    return taken;
}

TEST(UsualNumber, ReadsAsConversionDoes) {
    const struct {
        const char* text;
        bool taken;  // read by the walk, to its end
    } cases[] = {
        // The shapes of a data file's numbers, every exponent form.
        {"-2.10533932", true},
        {"58.410756", true},
        {"+.5", true},
        {"5.", true},
        {"1.35922101D+02", true},
        {"8.35281233E-1", true},
        {"2.6322202e0", true},
        {"9.94923066d1", true},
        {"1.5+3", true},
        {"1.5-3", true},
        // Ties and midpoints between Reals: exact midpoints go to the general way.
        {"16777217", false},
        {"16777219", false},
        {"16777217.000001", true},
        {"8388608.5", false},
        {"0.100000001490116119384765625", false},
        // Digits: 18 are taken, 19 and more and leading zeros beyond 18 are not.
        {"123456789012345678", false},  // 2^53 and over: the short way declines
        {"9007199254740991", true},
        {"9007199254740993", false},
        {"1234567890123456789", false},
        {"0.00000000000000001", true},
        {"0.000000000000000001", false},
        // The short way's powers and beyond: the range bound, subnormals, overflow.
        {"1e22", true},
        {"1e23", false},
        {"1e-22", true},
        {"1e-23", false},
        {"3.4028235e38", false},
        {"3.5e38", false},
        {"1e-45", false},
        {"1.4e-45", false},
        {"1e0001", true},
        {"1e00001", false},
        // Zeros and signs alone are left to conversion.
        {"0", false},
        {"-0.0", false},
        {"-0", false},
        {"-", false},
        {".", false},
        // Not numbers.
        {"1.5.5", false},
        {"12x", false},
        {"1.5e", false},
        {"1.5e+", false},
        {"1e5x", false},
        {"..5", false},
        {"1q5", false},
        {"1.5ee5", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check_walk(c.text), c.taken) << '"' << c.text << '"';
}

// Texts near every kind of edge, at random: values within a hair of a midpoint between two
// Reals written with 6 to 19 figures, random digit strings with a point anywhere and an
// exponent of any form, some of them spoiled by a stray character.
TEST(UsualNumber, RandomTextsReadAsConversionDoes) {
    std::mt19937_64 random(20261217);
    int taken = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        if (i % 2 == 0) {
            const auto bits = static_cast<std::uint32_t>(random() % 0x7F000000u) + 0x00800000u;
            const double lower = static_cast<double>(real_from_bits(bits));
            const double upper = static_cast<double>(real_from_bits(bits + 1));
            const int figures = 6 + static_cast<int>(random() % 14);
            char written[64];
            std::snprintf(written, sizeof written, "%.*e", figures - 1, (lower + upper) / 2);
            text = written;
        } else {
            if (random() % 3 == 0) text += random() % 2 ? '-' : '+';
            const int digits = 1 + static_cast<int>(random() % 20);
            const int point = static_cast<int>(random() % (digits + 2));
            for (int d = 0; d < digits; ++d) {
                if (d == point) text += '.';
                text += static_cast<char>('0' + random() % 10);
            }
            if (random() % 2 == 0) {
                const char* const markers[] = {"e", "E", "d", "D", "e+", "E-", "D-", "+", "-"};
                text += markers[random() % 9];
                text += std::to_string(random() % (random() % 2 ? 30 : 100000));
            }
        }
        if (random() % 8 == 0)
            text.insert(random() % (text.size() + 1), 1, "x.e+-0Q"[random() % 7]);
        taken += check_walk(text) ? 1 : 0;
    }
    EXPECT_GT(taken, 50000);  // the sample reaches the walk's usual case
}

}  // namespace
}  // namespace linefit
