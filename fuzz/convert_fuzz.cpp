// Fuzz target: number conversion takes any bytes and returns a finite value or one of its
// three failures. Beyond that, the result must not depend on a sign written in front (other
// than by its own sign bit), nor on the case of the exponent letter, and a converted value
// must lie within one unit in the last place of the correctly rounded Real of the same
// decimal number (strtod is only the reference here, never the program's own conversion),
// and the short way that convert_real takes for the usual texts must give the general way's
// bits exactly, both through convert_real and asked directly. A short text, whose digits are
// taken without counting them, must read as the same text with zeros in front, whose digits
// are counted one by one. The scanner's walk, reading the text where it stands before a
// blank, must give convert_real's bits wherever it reads the text to the blank.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "numeric/decimal_text.h"
#include "numeric/decimal_to_real.h"
#include "numeric/number_conversion.h"
#include "numeric/short_decimal_to_real.h"
#include "numeric/usual_number.h"
#include "support/counted_digits.h"

namespace {

using linefit::NumberFailure;
using linefit::Real;

constexpr std::uint32_t SIGN_BIT = 0x80000000u;

bool is_finite(Real value) {
    return (linefit::real_bits(value) & 0x7F800000u) != 0x7F800000u;
}

bool is_documented(NumberFailure failure) {
    return failure == NumberFailure::none || failure == NumberFailure::malformed_mantissa ||
           failure == NumberFailure::invalid_number || failure == NumberFailure::real_overflow;
}

// The same text with a sign written in front: a positive result stays as it is with "+" and
// changes its sign bit alone with "-" (a zero may come out either way: an all-zero number is
// +0 whatever its sign, an underflow keeps it).
void check_sign_symmetry(std::string_view text, NumberFailure failure, Real value) {
    if (text.empty() || text[0] == '+' || text[0] == '-') return;
    if (text.size() + 1 > linefit::MAX_NUMBER_TEXT) return;
    std::array<char, linefit::MAX_NUMBER_TEXT> signed_text{};
    text.copy(signed_text.data() + 1, text.size());
    for (const char sign : {'+', '-'}) {
        signed_text[0] = sign;
        Real signed_value = 0.0f;
        const NumberFailure signed_failure =
            linefit::convert_real({signed_text.data(), text.size() + 1}, signed_value);
        if (signed_failure != failure) std::abort();
        if (failure != NumberFailure::none) continue;
        const std::uint32_t bits = linefit::real_bits(value);
        const std::uint32_t signed_bits = linefit::real_bits(signed_value);
        if (sign == '+' && signed_bits != bits) std::abort();
        if (sign == '-' && (signed_bits & ~SIGN_BIT) != (bits & ~SIGN_BIT)) std::abort();
        if (sign == '-' && (bits & ~SIGN_BIT) != 0 && signed_bits != (bits ^ SIGN_BIT)) {
            std::abort();
        }
    }
}

// Exponent letters are taken without regard to case, and E and D mean the same.
void check_exponent_letters(std::string_view text, NumberFailure failure, Real value) {
    std::array<char, 256> other{};
    if (text.size() > other.size()) return;
    bool changed = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // e becomes D, E becomes d, d becomes E and D becomes e.
        char c = text[i];
        if (c == 'e')
            c = 'D';
        else if (c == 'E')
            c = 'd';
        else if (c == 'd')
            c = 'E';
        else if (c == 'D')
            c = 'e';
        changed = changed || c != text[i];
        other[i] = c;
    }
    if (!changed) return;
    Real other_value = 0.0f;
    const NumberFailure other_failure =
        linefit::convert_real({other.data(), text.size()}, other_value);
    if (other_failure != failure) std::abort();
    if (failure == NumberFailure::none &&
        linefit::real_bits(other_value) != linefit::real_bits(value)) {
        std::abort();
    }
}

// A text that converted: the same number in the form strtod reads, or false when the mantissa
// has no digit (then the value is zero by definition, which needs no reference).
bool reference_form(std::string_view text, std::array<char, 128>& form) {
    std::size_t in = 0;
    std::size_t out = 0;
    if (in < text.size() && (text[in] == '+' || text[in] == '-')) form[out++] = text[in++];
    bool digit = false;
    for (; in < text.size() && ((text[in] >= '0' && text[in] <= '9') || text[in] == '.'); ++in) {
        digit = digit || text[in] != '.';
        form[out++] = text[in];
    }
    if (!digit) return false;
    if (in < text.size()) {
        form[out++] = 'e';
        if (text[in] != '+' && text[in] != '-') ++in;  // the letter itself
        for (; in < text.size(); ++in)
            form[out++] = text[in];
    }
    form[out] = '\0';
    return true;
}

void check_against_reference(std::string_view text, NumberFailure failure, Real value) {
    if (failure != NumberFailure::none && failure != NumberFailure::real_overflow) return;
    std::array<char, 128> form{};
    if (!reference_form(text, form)) {
        if (failure != NumberFailure::none || (linefit::real_bits(value) & ~SIGN_BIT) != 0) {
            std::abort();
        }
        return;
    }
    const double exact = std::strtod(form.data(), nullptr);
    const double magnitude = exact < 0 ? -exact : exact;
    // The range ends a hair above the largest Real; beyond a few units of a double from that
    // bound both answers are plain.
    constexpr double LARGEST_REAL = 3.4028234663852886e38;
    if (failure == NumberFailure::real_overflow) {
        if (magnitude < LARGEST_REAL * (1 - 1e-15)) std::abort();
        return;
    }
    if (magnitude > LARGEST_REAL * (1 + 1e-15)) std::abort();
    const auto expected = static_cast<Real>(exact);
    const std::uint32_t bits = linefit::real_bits(value);
    const std::uint32_t expected_bits = linefit::real_bits(expected);
    if ((bits & ~SIGN_BIT) == 0 && (expected_bits & ~SIGN_BIT) <= 1) return;
    if ((expected_bits & ~SIGN_BIT) == 0 && (bits & ~SIGN_BIT) <= 1) return;
    if ((bits ^ expected_bits) & SIGN_BIT) std::abort();
    const std::uint32_t distance =
        bits > expected_bits ? bits - expected_bits : expected_bits - bits;
    if (distance > 1) std::abort();
}

// The general way alone: the written form read into M and k, then the Extended chain.
NumberFailure general_way(std::string_view text, Real& value) {
    linefit::DecimalNumber number;
    if (const NumberFailure failure = linefit::read_decimal_text(text, number);
        failure != NumberFailure::none) {
        return failure;
    }
    return linefit::decimal_to_real(number, value);
}

// convert_real takes the short way wherever that settles the value: it must give what the
// general way alone gives, failure and bits.
void check_against_general_way(std::string_view text, NumberFailure failure, Real value) {
    Real general = 0.0f;
    const NumberFailure general_failure = general_way(text, general);
    if (general_failure != failure) std::abort();
    if (failure == NumberFailure::none &&
        linefit::real_bits(general) != linefit::real_bits(value)) {
        std::abort();
    }
}

// The short way asked directly, for digits and a power of ten taken from the input's first
// ten bytes, against the general way on the same number written out.
void check_short_way_directly(const std::uint8_t* data, std::size_t size) {
    if (size < 10) return;
    std::uint64_t digits = 0;
    for (std::size_t i = 0; i < 8; ++i)
        digits = (digits << 8) | data[i];
    digits >>= data[8] % 64;  // small digits as often as large ones
    const int exponent = static_cast<int>(data[9] % 51) - 25;
    const bool negative = (data[8] & 0x80) != 0;
    Real short_value = 0.0f;
    if (!linefit::short_decimal_to_real({negative, digits, exponent}, short_value)) return;
    std::array<char, 48> text{};
    const int length = std::snprintf(text.data(), text.size(), "%s%llue%d", negative ? "-" : "",
                                     static_cast<unsigned long long>(digits), exponent);
    Real general = 0.0f;
    if (general_way({text.data(), static_cast<std::size_t>(length)}, general) !=
        NumberFailure::none)
        std::abort();
    if (linefit::real_bits(general) != linefit::real_bits(short_value)) std::abort();
}

// A text of up to 18 characters takes its digits without counting them; the same text with
// zeros in front goes the counted way, one digit at a time, and must give the same decimal
// number.
void check_uncounted_digits(std::string_view text) {
    if (text.size() > linefit::SIGNIFICANT_DIGITS) return;
    linefit::DecimalNumber fast;
    linefit::DecimalNumber counted;
    const NumberFailure fast_failure = linefit::read_decimal_text(text, fast);
    const NumberFailure counted_failure = linefit::test::read_counted(text, counted);
    if (!linefit::test::same_reading(fast_failure, fast, counted_failure, counted)) std::abort();
}

// The text followed by a blank, read where it stands: where the walk reads a number up to a
// character that ends a value (the blank or one in the text), it must give convert_real's
// bits for the text before it; where it declines it must leave its result alone.
void check_walk(std::string_view text) {
    std::array<unsigned char, linefit::MAX_NUMBER_TEXT + 1> line{};
    if (text.size() > linefit::MAX_NUMBER_TEXT) return;
    text.copy(reinterpret_cast<char*>(line.data()), text.size());
    line[text.size()] = ' ';
    Real walked = linefit::real_from_bits(0xDEADBEEF);
    const auto ends_value = [](unsigned char c) {
        return std::string_view(" \t,/\r\n").find(static_cast<char>(c)) != std::string_view::npos;
    };
    const unsigned char* const stop =
        linefit::read_usual_number(line.data(), line.data() + text.size() + 1, ends_value, walked);
    if (stop == nullptr) {
        if (linefit::real_bits(walked) != 0xDEADBEEF) std::abort();
        return;
    }
    Real converted = 0.0f;
    const auto length = static_cast<std::size_t>(stop - line.data());
    if (linefit::convert_real(text.substr(0, length), converted) != NumberFailure::none) {
        std::abort();
    }
    if (linefit::real_bits(walked) != linefit::real_bits(converted)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Real value = 0.0f;
    const NumberFailure failure = linefit::convert_real(text, value);
    if (!is_documented(failure)) std::abort();
    if (failure == NumberFailure::none && !is_finite(value)) std::abort();
    check_sign_symmetry(text, failure, value);
    check_exponent_letters(text, failure, value);
    check_against_reference(text, failure, value);
    check_against_general_way(text, failure, value);
    check_short_way_directly(data, size);
    check_uncounted_digits(text);
    check_walk(text);
    return 0;
}
