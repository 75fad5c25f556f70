// An exact reference for the list-directed text of a Real, built the slow and obvious way so
// that it shares nothing with the printer: all of its arithmetic is GMP's exact integer
// arithmetic. The whole decimal expansion of the value as a big integer, then the two
// roundings (the 16th digit to nearest, ties to even; then half up on the 8th digit), then
// the text. Used by the exhaustive sweep tool and by a sampled test; needs GMP for the machine
// the tests run on.
#pragma once

#include <gmp.h>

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

// m * 5^149 < 2^24 * 5^149 has 112 decimal digits, m * 2^104 no more than 39.
constexpr int MOST_DIGITS = 112;
constexpr int LARGEST_POWER_OF_FIVE = 149;

// 10^k for k <= MOST_DIGITS and 5^k for k <= LARGEST_POWER_OF_FIVE, made once and only read
// afterwards, so threads may share them.
class Powers {
  public:
    Powers() {
        for (int k = 0; k <= MOST_DIGITS; ++k) {
            mpz_init(ten_[k]);
            mpz_ui_pow_ui(ten_[k], 10, static_cast<unsigned long>(k));
        }
        for (int k = 0; k <= LARGEST_POWER_OF_FIVE; ++k) {
            mpz_init(five_[k]);
            mpz_ui_pow_ui(five_[k], 5, static_cast<unsigned long>(k));
        }
    }
    ~Powers() {
        for (auto& p : ten_)
            mpz_clear(p);
        for (auto& p : five_)
            mpz_clear(p);
    }
    Powers(const Powers&) = delete;
    Powers& operator=(const Powers&) = delete;

    const __mpz_struct* ten(int k) const { return ten_[k]; }
    const __mpz_struct* five(int k) const { return five_[k]; }

  private:
    mpz_t ten_[MOST_DIGITS + 1];
    mpz_t five_[LARGEST_POWER_OF_FIVE + 1];
};

inline const Powers& powers() {
    static const Powers table;
    return table;
}

// Working integers of one thread, kept between calls so that a sweep does not allocate.
class Scratch {
  public:
    Scratch() { mpz_inits(n, q, r, s, nullptr); }
    ~Scratch() { mpz_clears(n, q, r, s, nullptr); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    mpz_t n, q, r, s;
};

inline Scratch& scratch() {
    thread_local Scratch numbers;
    return numbers;
}

// The decimal digits of x (positive, at most 112 digits) into out; returns their count.
inline int decimal_text(const mpz_t x, std::array<char, MOST_DIGITS + 2>& out) {
    mpz_get_str(out.data(), 10, x);
    return static_cast<int>(std::string_view(out.data()).size());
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

    const Powers& p = powers();
    Scratch& w = scratch();
    std::array<char, MOST_DIGITS + 2> text{};

    // Step 1: the exact value as N / 10^f: m * 2^e is N = m * 2^e when e >= 0, and
    // N = m * 5^-e over 10^-e when e < 0.
    const std::uint32_t m = biased == 0 ? fraction : (fraction | 0x800000);
    const int e = biased == 0 ? -149 : static_cast<int>(biased) - 150;
    mpz_set_ui(w.n, m);
    if (e >= 0) {
        mpz_mul_2exp(w.n, w.n, static_cast<mp_bitcnt_t>(e));
    } else {
        mpz_mul(w.n, w.n, p.five(-e));
    }
    const int f = e >= 0 ? 0 : -e;
    // GMP's count of decimal digits may be one too many; the power of ten below settles it.
    int length = static_cast<int>(mpz_sizeinbase(w.n, 10));
    if (mpz_cmp(w.n, p.ten(length - 1)) < 0) --length;
    int E = length - f;  // the value is 0.d1d2d3... * 10^E

    // Step 2: sixteen digits, the 16th rounded to nearest, ties to even.
    if (length > 16) {
        const __mpz_struct* unit = p.ten(length - 16);
        mpz_tdiv_qr(w.q, w.r, w.n, unit);
        mpz_mul_2exp(w.r, w.r, 1);
        const int against_half = mpz_cmp(w.r, unit);
        if (against_half > 0 || (against_half == 0 && mpz_odd_p(w.q))) mpz_add_ui(w.q, w.q, 1);
        if (mpz_cmp(w.q, p.ten(16)) == 0) {
            mpz_set(w.q, p.ten(15));
            ++E;
        }
    } else {
        mpz_mul(w.q, w.n, p.ten(16 - length));
    }
    decimal_text(w.q, text);
    int count = 16;
    while (count > 1 && text[count - 1] == '0')
        --count;
    r.exponent = E;
    set_digits(r, std::string_view(text.data(), count));

    // Step 3: seven digits, half up on the 8th alone; the form follows E before this
    // rounding. 9999999|5.. becomes 10000000, one place up.
    const bool fixed = E >= 1 && E <= 7;
    mpz_tdiv_q(w.s, w.q, p.ten(8));
    const unsigned long eighth = mpz_tdiv_q_ui(w.s, w.s, 10);
    int shown_E = E;
    if (eighth >= 5) {
        mpz_add_ui(w.s, w.s, 1);
        if (mpz_cmp(w.s, p.ten(7)) == 0) ++shown_E;
    }
    const int shown = decimal_text(w.s, text);

    // Step 4: the text. Fixed form shows shown_E digits before the point and six after, the
    // digits past those of s being zeros; exponent form shows one digit, the point, six more.
    if (negative) put(r, '-');
    if (fixed) {
        for (int i = 0; i < shown_E + 6; ++i) {
            if (i == shown_E) put(r, '.');
            put(r, i < shown ? text[i] : '0');
        }
        return r;
    }
    put(r, text[0]);
    put(r, '.');
    for (int i = 1; i < 7; ++i)
        put(r, text[i]);
    put(r, 'E');
    const int power = shown_E - 1;
    put(r, power < 0 ? '-' : '+');
    const int size = power < 0 ? -power : power;
    put(r, static_cast<char>('0' + size / 10));
    put(r, static_cast<char>('0' + size % 10));
    return r;
}

}  // namespace linefit::test
