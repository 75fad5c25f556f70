// Printed forms of values: integer and real texts, the exact 16-digit expansion of a Real,
// and the fields the output layer places them in.
#include "runtime/values/printed_forms.h"

#include "numeric/math_fault.h"

namespace linefit {

namespace {

constexpr std::uint64_t TEN_TO_15 = 1'000'000'000'000'000ull;
constexpr std::uint64_t TEN_TO_16 = 10'000'000'000'000'000ull;

// The largest power of five that fits a 32-bit limb multiplier or divisor.
constexpr int FIVE_CHUNK = 13;
constexpr std::uint32_t FIVE_TO_13 = 1'220'703'125u;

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

// Where the dropped part of a scaled value stands against one half of the last place kept.
enum class Rest : std::uint8_t { below_half, exactly_half, above_half };

struct Scaled {
    std::uint64_t whole;  // floor(|x| * 10^(16 - E)), or UINT64_MAX when far too large
    Rest rest;
};

// |x| = m * 2^e scaled by 10^(16 - E), split into its integer part and the rest, exactly.
Scaled scale_to_expansion(std::uint32_t m, int e, int E) {
    const int k = EXPANSION_DIGITS - E;
    if (k >= 0) {
        // m * 5^k * 2^(e + k): a shift of an exact product.
        WideNatural n(m);
        n.multiply_pow5(k);
        const int shift = e + k;
        if (shift >= 0) {
            const std::uint64_t whole = n.shifted_right(0);
            if (shift >= 64 || whole > (UINT64_MAX >> shift)) return {UINT64_MAX, Rest::below_half};
            return {whole << shift, Rest::below_half};
        }
        const int dropped = -shift;
        Rest rest = Rest::below_half;
        if (n.bit(dropped - 1)) {
            rest = n.any_below(dropped - 1) ? Rest::above_half : Rest::exactly_half;
        }
        return {n.shifted_right(dropped), rest};
    }
    // E > 16, so |x| >= 10^16 and e >= 30 > E - 16: m * 2^(e - j) / 5^j with j = E - 16 <= 23.
    const int j = -k;
    WideNatural n(m);
    n.shift_left(e - j);
    // Divide by 5^j in two steps; the remainder of the whole division is r2 * d1 + r1.
    const int first = j < FIVE_CHUNK ? j : FIVE_CHUNK;
    const std::uint32_t d1 = pow5_small(first);
    const std::uint32_t d2 = pow5_small(j - first);
    const std::uint64_t r1 = n.divide(d1);
    const std::uint64_t r2 = n.divide(d2);
    const std::uint64_t rest = r2 * d1 + r1;
    const std::uint64_t divisor = std::uint64_t{d1} * d2;  // odd, so never exactly one half
    return {n.shifted_right(0), 2 * rest > divisor ? Rest::above_half : Rest::below_half};
}

// floor(log10(2^e2)) for every binary exponent a Real can have (-149 to 127): 78913 / 2^18
// is close enough to log10(2) to give the exact floor over that range.
int floor_log10_pow2(int e2) {
    return (e2 * 78913) >> 18;
}

int bit_length(std::uint32_t v) {
    int n = 0;
    for (; v != 0; v >>= 1)
        ++n;
    return n;
}

void set_special(DecimalDigits& d, std::string_view text) {
    d.finite = false;
    d.special = text;
    d.digit_count = 0;
}

void append_padded(FieldText& out, const DecimalDigits& d, int from, int count) {
    for (int i = from; i < from + count; ++i)
        out.push(i < d.digit_count ? d.digits[i] : '0');
}

}  // namespace

FieldText integer_text(Integer value, Integer min_digits, bool with_plus) {
    constexpr Integer MAX_MIN_DIGITS = 16;
    if (min_digits > MAX_MIN_DIGITS) min_digits = MAX_MIN_DIGITS;
    // The magnitude in 64 bits, so that the most negative Integer has one too.
    std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(std::int64_t{value})
                  : static_cast<std::uint64_t>(value);
    std::array<char, 20> reversed{};
    int count = 0;
    for (; magnitude != 0; magnitude /= 10)
        reversed[count++] = static_cast<char>('0' + magnitude % 10);
    FieldText out;
    if (value < 0) {
        out.push('-');
    } else if (with_plus && (count > 0 || min_digits != 0)) {
        out.push('+');
    }
    for (int i = count; i < min_digits; ++i)
        out.push('0');
    while (count > 0)
        out.push(reversed[--count]);
    return out;
}

DecimalDigits decimal_digits(Real x) {
    constexpr std::uint32_t QUIET_BIT = 1u << 22;
    constexpr std::uint32_t INDEFINITE = 0xFFC00000u;
    const std::uint32_t bits = real_bits(x);
    const std::uint32_t biased = (bits >> 23) & 0xFFu;
    const std::uint32_t fraction = bits & 0x7FFFFFu;
    DecimalDigits d;

    // Step 1, a signalling NaN: widening it is an invalid operation.
    if (biased == 0xFFu && fraction != 0 && (fraction & QUIET_BIT) == 0) {
        throw MathFaultError{MathFault::invalid};
    }
    // Step 2, zero of either sign: the single digit "0".
    if (biased == 0 && fraction == 0) {
        d.digits[0] = '0';
        d.digit_count = 1;
        return d;
    }
    // Step 3, infinities and quiet NaNs: their special texts.
    if (biased == 0xFFu) {
        set_special(d, fraction == 0 ? "1#INF" : bits == INDEFINITE ? "1#IND" : "1#QNAN");
        return d;
    }
    // Step 4, the finite nonzero value: |x| = m * 2^e exactly; find E and the 16 digits with the
    // 16th rounded to nearest.
    const std::uint32_t m = biased == 0 ? fraction : fraction | (1u << 23);
    const int e = biased == 0 ? -149 : static_cast<int>(biased) - 150;
    // 2^e2 <= |x| < 2^(e2+1), so 10^(E-1) <= |x| gives E = floor(log10 2^e2) + 1 or one more.
    int E = floor_log10_pow2(e + bit_length(m) - 1) + 1;
    Scaled s = scale_to_expansion(m, e, E);
    if (s.whole >= TEN_TO_16) s = scale_to_expansion(m, e, ++E);
    std::uint64_t q = s.whole;
    // A remainder of exactly one half goes to the even 16th digit, as the working precision
    // rounds its own ties; the 7-digit text never depends on that choice.
    if (s.rest == Rest::above_half || (s.rest == Rest::exactly_half && (q & 1u) != 0)) ++q;
    if (q == TEN_TO_16) {  // just below a power of ten: the rounding carried
        q = TEN_TO_15;
        ++E;
    }
    d.negative = (bits >> 31) != 0;
    d.exponent = E;
    for (int i = EXPANSION_DIGITS - 1; i >= 0; --i, q /= 10) {
        d.digits[i] = static_cast<char>('0' + q % 10);
    }
    d.digit_count = EXPANSION_DIGITS;
    while (d.digit_count > 1 && d.digits[d.digit_count - 1] == '0')
        --d.digit_count;
    return d;
}

RoundedDigits round_digits(const DecimalDigits& d, Integer n) {
    RoundedDigits r{d, false};
    if (!d.finite || n < 1 || d.digit_count <= n) return r;
    DecimalDigits& out = r.value;
    const bool up = d.digits[n] >= '5';
    out.digit_count = static_cast<std::uint8_t>(n);
    if (up) {
        int i = n - 1;
        for (; i >= 0 && out.digits[i] == '9'; --i)
            out.digits[i] = '0';
        if (i >= 0) {
            ++out.digits[i];
        } else {  // all nines: 1 followed by zeros, one place further up
            out.digits[0] = '1';
            out.digit_count = 1;
            ++out.exponent;
            r.carried = true;
        }
    }
    while (out.digit_count > 1 && out.digits[out.digit_count - 1] == '0')
        --out.digit_count;
    return r;
}

FieldText real_list_text(Real x) {
    constexpr int FRACTION_DIGITS = REAL_SIGNIFICANT_DIGITS - 1;
    constexpr int SPECIAL_LENGTH = 13;
    const DecimalDigits d = decimal_digits(x);
    FieldText out;
    if (!d.finite) {
        for (char c : d.special)
            out.push(c);
        while (out.length < SPECIAL_LENGTH)
            out.push('.');
        return out;
    }
    // The form is chosen on E before rounding: 1 to 7 digits before the point is fixed form.
    const bool fixed = d.exponent >= 1 && d.exponent <= REAL_SIGNIFICANT_DIGITS;
    const DecimalDigits r = round_digits(d, REAL_SIGNIFICANT_DIGITS).value;
    if (r.negative) out.push('-');
    if (fixed) {
        append_padded(out, r, 0, r.exponent);
        out.push('.');
        append_padded(out, r, r.exponent, FRACTION_DIGITS);
        return out;
    }
    append_padded(out, r, 0, 1);
    out.push('.');
    append_padded(out, r, 1, FRACTION_DIGITS);
    out.push('E');
    const Integer power = r.digit_count == 1 && r.digits[0] == '0' ? 0 : r.exponent - 1;
    const FieldText power_text = integer_text(power, 2, true);
    for (char c : power_text.view())
        out.push(c);
    return out;
}

Field integer_list_field(Integer value) {
    return Field{integer_text(value, 1, false), INTEGER_LIST_WIDTH};
}

Field real_list_field(Real x) {
    return Field{real_list_text(x), REAL_LIST_WIDTH};
}

TextField text_field(std::string_view text) {
    return TextField{text, static_cast<Integer>(text.size())};
}

TextField text_field(std::string_view text, Integer width) {
    if (width <= 0) return text_field(text);
    if (static_cast<std::size_t>(width) < text.size()) text = text.substr(0, width);
    return TextField{text, width};
}

Field integer_field(Integer value, Integer width) {
    if (width < 0) width = 0;
    Field field{integer_text(value, 1, false), width};
    if (field.text.length > width) {
        field.text = FieldText{};
        for (Integer i = 0; i < width; ++i)
            field.text.push('*');
    }
    return field;
}

}  // namespace linefit
