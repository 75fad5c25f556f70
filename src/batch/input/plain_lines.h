// PlainLines: the usual line read in one walk, once an input's layout is settled. A line is
// plain when its fields (split as line_dialect.h says) up to the last chosen column stand
// unquoted, and its x and y fields are plain numbers: an optional sign and at most 18 digits
// with at most one decimal mark among them, nothing else, each a whole count of its column's
// units in the exact sums that fits 64 bits (ExactSums::units_at, the exact sums' own rule). The
// walk finds the fields and takes each number's digits as it passes them, and gives the two
// values as those units: the very point, at the very scales, that reading the line field by
// field (fields.h, field_values.h) and adding it to the exact sums gives. Any other line, and
// any line the walk is not sure of (a quote, a comment or the line's end before the last chosen
// column, an empty field, an exponent, a blank inside a field where blanks do not separate,
// more digits, finer decimals), it leaves to that general reading, which decides every skipped
// line, every long number and every change of scale.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "batch/input/line_dialect.h"
#include "numeric/exact/exact_decimal.h"
#include "numeric/exact/exact_sums.h"

namespace linefit::batch {

class PlainLines {
  public:
    // Columns count from 1; the decimal mark is a point or a comma.
    PlainLines(Separator separator, char decimal_mark, std::uint64_t x_column,
               std::uint64_t y_column)
        : dialect_(separator),
          decimal_mark_(decimal_mark),
          x_column_(x_column),
          y_column_(y_column),
          last_column_(x_column > y_column ? x_column : y_column) {}

    // Whether lines can be read this way at all: a settled separator, a decimal mark that is
    // not the separator, and chosen columns.
    static bool possible(Separator separator, char decimal_mark, std::uint64_t x_column,
                         std::uint64_t y_column) {
        if (separator == Separator::undecided || x_column == 0 || y_column == 0) return false;
        return !(separator == Separator::comma && decimal_mark == ',');
    }

    // The line's x and y as integer counts of 10^-scale_x and 10^-scale_y units, when the line
    // is plain; false, with x and y left undefined, for any other line.
    // Inline into the reader's loop: it runs once a line.
    [[gnu::always_inline]] bool read(std::string_view line, int scale_x, int scale_y,
                                     std::int64_t& x, std::int64_t& y) const {
        const char* at = line.data();
        const char* const end = at + line.size();
        for (std::uint64_t column = 1;; ++column) {
            // Step 1: the blanks before the field; the line must go on.
            while (at != end && dialect_.is_trimmed(*at))
                ++at;
            if (at == end) return false;
            // Step 2: the field, a chosen one read as a number as it is passed.
            const bool is_x = column == x_column_;
            const bool is_y = column == y_column_;
            if (is_x || is_y) {
                Number number;
                at = read_number(line.data(), at, end, number);
                if (number.count == 0 || number.count > SHORT_DECIMAL_DIGITS) return false;
                const ShortDecimal value = number.value();
                if (is_x && !ExactSums::units_at(value, scale_x, x)) return false;
                if (is_y && !ExactSums::units_at(value, scale_y, y)) return false;
            } else {
                at = pass_field(at, end);
                if (at == nullptr) return false;
            }
            // Step 3: where the field ends. After the last chosen column nothing counts.
            if (column == last_column_) return at == end || dialect_.ends_field(*at);
            if (at == end || !dialect_.separates(*at)) return false;
            if (!dialect_.runs()) ++at;  // past the one separator
        }
    }

  private:
    struct Number {
        bool negative = false;
        std::uint64_t digits = 0;  // every digit written, as one integer (when there are few)
        std::size_t count = 0;     // how many digits
        std::size_t decimals = 0;  // how many of them after the decimal mark

        // The value as written, trailing zeros and all, for at most 18 digits.
        ShortDecimal value() const {
            const auto magnitude = static_cast<std::int64_t>(digits);
            return {negative ? -magnitude : magnitude, -static_cast<std::int32_t>(decimals)};
        }
    };

    // Takes digits from `at` on into `digits`, and returns where they end. Past 19 digits the
    // value wraps, but then their count is too large for it to be used. Eight characters are
    // looked at together; fewer than eight before the line's end are read as the last eight
    // of the line (from `start` on) moved down, the bytes past its end reading as zeros.
    // The walk's own on purpose: the general reading (scan_decimal) takes digits one by one,
    // the simple reference that the tests and the fuzz target hold this one to, which a shared
    // reader would make compare with itself.
    static const char* take_digits(const char* start, const char* at, const char* end,
                                   std::uint64_t& digits) {
        if constexpr (std::endian::native == std::endian::little) {
            while (at != end && end - start >= 8) {
                std::uint64_t chunk;
                const auto left = end - at;
                if (left >= 8) {
                    std::memcpy(&chunk, at, sizeof chunk);
                } else {
                    std::memcpy(&chunk, end - 8, sizeof chunk);
                    chunk >>= 8 * (8 - left);
                }
                const int count = leading_digits(chunk);
                if (count == 0) return at;
                // The digits moved to the top bytes: the bytes below read as leading zeros.
                digits = digits * SHORT_POWERS_OF_TEN[count] +
                         eight_digits((chunk - 0x3030303030303030) << (8 * (8 - count)));
                at += count;
                if (count < 8) return at;
            }
        }
        for (; at != end; ++at) {
            const unsigned digit = static_cast<unsigned char>(*at) - unsigned{'0'};
            if (digit > 9) break;
            digits = digits * 10 + digit;
        }
        return at;
    }

    // How many of eight characters, the first in the lowest byte, are digits before any other.
    // A byte is a digit when its high half is 3 and adding 6 to its low half does not carry;
    // `other` keeps a bit in the high half of every other byte, and none in a digit's.
    static int leading_digits(std::uint64_t chunk) {
        const std::uint64_t other =
            ((chunk & 0xF0F0F0F0F0F0F0F0) ^ 0x3030303030303030) |
            (((chunk & 0x0F0F0F0F0F0F0F0F) + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0);
        return other == 0 ? 8 : std::countr_zero(other) / 8;
    }

    // The value of eight digit values, one a byte, the first in the lowest: pairs of digits,
    // then pairs of pairs, each step a multiply and add that no byte's sum carries out of.
    static std::uint64_t eight_digits(std::uint64_t values) {
        values = values * 10 + (values >> 8);
        values = (((values & 0x000000FF000000FF) * (100 + (std::uint64_t{1000000} << 32))) +
                  (((values >> 16) & 0x000000FF000000FF) * (1 + (std::uint64_t{10000} << 32)))) >>
                 32;
        return values & 0xFFFFFFFF;
    }

    // An optional sign, digits, and at most one decimal mark among them; returns where they end.
    const char* read_number(const char* start, const char* at, const char* end,
                            Number& number) const {
        if (*at == '-' || *at == '+') {
            number.negative = *at == '-';
            ++at;
        }
        const char* const whole = at;
        at = take_digits(start, at, end, number.digits);
        number.count = static_cast<std::size_t>(at - whole);
        if (at != end && *at == decimal_mark_) {
            const char* const fraction = ++at;
            at = take_digits(start, at, end, number.digits);
            number.decimals = static_cast<std::size_t>(at - fraction);
            number.count += number.decimals;
        }
        return at;
    }

    // Passes a field that is not chosen, to where it ends; null for a quote anywhere in it or a
    // comment after it, which the general reading decides.
    const char* pass_field(const char* at, const char* end) const {
        for (; at != end; ++at) {
            const char c = *at;
            if (c == LineDialect::QUOTE || c == LineDialect::COMMENT) return nullptr;
            if (dialect_.separates(c)) break;
        }
        return at;
    }

    LineDialect dialect_;
    char decimal_mark_;
    std::uint64_t x_column_;
    std::uint64_t y_column_;
    std::uint64_t last_column_;
};

}  // namespace linefit::batch
