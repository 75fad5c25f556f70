// FixedSum: a signed integer of a fixed number of 64-bit words (two's complement, least
// significant word first) that adds 64-bit values and exact products of two of them. The
// fast way of the exact sums keeps its totals in these: two words hold any sum of 2^64 values
// of 64 bits, three words any sum of 2^64 such products, so no addition can overflow.
#pragma once

#include <cstdint>

#include "numeric/exact/big_integer.h"
#include "numeric/wide.h"

namespace linefit {

template <int WORDS>
struct FixedSum {
    static_assert(WORDS >= 2);
    std::uint64_t words[WORDS] = {};

    // Adds the 128-bit two's complement value high:low, sign-extended.
    void add_wide(std::uint64_t low, std::uint64_t high) {
        const std::uint64_t extension = (high >> 63) != 0 ? ~std::uint64_t{0} : 0;
        std::uint64_t carry = add_low_words(low, high);
        for (int i = 2; i < WORDS; ++i) {
            std::uint64_t sum = words[i] + extension;
            std::uint64_t next = sum < extension ? 1 : 0;
            sum += carry;
            next |= sum < carry ? 1 : 0;
            words[i] = sum;
            carry = next;
        }
    }

    void add(std::int64_t value) {
        const auto low = static_cast<std::uint64_t>(value);
        add_wide(low, value < 0 ? ~std::uint64_t{0} : 0);
    }

    // Adds a * b, exactly: the product as a 128-bit two's complement value, from the compiler's
    // signed 128-bit product where it has one, else from the product of the magnitudes.
    void add_product(std::int64_t a, std::int64_t b) {
#if defined(__SIZEOF_INT128__)
        __extension__ typedef __int128 Product;
        const Product product = static_cast<Product>(a) * b;
        add_wide(static_cast<std::uint64_t>(product), static_cast<std::uint64_t>(product >> 64));
#else
        const bool negative = (a < 0) != (b < 0);
        const std::uint64_t magnitude_a =
            a < 0 ? ~static_cast<std::uint64_t>(a) + 1 : static_cast<std::uint64_t>(a);
        const std::uint64_t magnitude_b =
            b < 0 ? ~static_cast<std::uint64_t>(b) + 1 : static_cast<std::uint64_t>(b);
        const Wide product = wide_multiply(magnitude_a, magnitude_b);
        if (!negative) {
            add_wide(product.low, product.high);
        } else {
            // The negation of high:low in two's complement.
            add_wide(~product.low + 1, ~product.high + (product.low == 0 ? 1 : 0));
        }
#endif
    }

    bool is_negative() const {
        return (words[WORDS - 1] >> 63) != 0;
    }

    BigInteger to_big() const {
        FixedSum magnitude = *this;
        if (is_negative()) {
            // Its negation: every bit turned over, plus one.
            std::uint64_t carry = 1;
            for (std::uint64_t& word : magnitude.words) {
                word = ~word + carry;
                carry = (carry != 0 && word == 0) ? 1 : 0;
            }
        }
        BigInteger value;
        for (int i = WORDS - 1; i >= 0; --i)
            value = (value << 64) | BigInteger(magnitude.words[i]);
        return is_negative() ? BigInteger(-value) : value;
    }

  private:
    // Adds high:low into the two lowest words; returns the carry out of them.
    std::uint64_t add_low_words(std::uint64_t low, std::uint64_t high) {
#if defined(__SIZEOF_INT128__)
        __extension__ typedef unsigned __int128 Pair;
        const Pair before = (static_cast<Pair>(words[1]) << 64) | words[0];
        const Pair sum = before + ((static_cast<Pair>(high) << 64) | low);
        words[0] = static_cast<std::uint64_t>(sum);
        words[1] = static_cast<std::uint64_t>(sum >> 64);
        return sum < before ? 1 : 0;
#else
        std::uint64_t sum = words[0] + low;
        const std::uint64_t carry = sum < low ? 1 : 0;
        words[0] = sum;
        sum = words[1] + high;
        std::uint64_t next = sum < high ? 1 : 0;
        sum += carry;
        next |= sum < carry ? 1 : 0;
        words[1] = sum;
        return next;
#endif
    }
};

}  // namespace linefit
