// The stored powers of ten that scale a decimal significand: for each octal place g (0, 1, 2)
// and octal digit d, the Extended nearest to 10^(d * 8^g) and the Extended nearest to its
// reciprocal. Any decimal exponent of magnitude up to 383 is a product of at most three of
// them, one per non-zero octal digit; number conversion never needs more than 346.
#pragma once

#include "numeric/extended.h"

namespace linefit {

inline constexpr int POWER_PLACES = 3;
inline constexpr int POWER_DIGITS = 7;             // octal digits 1 to 7
inline constexpr int POWER_LAST_PLACE_DIGITS = 5;  // place 2 stops at 10^320
inline constexpr int STORED_POWER_COUNT = 2 * POWER_DIGITS + POWER_LAST_PLACE_DIGITS;  // 19

// One entry: the power of ten it stands for and its nearest Extended.
struct StoredPower {
    int decimal_exponent;
    Extended value;
};

// 10^1 .. 10^7, 10^8 .. 10^56, 10^64 .. 10^320, in that order (index place * 7 + digit - 1).
extern const StoredPower POWERS_OF_TEN[STORED_POWER_COUNT];
// 10^-1 .. 10^-320, in the same order.
extern const StoredPower RECIPROCAL_POWERS_OF_TEN[STORED_POWER_COUNT];

// The stored 10^(digit * 8^place), or its reciprocal. place 0..2; digit 1..7 (1..5 at place 2).
inline const Extended& stored_power_of_ten(int place, int digit, bool reciprocal) {
    const int index = place * POWER_DIGITS + digit - 1;
    return (reciprocal ? RECIPROCAL_POWERS_OF_TEN : POWERS_OF_TEN)[index].value;
}

}  // namespace linefit
