// An exact reference for the list-directed text of a Real, built the slow and obvious way so
// that it shares nothing with the printer: the whole decimal expansion of the value as a big
// integer, then the two roundings (the 16th digit to nearest, ties to even; then half up on
// the 8th digit), then the text. Used by the exhaustive sweep tool and by a sampled test.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace linefit::test {

struct ReferencePrint {
    bool fault = false;  // a signalling NaN: printing it is an invalid operation
    std::array<char, 24> text{};
    int text_length = 0;
    int exponent = 0;  // E of the 16-digit expansion (0 for zero and the special values)
    std::array<char, 20> digits{};
    int digit_count = 0;  // the expansion's digits without trailing zeros, or the special word

    std::string_view text_view() const {
        return {text.data(), static_cast<std::size_t>(text_length)};
    }
    std::string_view digit_view() const {
        return {digits.data(), static_cast<std::size_t>(digit_count)};
    }
};

namespace reference_detail {

// m * 5^149 < 2^24 * 2^346 needs 12 limbs of 32 bits.
constexpr int LIMBS = 12;
// Its decimal expansion has at most 112 digits; 9 digits per chunk.
constexpr int MAX_DIGITS = 13 * 9;

// The decimal digits of m * 2^e (e >= 0) or m * 5^-e (e < 0), most significant first, without
// leading zeros. Returns the number of digits.
inline int exact_digits(std::uint32_t m, int e, std::array<char, MAX_DIGITS>& out) {
    std::array<std::uint32_t, LIMBS> n{};
    n[0] = m;
    const auto multiply = [&n](std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (auto& limb : n) {
            const std::uint64_t p = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(p);
            carry = p >> 32;
        }
    };
    // Powers in steps that keep every factor below 2^32: 2^31 and 5^13.
    for (int k = e >= 0 ? e : -e; k > 0;) {
        const int step = e >= 0 ? (k < 31 ? k : 31) : (k < 13 ? k : 13);
        std::uint32_t factor = 1;
        for (int i = 0; i < step; ++i)
            factor *= e >= 0 ? 2u : 5u;
        multiply(factor);
        k -= step;
    }

    // Peel off chunks of nine digits, least significant first, over the limbs in use.
    int used = LIMBS;
    std::array<std::uint32_t, 14> chunks{};
    int chunk_count = 0;
    for (;;) {
        while (used > 0 && n[used - 1] == 0)
            --used;
        if (used == 0) break;
        std::uint64_t rest = 0;
        for (int i = used - 1; i >= 0; --i) {
            const std::uint64_t part = (rest << 32) | n[i];
            n[i] = static_cast<std::uint32_t>(part / 1'000'000'000u);
            rest = part % 1'000'000'000u;
        }
        chunks[chunk_count++] = static_cast<std::uint32_t>(rest);
    }
    int count = 0;
    bool started = false;
    for (int c = chunk_count - 1; c >= 0; --c) {
        std::uint32_t div = 100'000'000u;
        for (int k = 0; k < 9; ++k, div /= 10) {
            const char digit = static_cast<char>('0' + chunks[c] / div % 10);
            if (digit != '0') started = true;
            if (started) out[count++] = digit;
        }
    }
    return count;
}

inline void put(ReferencePrint& r, char c) {
    r.text[r.text_length++] = c;
}

inline void put_text(ReferencePrint& r, std::string_view s) {
    for (char c : s)
        put(r, c);
}

inline void set_digits(ReferencePrint& r, std::string_view s) {
    r.digit_count = 0;
    for (char c : s)
        r.digits[r.digit_count++] = c;
}

}  // namespace reference_detail

inline ReferencePrint reference_print(std::uint32_t bits) {
    using namespace reference_detail;
    ReferencePrint r;
    const bool negative = (bits >> 31) != 0;
    const std::uint32_t biased = (bits >> 23) & 0xFF;
    const std::uint32_t fraction = bits & 0x7FFFFF;

    if (biased == 0xFF) {
        if (fraction == 0) {
            put_text(r, "1#INF........");
            set_digits(r, "1#INF");
        } else if (bits == 0xFFC00000u) {
            put_text(r, "1#IND........");
            set_digits(r, "1#IND");
        } else if (fraction & 0x400000) {
            put_text(r, "1#QNAN.......");
            set_digits(r, "1#QNAN");
        } else {
            r.fault = true;
        }
        return r;
    }
    if (biased == 0 && fraction == 0) {
        put_text(r, "0.000000E+00");
        set_digits(r, "0");
        return r;
    }

    // The exact expansion: value = N / 10^f, with N's decimal digits in `all`.
    const std::uint32_t m = biased == 0 ? fraction : (fraction | 0x800000);
    const int e = biased == 0 ? -149 : static_cast<int>(biased) - 150;
    std::array<char, MAX_DIGITS> all{};
    const int length = exact_digits(m, e, all);
    const int f = e >= 0 ? 0 : -e;
    int E = length - f;

    // Sixteen digits, the 16th rounded to nearest, ties to even.
    std::array<char, 17> d{};
    for (int i = 0; i < 16; ++i)
        d[i] = i < length ? all[i] : '0';
    if (length > 16) {
        bool beyond = false;
        for (int i = 17; i < length; ++i)
            beyond = beyond || all[i] != '0';
        const char next = all[16];
        const bool odd = ((d[15] - '0') & 1) != 0;
        if (next > '5' || (next == '5' && (beyond || odd))) {
            int i = 15;
            for (; i >= 0 && d[i] == '9'; --i)
                d[i] = '0';
            if (i >= 0) {
                ++d[i];
            } else {
                d[0] = '1';
                ++E;
            }
        }
    }
    int count = 16;
    while (count > 1 && d[count - 1] == '0')
        --count;
    r.exponent = E;
    set_digits(r, std::string_view(d.data(), count));

    // Seven digits, half up on the 8th; the form follows E before this rounding.
    const bool fixed = E >= 1 && E <= 7;
    std::array<char, 8> s{};
    for (int i = 0; i < 7; ++i)
        s[i] = i < count ? d[i] : '0';
    int shown_E = E;
    if (count > 7 && d[7] >= '5') {
        int i = 6;
        for (; i >= 0 && s[i] == '9'; --i)
            s[i] = '0';
        if (i >= 0) {
            ++s[i];
        } else {
            // 9999999|5.. becomes 1000000 one place up; an eighth digit shows in fixed form.
            s[0] = '1';
            s[7] = '0';
            ++shown_E;
        }
    }

    if (negative) put(r, '-');
    if (fixed) {
        // shown_E digits before the point, then six after, from the (possibly 8-digit) s.
        for (int i = 0; i < shown_E + 6; ++i) {
            if (i == shown_E) put(r, '.');
            put(r, i < 8 ? (s[i] ? s[i] : '0') : '0');
        }
        return r;
    }
    put(r, s[0]);
    put(r, '.');
    for (int i = 1; i < 7; ++i)
        put(r, s[i]);
    put(r, 'E');
    const int p = shown_E - 1;
    put(r, p < 0 ? '-' : '+');
    const int a = p < 0 ? -p : p;
    put(r, static_cast<char>('0' + a / 10));
    put(r, static_cast<char>('0' + a % 10));
    return r;
}

}  // namespace linefit::test
