// Extended against the x86-64 floating-point unit's own 80-bit format: every operation and
// every narrowing, on random operands aimed at rounding ties, subnormal results, overflow
// and special operands, must give the same bits and raise the same exception flags.
#include <cfloat>

#if defined(__x86_64__) && LDBL_MANT_DIG == 64

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "numeric/extended.h"
#include "support/bit_patterns.h"
#include "support/case_names.h"

namespace linefit {
namespace {

using test::PrintTo;

constexpr int CASES = 1'000'000;
constexpr std::uint64_t SEED = 0x5EED'1234'ABCD'0001;

using Rng = std::mt19937_64;

// ---- The hardware side ------------------------------------------------------------------

long double to_hardware(Extended x) {
    unsigned char bytes[sizeof(long double)] = {};
    const std::uint16_t high = static_cast<std::uint16_t>((x.negative ? 0x8000 : 0) | x.exponent);
    std::memcpy(bytes, &x.significand, 8);
    std::memcpy(bytes + 8, &high, 2);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

Extended from_hardware(long double value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    Extended x;
    std::uint16_t high;
    std::memcpy(&x.significand, bytes, 8);
    std::memcpy(&high, bytes + 8, 2);
    x.negative = (high & 0x8000) != 0;
    x.exponent = static_cast<std::uint16_t>(high & 0x7FFF);
    return x;
}

// The exception bits of the x87 status word lie in the order of FpFlag.
void clear_hardware_flags() {
    asm volatile("fnclex" ::: "memory");
}

FpFlags hardware_flags() {
    std::uint16_t status;
    asm volatile("fnstsw %0" : "=m"(status)::"memory");
    return status & 0x3F;
}

enum class Operation { add, subtract, multiply, divide };

// The operands and the result go through volatile memory, so the arithmetic stays between
// clearing and reading the flags.
Extended hardware_binary(Operation op, Extended a, Extended b, FpFlags& flags) {
    volatile long double x = to_hardware(a);
    volatile long double y = to_hardware(b);
    volatile long double r;
    clear_hardware_flags();
    switch (op) {
        case Operation::add:
            r = x + y;
            break;
        case Operation::subtract:
            r = x - y;
            break;
        case Operation::multiply:
            r = x * y;
            break;
        case Operation::divide:
            r = x / y;
            break;
    }
    flags = hardware_flags();
    return from_hardware(r);
}

Extended software_binary(Operation op, Extended a, Extended b, FpFlags& flags) {
    switch (op) {
        case Operation::add:
            return extended_add(a, b, flags);
        case Operation::subtract:
            return extended_subtract(a, b, flags);
        case Operation::multiply:
            return extended_multiply(a, b, flags);
        case Operation::divide:
            return extended_divide(a, b, flags);
    }
    return {};
}

double hardware_to_double(Extended a, FpFlags& flags) {
    volatile long double x = to_hardware(a);
    volatile double r;
    clear_hardware_flags();
    r = static_cast<double>(x);
    flags = hardware_flags();
    return r;
}

Real hardware_to_real(Extended a, FpFlags& flags) {
    volatile long double x = to_hardware(a);
    volatile Real r;
    clear_hardware_flags();
    r = static_cast<Real>(x);
    flags = hardware_flags();
    return r;
}

Extended hardware_from_real(Real a, FpFlags& flags) {
    volatile Real x = a;
    volatile long double r;
    clear_hardware_flags();
    r = x;
    flags = hardware_flags();
    return from_hardware(r);
}

Extended hardware_from_double(double a, FpFlags& flags) {
    volatile double x = a;
    volatile long double r;
    clear_hardware_flags();
    r = x;
    flags = hardware_flags();
    return from_hardware(r);
}

// ---- Operand generators -----------------------------------------------------------------

constexpr int BIAS = Extended::EXPONENT_BIAS;
constexpr int MIN_EXPONENT = 1 - BIAS;       // of the smallest normal binade
constexpr int MAX_EXPONENT = 0x7FFE - BIAS;  // of the largest finite binade
constexpr std::uint64_t TOP = std::uint64_t{1} << 63;

int uniform(Rng& rng, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}

bool chance(Rng& rng, int percent) {
    return uniform(rng, 0, 99) < percent;
}

// A significand with its leading bit set, shaped so that exact results often fall on or
// next to a rounding tie: few bits set, long runs of ones, or a fixed count of trailing
// zeros.
std::uint64_t random_significand(Rng& rng) {
    switch (uniform(rng, 0, 4)) {
        case 0:
            return rng() | TOP;
        case 1: {  // sparse
            std::uint64_t s = TOP;
            for (int k = uniform(rng, 0, 3); k > 0; --k)
                s |= std::uint64_t{1} << uniform(rng, 0, 62);
            return s;
        }
        case 2: {  // a run of ones from the top, then random or zero bits
            const int run = uniform(rng, 1, 64);
            std::uint64_t s = run == 64 ? ~std::uint64_t{0} : ~(~std::uint64_t{0} >> run);
            if (chance(rng, 50) && run < 64) s |= rng() >> run;
            return s;
        }
        case 3: {  // a run of ones below a zero, a near-tie in either direction
            const int run = uniform(rng, 1, 62);
            return TOP | ((std::uint64_t{1} << run) - 1) |
                   (chance(rng, 50) ? 0 : rng() << (run + 1));
        }
        default: {  // exactly `t` trailing zeros
            const int t = uniform(rng, 0, 63);
            return ((rng() | TOP) >> t << t) | (std::uint64_t{1} << t);
        }
    }
}

// exactly `zeros` trailing zeros, leading bit set
std::uint64_t significand_with_trailing_zeros(Rng& rng, int zeros) {
    const std::uint64_t low = std::uint64_t{1} << zeros;
    return ((rng() | TOP) & ~(low - 1) & ~low) | low | TOP;
}

// A finite value whose leading bit has the given exponent; below the normal range it
// becomes a denormal (or the smallest one), above it the largest finite binade.
Extended make_finite(bool negative, int exponent, std::uint64_t significand) {
    if (exponent > MAX_EXPONENT) exponent = MAX_EXPONENT;
    if (exponent >= MIN_EXPONENT) {
        return {negative, static_cast<std::uint16_t>(exponent + BIAS), significand};
    }
    const int shift = MIN_EXPONENT - exponent;
    const std::uint64_t s = shift >= 64 ? 1 : significand >> shift;
    return {negative, 0, s == 0 ? 1 : s};
}

Extended special_operand(Rng& rng) {
    const bool negative = chance(rng, 50);
    switch (uniform(rng, 0, 9)) {
        case 0:
            return {negative, 0, 0};
        case 1:
            return {negative, 0x7FFF, TOP};
        case 2:
            return {negative, 0x7FFF, TOP | (std::uint64_t{1} << 62) | (rng() >> 2)};
        case 3:
            return {negative, 0x7FFF, TOP | (rng() >> 2) | 1};  // signalling
        case 4:
            return {true, 0x7FFF, 0xC000000000000000};  // the default NaN
        case 5:
            return {negative, 0, (rng() >> 1) | 1};  // denormal
        case 6:
            return {negative, 0x7FFE, ~std::uint64_t{0}};  // largest finite
        case 7:
            return {negative, 1, TOP};  // smallest normal
        case 8:
            return {negative, 0, rng() | TOP};  // pseudo-denormal
        default:
            return {negative, static_cast<std::uint16_t>(uniform(rng, 1, 0x7FFE)),
                    random_significand(rng)};
    }
}

// Where the exponent of a result should land: the middle of the range, just around the
// bottom of the normal range (subnormal results), or just around its top (overflow).
int target_exponent(Rng& rng) {
    switch (uniform(rng, 0, 3)) {
        case 0:
            return uniform(rng, -200, 200);
        case 1:
            return MIN_EXPONENT - uniform(rng, -3, 70);
        case 2:
            return MAX_EXPONENT + uniform(rng, -2, 1);
        default:
            return uniform(rng, MIN_EXPONENT - 66, MAX_EXPONENT);
    }
}

struct OperandPair {
    Extended a;
    Extended b;
};

OperandPair random_pair(Operation op, Rng& rng) {
    const bool na = chance(rng, 50);
    const bool nb = chance(rng, 50);
    if (chance(rng, 3)) {
        return {special_operand(rng),
                chance(rng, 50) ? special_operand(rng)
                                : make_finite(nb, uniform(rng, -99, 99), random_significand(rng))};
    }
    const int target = target_exponent(rng);
    switch (op) {
        case Operation::add:
        case Operation::subtract: {
            // Operands a few binades apart, around the target; sometimes nearly equal
            // magnitudes so that most bits cancel.
            const int distance = chance(rng, 80) ? uniform(rng, -3, 3) : uniform(rng, -70, 70);
            std::uint64_t sa = random_significand(rng);
            std::uint64_t sb = random_significand(rng);
            if (chance(rng, 20)) sb = sa ^ (rng() >> uniform(rng, 1, 63));
            return {make_finite(na, target, sa | TOP),
                    make_finite(nb, target + distance, sb | TOP)};
        }
        case Operation::multiply: {
            const int ea = uniform(rng, -16000, 16000);
            const int eb = target - ea + uniform(rng, -1, 0);
            if (ea + BIAS < 1 || eb + BIAS < 1 || eb > MAX_EXPONENT) {
                return {make_finite(na, target, random_significand(rng)),
                        make_finite(nb, uniform(rng, -2, 2), random_significand(rng))};
            }
            // Trailing zeros adding up to 62 or 63 put a tie right at the rounding position.
            std::uint64_t sa = random_significand(rng);
            std::uint64_t sb = random_significand(rng);
            if (chance(rng, 40)) {
                const int za = uniform(rng, 0, 62);
                sa = significand_with_trailing_zeros(rng, za);
                sb = significand_with_trailing_zeros(rng, std::min(63, uniform(rng, 62, 63) - za));
            }
            return {make_finite(na, ea, sa), make_finite(nb, eb, sb)};
        }
        case Operation::divide: {
            const int eb = uniform(rng, -16000, 16000);
            const int ea = target + eb + uniform(rng, 0, 1);
            if (ea > MAX_EXPONENT || ea < MIN_EXPONENT - 70) {
                return {make_finite(na, target, random_significand(rng)),
                        make_finite(nb, uniform(rng, -2, 2), random_significand(rng))};
            }
            return {make_finite(na, ea, random_significand(rng)),
                    make_finite(nb, eb, random_significand(rng))};
        }
    }
    return {};
}

// An operand for a narrowing: around the target format's subnormal range, its overflow
// threshold, or anywhere in between, with significands that often tie at the target's
// precision.
Extended narrowing_operand(Rng& rng, int min_exponent, int max_exponent, int precision) {
    if (chance(rng, 3)) return special_operand(rng);
    const bool negative = chance(rng, 50);
    int exponent;
    switch (uniform(rng, 0, 3)) {
        case 0:
            exponent = min_exponent - uniform(rng, -2, precision + 2);
            break;
        case 1:
            exponent = max_exponent + uniform(rng, -1, 1);
            break;
        case 2:
            exponent = uniform(rng, min_exponent - 80, max_exponent + 80);
            break;
        default:
            exponent = uniform(rng, MIN_EXPONENT - 64, MAX_EXPONENT);
            break;
    }
    std::uint64_t significand = random_significand(rng);
    if (chance(rng, 30)) {
        // A tie (or one bit off it) at the rounding position of a normal result.
        const int position = 63 - precision;
        significand =
            (significand >> (position + 1) << (position + 1)) | (std::uint64_t{1} << position);
        if (chance(rng, 30)) significand += chance(rng, 50) ? 1 : -1;
        significand |= TOP;
    }
    return make_finite(negative, exponent, significand);
}

// ---- Comparison -------------------------------------------------------------------------

class Mismatches {
  public:
    void add(const std::string& what) {
        if (shown_.size() < 10) shown_.push_back(what);
        ++count_;
    }
    void expect_none(const char* name) const {
        std::string text;
        for (const auto& line : shown_)
            text += line + "\n";
        EXPECT_EQ(count_, 0) << name << ", first mismatches:\n" << text;
    }

  private:
    std::vector<std::string> shown_;
    int count_ = 0;
};

std::string flags_hex(FpFlags f) {
    return std::to_string(f);
}

class ExtendedAgainstHardware : public ::testing::TestWithParam<Operation> {};

TEST_P(ExtendedAgainstHardware, EveryBitAndFlagMatches) {
    const Operation op = GetParam();
    Rng rng(SEED + static_cast<unsigned>(op));
    Mismatches mismatches;
    for (int i = 0; i < CASES; ++i) {
        const OperandPair p = random_pair(op, rng);
        FpFlags soft_flags = 0;
        FpFlags hard_flags = 0;
        const Extended soft = software_binary(op, p.a, p.b, soft_flags);
        const Extended hard = hardware_binary(op, p.a, p.b, hard_flags);
        if (soft != hard || soft_flags != hard_flags) {
            mismatches.add(extended_hex(p.a) + " op " + extended_hex(p.b) + ": got " +
                           extended_hex(soft) + " flags " + flags_hex(soft_flags) + ", hardware " +
                           extended_hex(hard) + " flags " + flags_hex(hard_flags));
        }
    }
    mismatches.expect_none("binary operation");
}

std::string name_of(Operation op) {
    constexpr std::array<const char*, 4> names{"add", "subtract", "multiply", "divide"};
    return names[static_cast<std::size_t>(op)];
}

INSTANTIATE_TEST_SUITE_P(Operations, ExtendedAgainstHardware,
                         ::testing::Values(Operation::add, Operation::subtract, Operation::multiply,
                                           Operation::divide),
                         test::case_name);

// A narrowing store to one format, in software and on the hardware, each giving the bits of
// its result; and the range of operands aimed at that format's edges.
struct NarrowingCase {
    const char* name;
    int min_exponent;
    int max_exponent;
    int precision;
    unsigned seed;
    std::uint64_t (*software)(Extended, FpFlags&);
    std::uint64_t (*hardware)(Extended, FpFlags&);
};

class ExtendedNarrowingAgainstHardware : public ::testing::TestWithParam<NarrowingCase> {};

TEST_P(ExtendedNarrowingAgainstHardware, EveryBitAndFlagMatches) {
    const NarrowingCase& k = GetParam();
    Rng rng(SEED + k.seed);
    Mismatches mismatches;
    for (int i = 0; i < CASES; ++i) {
        const Extended x = narrowing_operand(rng, k.min_exponent, k.max_exponent, k.precision);
        FpFlags soft_flags = 0;
        FpFlags hard_flags = 0;
        const std::uint64_t soft = k.software(x, soft_flags);
        const std::uint64_t hard = k.hardware(x, hard_flags);
        if (soft != hard || soft_flags != hard_flags) {
            mismatches.add(extended_hex(x) + ": got " + std::to_string(soft) + " flags " +
                           flags_hex(soft_flags) + ", hardware " + std::to_string(hard) +
                           " flags " + flags_hex(hard_flags));
        }
    }
    mismatches.expect_none(k.name);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ExtendedNarrowingAgainstHardware,
    ::testing::Values(
        NarrowingCase{"to_double", -1022, 1023, 53, 10,
                      [](Extended x, FpFlags& f) { return double_bits(extended_to_double(x, f)); },
                      [](Extended x, FpFlags& f) { return double_bits(hardware_to_double(x, f)); }},
        NarrowingCase{
            "to_real", -126, 127, 24, 11,
            [](Extended x, FpFlags& f) { return std::uint64_t{real_bits(extended_to_real(x, f))}; },
            [](Extended x, FpFlags& f) {
                return std::uint64_t{real_bits(hardware_to_real(x, f))};
            }}),
    test::case_name);

TEST(ExtendedWideningAgainstHardware, FromRealDoubleAndIntegerMatch) {
    Rng rng(SEED + 12);
    Mismatches mismatches;
    for (int i = 0; i < CASES; ++i) {
        const std::uint64_t bits = rng();
        FpFlags soft_flags = 0;
        FpFlags hard_flags = 0;
        // Real: every pattern class; the high bits pick subnormals and NaNs more often.
        std::uint32_t real_pattern = static_cast<std::uint32_t>(bits);
        if ((bits >> 32) % 4 == 0) real_pattern &= 0x807FFFFF;
        if ((bits >> 32) % 4 == 1) real_pattern |= 0x7F800000;
        const Real r = real_from_bits(real_pattern);
        Extended soft = extended_from_real(r, soft_flags);
        Extended hard = hardware_from_real(r, hard_flags);
        if (soft != hard || soft_flags != hard_flags) {
            mismatches.add("real " + real_hex(r) + ": got " + extended_hex(soft) + ", hardware " +
                           extended_hex(hard));
        }
        std::uint64_t double_pattern = rng();
        if (bits % 4 == 0) double_pattern &= 0x800FFFFFFFFFFFFF;
        if (bits % 4 == 1) double_pattern |= 0x7FF0000000000000;
        const double d = double_from_bits(double_pattern);
        soft_flags = hard_flags = 0;
        soft = extended_from_double(d, soft_flags);
        hard = hardware_from_double(d, hard_flags);
        if (soft != hard || soft_flags != hard_flags) {
            mismatches.add("double " + double_hex(d) + ": got " + extended_hex(soft) +
                           ", hardware " + extended_hex(hard));
        }
        const std::int64_t n = static_cast<std::int64_t>(bits) >> uniform(rng, 0, 63);
        volatile std::int64_t vn = n;
        volatile long double converted = vn;
        if (extended_from_integer(n) != from_hardware(converted)) {
            mismatches.add("integer " + std::to_string(n));
        }
    }
    mismatches.expect_none("widening");
}

}  // namespace
}  // namespace linefit

#endif
