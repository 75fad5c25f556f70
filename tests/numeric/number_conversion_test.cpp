// Number conversion: the written forms, M and k, the documented edge values, the reference
// cases, agreement with correct rounding away from halfway points, and arbitrary bytes.
#include "numeric/number_conversion.h"

#include "numeric/decimal_text.h"
#include "numeric/decimal_to_real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "support/bit_patterns.h"
#include "support/case_names.h"
#include "support/counted_digits.h"
#include "support/json_lines.h"

namespace linefit {
namespace {

using test::PrintTo;

constexpr std::uint32_t NO_BITS = 0xDEADBEEF;  // stands in the result to show it untouched

// What one text gives: the failure, and the bits of the result (NO_BITS when untouched).
struct Outcome {
    NumberFailure failure;
    std::uint32_t bits;
};

Outcome convert(std::string_view text) {
    Real result = real_from_bits(NO_BITS);
    const NumberFailure failure = convert_real(text, result);
    return {failure, real_bits(result)};
}

// ---------------------------------------------------------------------------------------
// The written form, read into M and k.

struct FormCase {
    std::string text;
    NumberFailure failure;
    bool negative;
    std::uint64_t significand;
    int exponent;
};

std::string name_of(const FormCase& c) {
    return test::name_from_text(c.text);
}

class WrittenForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(WrittenForm, GivesSignificandAndExponent) {
    const FormCase& c = GetParam();
    DecimalNumber written{true, 77, 77};
    const NumberFailure failure = read_decimal_text(c.text, written);
    ASSERT_EQ(failure, c.failure) << "text " << c.text;
    if (failure != NumberFailure::none) return;
    const ScaledDecimal number = scale_decimal(written);
    EXPECT_EQ(number.negative, c.negative) << "text " << c.text;
    EXPECT_EQ(number.significand, c.significand) << "text " << c.text;
    EXPECT_EQ(number.exponent, c.exponent) << "text " << c.text;
}

constexpr std::uint64_t ONE = 100000000000000000;  // 1 padded to 18 digits
constexpr NumberFailure OK = NumberFailure::none;

INSTANTIATE_TEST_SUITE_P(
    Mantissa, WrittenForm,
    ::testing::Values(
        FormCase{"1", OK, false, ONE, -17}, FormCase{"-1", OK, true, ONE, -17},
        FormCase{"+1", OK, false, ONE, -17}, FormCase{"15", OK, false, 15 * ONE / 10, -16},
        FormCase{"1.5", OK, false, 15 * ONE / 10, -17}, FormCase{".5", OK, false, 5 * ONE, -18},
        FormCase{"5.", OK, false, 5 * ONE, -17}, FormCase{"0.005", OK, false, 5 * ONE, -20},
        FormCase{"000123", OK, false, 123 * ONE / 100, -15},
        FormCase{"0001.000", OK, false, ONE, -17},
        // 18 significant digits are taken; later ones are zeros, counted before the point.
        FormCase{"123456789012345678", OK, false, 123456789012345678, 0},
        FormCase{"1234567890123456789", OK, false, 123456789012345678, 1},
        FormCase{"12345678901234567891234", OK, false, 123456789012345678, 5},
        FormCase{"1.2345678901234567891234", OK, false, 123456789012345678, -17},
        FormCase{"0.000123456789012345678999", OK, false, 123456789012345678, -21},
        FormCase{"1234567890123456789.99", OK, false, 123456789012345678, 1}),
    test::case_name);

INSTANTIATE_TEST_SUITE_P(
    Exponent, WrittenForm,
    ::testing::Values(
        FormCase{"1e3", OK, false, ONE, -14}, FormCase{"1E3", OK, false, ONE, -14},
        FormCase{"1d3", OK, false, ONE, -14}, FormCase{"1D+3", OK, false, ONE, -14},
        FormCase{"1e-3", OK, false, ONE, -20}, FormCase{"1+3", OK, false, ONE, -14},
        FormCase{"1-3", OK, false, ONE, -20}, FormCase{"-2-1", OK, true, 2 * ONE, -18},
        FormCase{"1.5+3", OK, false, 15 * ONE / 10, -14}, FormCase{"1e0003", OK, false, ONE, -14},
        // k is held to -346..314 however far the exponent goes; its digits saturate.
        FormCase{"1e331", OK, false, ONE, 314}, FormCase{"1e332", OK, false, ONE, 314},
        FormCase{"1e-329", OK, false, ONE, -346}, FormCase{"1e-330", OK, false, ONE, -346},
        FormCase{"1e4294967297", OK, false, ONE, 314},
        FormCase{"1e-4294967342", OK, false, ONE, -346},
        FormCase{"1e99999999999999999999999999999999999", OK, false, ONE, 314}),
    test::case_name);

// No significant digit: +0 whatever the sign or exponent.
INSTANTIATE_TEST_SUITE_P(
    NoDigits, WrittenForm,
    ::testing::Values(FormCase{"-", OK, false, 0, 0}, FormCase{"+", OK, false, 0, 0},
                      FormCase{".", OK, false, 0, 0}, FormCase{"-.", OK, false, 0, 0},
                      FormCase{"E5", OK, false, 0, 0}, FormCase{"-e-5", OK, false, 0, 0},
                      FormCase{"+-2", OK, false, 0, 0}, FormCase{"-0", OK, false, 0, 0},
                      FormCase{"-0.0e7", OK, false, 0, 0}, FormCase{"0+5", OK, false, 0, 0},
                      FormCase{"0e99999999999999999999", OK, false, 0, 0}),
    test::case_name);

INSTANTIATE_TEST_SUITE_P(Malformed, WrittenForm,
                         ::testing::Values(
                             // A second point before any digit, and only then.
                             FormCase{"..5", NumberFailure::malformed_mantissa, false, 0, 0},
                             FormCase{"-..", NumberFailure::malformed_mantissa, false, 0, 0},
                             FormCase{"..x", NumberFailure::malformed_mantissa, false, 0, 0},
                             FormCase{"5..", NumberFailure::invalid_number, false, 0, 0},
                             FormCase{"0..5", NumberFailure::invalid_number, false, 0, 0},
                             FormCase{"1.2.3", NumberFailure::invalid_number, false, 0, 0},
                             // An exponent letter or sign without digits.
                             FormCase{"1.5E", NumberFailure::invalid_number, false, 0, 0},
                             FormCase{"E", NumberFailure::invalid_number, false, 0, 0},
                             FormCase{"1e+", NumberFailure::invalid_number, false, 0, 0},
                             FormCase{"79+", NumberFailure::invalid_number, false, 0, 0},
                             FormCase{"++", NumberFailure::invalid_number, false, 0, 0},
                             FormCase{".-", NumberFailure::invalid_number, false, 0, 0},
                             FormCase{"1e+-1", NumberFailure::invalid_number, false, 0, 0},
                             // Left over after the longest well-formed beginning.
                             FormCase{"2.5x", NumberFailure::invalid_number, false, 0, 0},
                             FormCase{"1e5.", NumberFailure::invalid_number, false, 0, 0},
                             FormCase{"1e5e2", NumberFailure::invalid_number, false, 0, 0},
                             FormCase{"1.5+3+1", NumberFailure::invalid_number, false, 0, 0},
                             FormCase{"1DE1", NumberFailure::invalid_number, false, 0, 0},
                             FormCase{"1f", NumberFailure::invalid_number, false, 0, 0},
                             FormCase{" 1", NumberFailure::invalid_number, false, 0, 0},
                             FormCase{"1 ", NumberFailure::invalid_number, false, 0, 0},
                             FormCase{"1,5", NumberFailure::invalid_number, false, 0, 0},
                             FormCase{std::string("1\0", 2), NumberFailure::invalid_number, false,
                                      0, 0},
                             FormCase{"\xB9", NumberFailure::invalid_number, false, 0, 0}),
                         test::case_name);

// The length rule comes first: 100 characters are read, 101 fail whatever they hold.
TEST(WrittenForm, LengthLimitIsOneHundredCharacters) {
    DecimalNumber number;
    EXPECT_EQ(read_decimal_text(std::string(99, '0') + "1", number), NumberFailure::none);
    EXPECT_EQ(scale_decimal(number).significand, ONE);
    EXPECT_EQ(read_decimal_text(std::string(100, '0') + "1", number),
              NumberFailure::invalid_number);
    EXPECT_EQ(read_decimal_text(".." + std::string(99, '5'), number),
              NumberFailure::invalid_number);
}

// A text of up to 18 characters takes its digits without counting them, four at a time where
// four are there, and reads as the same text with zeros in front, whose digits are counted one
// by one: runs of 0 to 17 digits on either side of the point, at every offset from the text's
// start, ended by the text's end or by a character that borders the digits in code (':' after
// '9', '/' before '0') or that carries when 6 is added to it (0xFA to 0xFF), with a sign, an
// exponent or neither.
TEST(WrittenForm, UncountedDigitsReadAsCounted) {
    std::mt19937_64 rng(1808);
    const auto digit_run = [&](int length) {
        std::string run;
        for (int i = 0; i < length; ++i)
            run += static_cast<char>('0' + (rng() % 4 == 0 ? 0 : rng() % 10));
        return run;
    };
    const std::vector<std::string> signs = {"", "-", "+"};
    const std::vector<std::string> ends = {"", "e5", "d-12", ":", "/", "\xFA", "\xFF", "x", "."};
    for (const std::string& sign : signs) {
        for (int whole = 0; whole <= 17; ++whole) {
            for (int fraction = -1; fraction <= 17; ++fraction) {  // -1: no point
                for (const std::string& end : ends) {
                    std::string text = sign + digit_run(whole);
                    if (fraction >= 0) text += "." + digit_run(fraction);
                    text += end;
                    if (text.size() > static_cast<std::size_t>(SIGNIFICANT_DIGITS)) continue;
                    DecimalNumber fast{true, 77, 77};
                    DecimalNumber counted{true, 77, 77};
                    const NumberFailure fast_failure = read_decimal_text(text, fast);
                    const NumberFailure counted_failure = test::read_counted(text, counted);
                    ASSERT_TRUE(test::same_reading(fast_failure, fast, counted_failure, counted))
                        << testing::PrintToString(text) << ": " << fast.digits << "e"
                        << fast.exponent << " against " << counted.digits << "e"
                        << counted.exponent;
                }
            }
        }
    }
}

TEST(WrittenForm, LongDigitRunsGiveTheirDigits) {
    struct Case {
        std::string text;
        std::uint64_t digits;
        int exponent;
    };
    for (const Case& c :
         {Case{"12345678", 12345678, 0}, Case{"123456789", 123456789, 0},
          Case{"12345678.9", 123456789, -1}, Case{"1.23456789", 123456789, -8},
          Case{"-0.000012345678", 12345678, -12}, Case{"999999999999999999", 999999999999999999, 0},
          Case{"00000000.00000001", 1, -8}, Case{"87654321e-3", 87654321, -3}}) {
        DecimalNumber number;
        ASSERT_EQ(read_decimal_text(c.text, number), NumberFailure::none) << c.text;
        EXPECT_EQ(number.digits, c.digits) << c.text;
        EXPECT_EQ(number.exponent, c.exponent) << c.text;
    }
}

// ---------------------------------------------------------------------------------------
// Documented values, by the bits of the Real or the failure number.

struct ValueCase {
    std::string text;
    NumberFailure failure;
    std::uint32_t bits;
};

std::string name_of(const ValueCase& c) {
    return test::name_from_text(c.text);
}

class ConvertedValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ConvertedValue, HasExpectedBitsOrFailure) {
    const ValueCase& c = GetParam();
    const Outcome out = convert(c.text);
    EXPECT_EQ(out.failure, c.failure) << "text " << c.text;
    EXPECT_EQ(bits_hex(out.bits), bits_hex(c.bits)) << "text " << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ConvertedValue,
    ::testing::Values(ValueCase{"1e3", OK, 0x447A0000}, ValueCase{"2.5d-1", OK, 0x3E800000},
                      ValueCase{"1.5+3", OK, 0x44BB8000}, ValueCase{"-2-1", OK, 0xBE4CCCCD},
                      ValueCase{".5", OK, 0x3F000000}, ValueCase{"5.", OK, 0x40A00000},
                      ValueCase{std::string(99, '0') + "1", OK, 0x3F800000}),
    test::case_name);

// Texts with no significant digit are +0, never -0.
INSTANTIATE_TEST_SUITE_P(Zeros, ConvertedValue,
                         ::testing::Values(ValueCase{"-", OK, 0}, ValueCase{".", OK, 0},
                                           ValueCase{"E5", OK, 0}, ValueCase{"-0", OK, 0},
                                           ValueCase{"-0.0", OK, 0}, ValueCase{"-0e-50", OK, 0}),
                         test::case_name);

// The range ends at B, just above the largest Real, for both signs.
INSTANTIATE_TEST_SUITE_P(
    RangeBound, ConvertedValue,
    ::testing::Values(ValueCase{"3.4028234663852886e38", OK, 0x7F7FFFFF},
                      ValueCase{"3.4028234663852890e38", OK, 0x7F7FFFFF},
                      ValueCase{"-3.4028234663852890e38", OK, 0xFF7FFFFF},
                      ValueCase{"3.402823466385290E38", NumberFailure::real_overflow, NO_BITS},
                      ValueCase{"3.4028235e38", NumberFailure::real_overflow, NO_BITS},
                      ValueCase{"-3.4028235e38", NumberFailure::real_overflow, NO_BITS},
                      ValueCase{"1e39", NumberFailure::real_overflow, NO_BITS},
                      ValueCase{"1e400", NumberFailure::real_overflow, NO_BITS},
                      ValueCase{"-1e99999", NumberFailure::real_overflow, NO_BITS}),
    test::case_name);

// Gradual underflow, and the sign of a negative value that only rounds to zero.
INSTANTIATE_TEST_SUITE_P(
    Underflow, ConvertedValue,
    ::testing::Values(ValueCase{"1e-40", OK, 0x000116C2}, ValueCase{"1.4e-45", OK, 0x00000001},
                      ValueCase{"7.00649232162408535e-46", OK, 0},
                      ValueCase{"7.00649232162408536e-46", OK, 0},  // over half, via double
                      ValueCase{"1e-50", OK, 0}, ValueCase{"-1e-50", OK, 0x80000000},
                      // Deliberate: already zero as a double, it keeps its sign all the same.
                      ValueCase{"-1e-400", OK, 0x80000000}),
    test::case_name);

// Only the first 18 significant digits count; the rest stand for zeros.
INSTANTIATE_TEST_SUITE_P(
    LongDigits, ConvertedValue,
    ::testing::Values(ValueCase{"1234567891234567891234567890", OK, 0x6C7F4D7B},
                      ValueCase{"123456789123456789000000000000", OK, 0x6FC77488},
                      ValueCase{"123456789123456789999999999999", OK, 0x6FC77488},
                      ValueCase{"16777218.9999999999", OK, 0x4B800002}),
    test::case_name);

INSTANTIATE_TEST_SUITE_P(
    Failures, ConvertedValue,
    ::testing::Values(ValueCase{"1.5E", NumberFailure::invalid_number, NO_BITS},
                      ValueCase{"..5", NumberFailure::malformed_mantissa, NO_BITS},
                      ValueCase{"2.5x", NumberFailure::invalid_number, NO_BITS},
                      ValueCase{std::string(101, '1'), NumberFailure::invalid_number, NO_BITS}),
    test::case_name);

// ---------------------------------------------------------------------------------------
// The reference cases.

// The failure of a reference case's report number.
NumberFailure failure_of_code(long long code) {
    switch (code) {
        case 6102:
            return NumberFailure::malformed_mantissa;
        case 6103:
            return NumberFailure::invalid_number;
        case 6104:
            return NumberFailure::real_overflow;
        default:
            return NumberFailure::none;
    }
}

TEST(ConvertReferenceCases, MatchBitsAndFailures) {
    const auto cases = test::read_json_lines(LINEFIT_TEST_DATA "/vectors/convert.jsonl");
    ASSERT_FALSE(cases.empty());
    for (const nlohmann::json& c : cases) {
        if (c.value("ambiguous", false)) continue;
        const Outcome out = convert(c.at("text").get<std::string>());
        if (c.at("result").get<std::string>() == "ok") {
            EXPECT_EQ(out.failure, NumberFailure::none) << c.dump();
            EXPECT_EQ(bits_hex(out.bits), c.at("bits").get<std::string>()) << c.dump();
        } else {
            EXPECT_EQ(out.failure, failure_of_code(c.at("code").get<long long>())) << c.dump();
            EXPECT_EQ(out.bits, NO_BITS) << c.dump();
        }
    }
}

// ---------------------------------------------------------------------------------------
// Away from halfway points the result is the correctly rounded Real.

// A random number text of 1 to 17 significant digits in one of the accepted forms.
std::string random_number_text(std::mt19937_64& rng) {
    auto pick = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    const int count = pick(1, 17);
    std::string digits(static_cast<std::size_t>(count), '0');
    for (char& d : digits)
        d = static_cast<char>('0' + pick(0, 9));
    digits[0] = static_cast<char>('1' + pick(0, 8));
    const int point = pick(0, count);
    std::string mantissa = std::string(static_cast<std::size_t>(pick(0, 2)), '0') +
                           digits.substr(0, static_cast<std::size_t>(point)) + "." +
                           digits.substr(static_cast<std::size_t>(point));
    // The value's decimal magnitude stays between 1e-47 and 1e38.
    const int exponent = pick(-47, 38) - point;
    static const char* const letters[] = {"e", "E", "d", "D", ""};
    const char* letter = letters[pick(0, 4)];
    std::string text = (pick(0, 2) == 0 ? "-" : pick(0, 1) == 0 ? "+" : "") + mantissa;
    if (*letter == '\0' || exponent < 0 || pick(0, 1) == 0) {
        text += letter;
        text += std::to_string(exponent);
    } else {
        text += letter;
        text += "+" + std::to_string(exponent);
    }
    return text;
}

// The same text as the C library reads it: exponent letter e, and a bare-sign exponent
// given its letter.
std::string reference_text(std::string text) {
    for (std::size_t i = 1; i < text.size(); ++i) {
        char& c = text[i];
        if (c == 'd' || c == 'D' || c == 'E') c = 'e';
        if ((c == '+' || c == '-') && text[i - 1] != 'e') {
            text.insert(i, "e");
            break;
        }
    }
    return text;
}

// True when the exact value of `text` lies within a hair of the midpoint between two
// neighbouring Reals, where the double on the way may fall either side.
bool near_halfway(const std::string& text, float rounded) {
    const double exact = std::strtod(text.c_str(), nullptr);
    for (const float neighbour :
         {std::nextafter(rounded, -INFINITY), std::nextafter(rounded, INFINITY)}) {
        if (std::isinf(neighbour)) continue;
        const double midpoint = (double{rounded} + double{neighbour}) / 2;  // exact in double
        if (std::fabs(exact - midpoint) <= std::fabs(midpoint) * 0x1p-45) return true;
    }
    return false;
}

TEST(ConvertRounding, MatchesCorrectRoundingAwayFromHalfway) {
    std::mt19937_64 rng(20261216);
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string text = random_number_text(rng);
        const std::string reference = reference_text(text);
        const float expected = std::strtof(reference.c_str(), nullptr);
        if (near_halfway(reference, expected)) continue;
        const Outcome out = convert(text);
        ASSERT_EQ(out.failure, NumberFailure::none) << text;
        ASSERT_EQ(bits_hex(out.bits), bits_hex(real_bits(expected)))
            << text << " read as " << reference;
        ++compared;
    }
    EXPECT_GT(compared, 19000);  // the halfway filter must not swallow the sample
}

// ---------------------------------------------------------------------------------------
// Arbitrary bytes: always a value or one of the three failures, exactly as the written form
// says, and the result untouched on failure.

// The written form, stated independently as a pattern.
NumberFailure expected_verdict(const std::string& text) {
    static const std::regex number(R"(^[+-]?[0-9]*\.?[0-9]*([EeDd][+-]?[0-9]+|[+-][0-9]+)?$)");
    static const std::regex two_points(R"(^[+-]?\.\.)");
    if (text.size() > MAX_NUMBER_TEXT) return NumberFailure::invalid_number;
    if (std::regex_search(text, two_points)) return NumberFailure::malformed_mantissa;
    if (!std::regex_match(text, number)) return NumberFailure::invalid_number;
    return NumberFailure::none;
}

void expect_sound(const std::string& text) {
    const Outcome out = convert(text);
    const NumberFailure verdict = expected_verdict(text);
    if (verdict == NumberFailure::none && out.failure == NumberFailure::real_overflow) {
        EXPECT_EQ(out.bits, NO_BITS) << testing::PrintToString(text);
        return;
    }
    ASSERT_EQ(out.failure, verdict) << testing::PrintToString(text);
    if (out.failure != NumberFailure::none) {
        EXPECT_EQ(out.bits, NO_BITS) << testing::PrintToString(text);
    } else {
        EXPECT_FALSE(std::isnan(real_from_bits(out.bits))) << testing::PrintToString(text);
        EXPECT_FALSE(std::isinf(real_from_bits(out.bits))) << testing::PrintToString(text);
    }
}

TEST(ConvertArbitraryBytes, RandomByteStrings) {
    std::mt19937_64 rng(6103);
    std::uniform_int_distribution<int> length(0, 110);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 20000; ++i) {
        std::string text(static_cast<std::size_t>(length(rng)), '\0');
        for (char& c : text)
            c = static_cast<char>(byte(rng));
        expect_sound(text);
    }
}

TEST(ConvertArbitraryBytes, MutatedNumbers) {
    std::mt19937_64 rng(6102);
    static const char alphabet[] = "0123456789+-.eEdDx \t,\0\xff";
    std::uniform_int_distribution<std::size_t> symbol(0, sizeof alphabet - 1);
    for (int i = 0; i < 20000; ++i) {
        std::string text = random_number_text(rng);
        const int edits = std::uniform_int_distribution<int>(1, 4)(rng);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size())(rng);
            switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
                case 0:
                    text.insert(at, 1, alphabet[symbol(rng)]);
                    break;
                case 1:
                    if (at < text.size()) text.erase(at, 1);
                    break;
                default:
                    if (at < text.size()) text[at] = alphabet[symbol(rng)];
                    break;
            }
        }
        expect_sound(text);
    }
}

TEST(ConvertArbitraryBytes, LongTexts) {
    for (const char fill : {'9', '0', '.', 'e', '\0', '\x80'}) {
        expect_sound(std::string(10000, fill));
        expect_sound(std::string(MAX_NUMBER_TEXT, fill));
    }
    expect_sound("1e" + std::string(98, '9'));
    expect_sound("1e-" + std::string(97, '9'));
    expect_sound(std::string(50, '9') + "." + std::string(49, '9'));
}

}  // namespace
}  // namespace linefit
