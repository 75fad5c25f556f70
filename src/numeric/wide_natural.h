// WideNatural: an unsigned integer of 256 bits in 32-bit limbs, with the few exact operations
// the decimal expansion of a Real needs: multiplying by small numbers and powers of five,
// dividing by a small number with its remainder, shifts, and reading bits.
#pragma once

#include <array>
#include <cstdint>

namespace linefit {

// The largest power of five that fits a 32-bit limb multiplier or divisor.
inline constexpr int FIVE_CHUNK = 13;
inline constexpr std::uint32_t FIVE_TO_13 = 1'220'703'125u;

constexpr std::uint32_t pow5_small(int k) {
    std::uint32_t p = 1;
    for (int i = 0; i < k; ++i)
        p *= 5;
    return p;
}

// An unsigned integer in 32-bit limbs, least significant first. The largest value the
// expansion forms is m * 5^60 < 2^24 * 2^140 (for the smallest denormal); 8 limbs hold it.
class WideNatural {
  public:
    static constexpr int LIMBS = 8;

    explicit WideNatural(std::uint64_t v) {
        limbs_[0] = static_cast<std::uint32_t>(v);
        limbs_[1] = static_cast<std::uint32_t>(v >> 32);
    }

    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
    }

    void multiply_pow5(int k) {
        for (; k >= FIVE_CHUNK; k -= FIVE_CHUNK)
            multiply(FIVE_TO_13);
        if (k > 0) multiply(pow5_small(k));
    }

    // Divides in place; returns the remainder.
    std::uint32_t divide(std::uint32_t divisor) {
        std::uint64_t rest = 0;
        for (int i = LIMBS - 1; i >= 0; --i) {
            const std::uint64_t part = (rest << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(part / divisor);
            rest = part % divisor;
        }
        return static_cast<std::uint32_t>(rest);
    }

    // Shifts left by `count` bits; bits shifted past the top are lost, which the callers'
    // bounds rule out.
    void shift_left(int count) {
        const int whole = count / 32;
        const int part = count % 32;
        for (int i = LIMBS - 1; i >= 0; --i) {
            const int from = i - whole;
            std::uint32_t v = from >= 0 ? limbs_[from] << part : 0;
            if (part != 0 && from - 1 >= 0) v |= limbs_[from - 1] >> (32 - part);
            limbs_[i] = v;
        }
    }

    bool bit(int index) const {
        return index < 32 * LIMBS && ((limbs_[index / 32] >> (index % 32)) & 1u) != 0;
    }

    // True when some bit below `index` is set.
    bool any_below(int index) const {
        for (int i = 0; i < LIMBS && 32 * i < index; ++i) {
            const int span = index - 32 * i;
            const std::uint32_t mask = span >= 32 ? ~0u : (1u << span) - 1;
            if ((limbs_[i] & mask) != 0) return true;
        }
        return false;
    }

    // The value shifted right by `count` bits, or UINT64_MAX when that does not fit 64 bits.
    std::uint64_t shifted_right(int count) const {
        const int whole = count / 32;
        const int part = count % 32;
        for (int i = whole + 3; i < LIMBS; ++i) {
            if (limbs_[i] != 0) return UINT64_MAX;
        }
        const std::uint64_t low = (std::uint64_t{limb(whole + 1)} << 32) | limb(whole);
        const std::uint64_t high = limb(whole + 2);
        if (part == 0) return high != 0 ? UINT64_MAX : low;
        if ((high >> part) != 0) return UINT64_MAX;
        return (low >> part) | (high << (64 - part));
    }

  private:
    std::uint32_t limb(int index) const { return index < LIMBS ? limbs_[index] : 0; }

    std::array<std::uint32_t, LIMBS> limbs_{};
};

}  // namespace linefit
