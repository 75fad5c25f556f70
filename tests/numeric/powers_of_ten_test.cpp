// The stored powers of ten, recomputed with exact integer arithmetic: each entry must be the
// 64-bit significand nearest to the exact power or reciprocal (ties to even), in the binade
// its exponent names. Nothing here trusts a literal.
#include "numeric/powers_of_ten.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace linefit {
namespace {

// Just enough of an unsigned big integer for the proof: products, shifts and comparison.
class BigUnsigned {
  public:
    explicit BigUnsigned(std::uint64_t value = 0) {
        while (value != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(value));
            value >>= 32;
        }
    }

    static BigUnsigned power_of_ten(int n) {
        BigUnsigned result(1);
        for (int i = 0; i < n; ++i)
            result = result * BigUnsigned(10);
        return result;
    }

    friend BigUnsigned operator*(const BigUnsigned& a, const BigUnsigned& b) {
        BigUnsigned product;
        product.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
        for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
                const std::uint64_t t =
                    std::uint64_t{a.limbs_[i]} * b.limbs_[j] + product.limbs_[i + j] + carry;
                product.limbs_[i + j] = static_cast<std::uint32_t>(t);
                carry = t >> 32;
            }
            product.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
        }
        product.trim();
        return product;
    }

    friend BigUnsigned operator+(const BigUnsigned& a, const BigUnsigned& b) {
        BigUnsigned sum;
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < std::max(a.limbs_.size(), b.limbs_.size()); ++i) {
            const std::uint64_t t = carry + (i < a.limbs_.size() ? a.limbs_[i] : 0) +
                                    (i < b.limbs_.size() ? b.limbs_[i] : 0);
            sum.limbs_.push_back(static_cast<std::uint32_t>(t));
            carry = t >> 32;
        }
        sum.limbs_.push_back(static_cast<std::uint32_t>(carry));
        sum.trim();
        return sum;
    }

    BigUnsigned shifted_left(int bits) const {
        BigUnsigned result;
        result.limbs_.assign(static_cast<std::size_t>(bits / 32), 0);
        const int part = bits % 32;
        std::uint32_t carry = 0;
        for (const std::uint32_t limb : limbs_) {
            result.limbs_.push_back(part == 0 ? limb : (limb << part) | carry);
            carry = part == 0 ? 0 : limb >> (32 - part);
        }
        result.limbs_.push_back(carry);
        result.trim();
        return result;
    }

    friend std::strong_ordering operator<=>(const BigUnsigned& a, const BigUnsigned& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
        for (std::size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
        }
        return std::strong_ordering::equal;
    }
    friend bool operator==(const BigUnsigned& a, const BigUnsigned& b) {
        return (a <=> b) == std::strong_ordering::equal;
    }

  private:
    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0)
            limbs_.pop_back();
    }
    std::vector<std::uint32_t> limbs_;  // least significant first
};

std::string describe(const StoredPower& p) {
    char text[96];
    std::snprintf(text, sizeof text, "10^%d stored as %04X:%016llX", p.decimal_exponent,
                  static_cast<unsigned>(p.value.exponent),
                  static_cast<unsigned long long>(p.value.significand));
    return text;
}

// Checks that p.value is the correctly rounded Extended of 10^p.decimal_exponent.
void expect_nearest(const StoredPower& p) {
    SCOPED_TRACE(describe(p));
    ASSERT_FALSE(p.value.negative);
    const std::uint64_t s = p.value.significand;
    ASSERT_NE(s >> 63, 0u) << "leading bit not set";

    // The stored value is s * 2^q; write the exact 10^n / 2^q as the fraction a / b.
    const int q = static_cast<int>(p.value.exponent) - Extended::EXPONENT_BIAS - 63;
    const int n = p.decimal_exponent;
    BigUnsigned a = n >= 0 ? BigUnsigned::power_of_ten(n) : BigUnsigned(1);
    BigUnsigned b = n >= 0 ? BigUnsigned(1) : BigUnsigned::power_of_ten(-n);
    if (q >= 0) {
        b = b.shifted_left(q);
    } else {
        a = a.shifted_left(-q);
    }

    // Same binade: 2^63 <= a / b < 2^64.
    EXPECT_GE(a, b.shifted_left(63));
    EXPECT_LT(a, b.shifted_left(64));

    // Nearest: (2s - 1) b <= 2a <= (2s + 1) b, and s even when 2a sits on either bound.
    const BigUnsigned two_a = a.shifted_left(1);
    const BigUnsigned two_s_b = BigUnsigned(s).shifted_left(1) * b;
    EXPECT_GE(two_a + b, two_s_b) << "rounded up too far";
    EXPECT_LE(two_a, two_s_b + b) << "rounded down too far";
    if (two_a + b == two_s_b || two_a == two_s_b + b) {
        EXPECT_EQ(s & 1, 0u) << "a tie not rounded to even";
    }
}

TEST(StoredPowersOfTen, EachIsTheNearestExtendedToItsPower) {
    for (const StoredPower& p : POWERS_OF_TEN)
        expect_nearest(p);
}

TEST(StoredPowersOfTen, EachReciprocalIsTheNearestExtendedToItsPower) {
    for (const StoredPower& p : RECIPROCAL_POWERS_OF_TEN)
        expect_nearest(p);
}

TEST(StoredPowersOfTen, LookupFollowsTheOctalDigitsOfTheExponent) {
    for (int place = 0, scale = 1; place < POWER_PLACES; ++place, scale *= 8) {
        const int digits = place == POWER_PLACES - 1 ? POWER_LAST_PLACE_DIGITS : POWER_DIGITS;
        for (int digit = 1; digit <= digits; ++digit) {
            const int index = place * POWER_DIGITS + digit - 1;
            EXPECT_EQ(POWERS_OF_TEN[index].decimal_exponent, digit * scale);
            EXPECT_EQ(RECIPROCAL_POWERS_OF_TEN[index].decimal_exponent, -digit * scale);
            EXPECT_EQ(&stored_power_of_ten(place, digit, false), &POWERS_OF_TEN[index].value);
            EXPECT_EQ(&stored_power_of_ten(place, digit, true),
                      &RECIPROCAL_POWERS_OF_TEN[index].value);
        }
    }
}

// The proof itself must be able to fail: a significand one off in either direction is caught.
TEST(StoredPowersOfTen, ProofRejectsASignificandOneOff) {
    for (const int offset : {-1, 1}) {
        StoredPower wrong = RECIPROCAL_POWERS_OF_TEN[0];  // 10^-1, inexact
        wrong.value.significand += static_cast<std::uint64_t>(offset);
        EXPECT_NONFATAL_FAILURE(expect_nearest(wrong), "too far");
    }
}

}  // namespace
}  // namespace linefit
