// The short way of number conversion against the general way, on a fixed sample: wherever the
// short way settles a value it must give the bits of the general way's chain (Extended, then
// double with its range test, then Real), and convert_real, which takes either way, must
// always agree with the general way. The sample leans on the hard cases: values within a hair
// of a midpoint between two Reals, the ends of the short way's range of digits and powers,
// and data-file texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "numeric/short_decimal_to_real.h"

#include "numeric/decimal_text.h"
#include "numeric/decimal_to_real.h"
#include "numeric/number_conversion.h"
#include "support/bit_patterns.h"

namespace linefit {
namespace {

constexpr std::uint64_t SHORT_DIGITS_LIMIT = std::uint64_t{1} << 53;

// The general way alone, from the text.
NumberFailure general_way(const std::string& text, Real& result) {
    DecimalNumber number;
    if (const NumberFailure failure = read_decimal_text(text, number);
        failure != NumberFailure::none) {
        return failure;
    }
    return decimal_to_real(number, result);
}

// A number written as its digits and an exponent letter: digits * 10^exponent.
std::string written(bool negative, std::uint64_t digits, int exponent) {
    return (negative ? "-" : "") + std::to_string(digits) + "e" + std::to_string(exponent);
}

// Compares both ways on one value; returns whether the short way settled it.
class Comparison {
  public:
    bool check(bool negative, std::uint64_t digits, int exponent) {
        const std::string text = written(negative, digits, exponent);
        Real general = 0.0f;
        const NumberFailure general_failure = general_way(text, general);
        Real short_result = real_from_bits(0xDEADBEEF);
        const bool settled = short_decimal_to_real({negative, digits, exponent}, short_result);
        if (settled) {
            ++settled_;
            if (general_failure != NumberFailure::none ||
                real_bits(short_result) != real_bits(general)) {
                fail(text, "short way " + bits_hex(real_bits(short_result)), general_failure,
                     general);
            }
        } else if (real_bits(short_result) != 0xDEADBEEF) {
            fail(text, "short way declined but changed the result", general_failure, general);
        }
        compare_whole(text, general_failure, general);
        ++checked_;
        return settled;
    }

    // convert_real, whichever way it takes, against the general way.
    void compare_whole(const std::string& text, NumberFailure general_failure, Real general) {
        Real whole = 0.0f;
        const NumberFailure whole_failure = convert_real(text, whole);
        if (whole_failure != general_failure ||
            (whole_failure == NumberFailure::none && real_bits(whole) != real_bits(general))) {
            fail(text, "convert_real " + bits_hex(real_bits(whole)), general_failure, general);
        }
    }

    void expect_no_mismatch() const {
        EXPECT_EQ(mismatches_, 0) << "first mismatches:\n" << shown_;
    }
    long settled() const { return settled_; }
    long checked() const { return checked_; }

  private:
    void fail(const std::string& text, const std::string& what, NumberFailure failure,
              Real general) {
        if (++mismatches_ <= 10) {
            shown_ += text + ": " + what + ", general way " +
                      (failure == NumberFailure::none
                           ? bits_hex(real_bits(general))
                           : "failure " + std::to_string(static_cast<int>(failure))) +
                      "\n";
        }
    }

    int mismatches_ = 0;
    long settled_ = 0;
    long checked_ = 0;
    std::string shown_;
};

// Digits of 1 to 16 figures and any power the short way takes, both signs.
TEST(ConvertShortWay, AgreesWithGeneralWayOnRandomValues) {
    std::mt19937_64 rng(0x5EED'5407);
    Comparison comparison;
    for (int i = 0; i < 200'000; ++i) {
        const int figures = 1 + static_cast<int>(rng() % 16);
        std::uint64_t digits = rng() % 10'000'000'000'000'000;
        for (int f = figures; f < 16; ++f)
            digits /= 10;
        if (digits == 0) digits = 1 + rng() % 9;
        const int exponent = static_cast<int>(rng() % 45) - 22;
        comparison.check((rng() & 1) != 0, digits, exponent);
    }
    comparison.expect_no_mismatch();
    // The short way settles nearly all of these (it leaves the 16-figure digits from 2^53 up
    // to the general way); were it to decline them, this test would compare nothing.
    EXPECT_GT(comparison.settled(), comparison.checked() * 95 / 100);
}

// The edges of the short way: the largest digits it takes and the next, the extreme powers
// and the next, and zero, which it leaves to the general way.
TEST(ConvertShortWay, EdgesOfItsRange) {
    struct Case {
        std::uint64_t digits;
        int exponent;
        bool settled;
    };
    const Case cases[] = {
        {SHORT_DIGITS_LIMIT - 1, 0, true},
        {SHORT_DIGITS_LIMIT, 0, false},
        {SHORT_DIGITS_LIMIT - 1, 22, true},
        {SHORT_DIGITS_LIMIT - 1, -22, true},
        {1, 22, true},
        {1, -22, true},
        {1, 23, false},
        {1, -23, false},
        {0, 0, false},
        {999'999'999'999'999, 22, true},
        {340282346638528, 24, false},  // the largest Real's digits need 10^24
        {117549435, -46, false},       // the smallest normal Real's
        // Exactly a midpoint between two Reals (2^24 + 1, 2^24 + 3, 2^23 + 0.5, 2^23 + 1.5): a
        // tie, left to the general way.
        {16777217, 0, false},
        {16777219, 0, false},
        {83886085, -1, false},
        {83886095, -1, false},
    };
    Comparison comparison;
    for (const Case& c : cases) {
        for (const bool negative : {false, true}) {
            EXPECT_EQ(comparison.check(negative, c.digits, c.exponent), c.settled)
                << written(negative, c.digits, c.exponent);
        }
    }
    comparison.expect_no_mismatch();
}

// Values written with 6 to 16 figures nearest to a midpoint between two neighbouring Reals,
// and a few units of the last figure either side: the closest calls the short way can meet,
// where it must either decline or agree.
TEST(ConvertShortWay, AgreesNearMidpointsBetweenReals) {
    std::mt19937_64 rng(0x5EED'5408);
    Comparison comparison;
    long declined = 0;
    for (int i = 0; i < 40'000; ++i) {
        // A Real between 10^-22 and 10^30 (well inside the short way's reach for most
        // figures), and the midpoint above it, exact in a double.
        const double low = std::ldexp(1.0, -73);
        std::uint32_t bits = real_bits(static_cast<Real>(low)) +
                             static_cast<std::uint32_t>(rng() % (0x72000000u - 0x1B000000u));
        bits = std::min(bits, 0x7149F2C9u);  // 1e30
        const double lower = real_from_bits(bits);
        const double upper = real_from_bits(bits + 1);
        const double midpoint = (lower + upper) / 2;
        const int figures = 6 + static_cast<int>(rng() % 11);
        char text[64];
        std::snprintf(text, sizeof text, "%.*e", figures - 1, midpoint);
        // d.ddd...e±x into digits and a power.
        std::uint64_t digits = 0;
        const char* p = text;
        for (; *p != 'e'; ++p) {
            if (*p != '.') digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
        }
        const int exponent = std::atoi(p + 1) - (figures - 1);
        for (int step = -3; step <= 3; ++step) {
            const std::uint64_t near = digits + static_cast<std::uint64_t>(step);
            if (near == 0 || near >= SHORT_DIGITS_LIMIT) continue;
            if (!comparison.check((rng() & 1) != 0, near, exponent)) ++declined;
        }
    }
    comparison.expect_no_mismatch();
    // With 16 figures a written value can lie within a unit of a double from the midpoint,
    // which the short way must decline: the sample reaches that close.
    EXPECT_GT(declined, 0);
}

// Texts as data files hold them, through convert_real against the general way.
TEST(ConvertShortWay, DataFileTextsAgreeWithGeneralWay) {
    std::mt19937_64 rng(0x5EED'5409);
    Comparison comparison;
    const char* const forms[] = {"%.*f", "%.*e", "%.*E", "%.*g"};
    for (int i = 0; i < 100'000; ++i) {
        const double magnitude = std::pow(10.0, static_cast<double>(rng() % 24) - 8.0);
        const double value = magnitude * static_cast<double>(rng() % 1'000'000) / 1e5;
        const int places = static_cast<int>(rng() % 9);
        char text[80];
        std::snprintf(text, sizeof text, forms[rng() % 4], places, (rng() & 1) ? -value : value);
        Real general = 0.0f;
        const NumberFailure failure = general_way(text, general);
        comparison.compare_whole(text, failure, general);
    }
    comparison.expect_no_mismatch();
}

}  // namespace
}  // namespace linefit
