// Fuzz target: the stored sums of the fit (numeric/real_sums.h) give the bits and the
// run-ending flags of the general way through Extended, whichever way they take. The first
// byte picks how the rest is read:
//   0: three Reals a, b, c of any bits (NaNs and infinities too): a + b and a * b + c;
//   1: a seed for the hard operands of the tests, a product sum and a sum a hair from a
//      midpoint between two Reals;
//   2: two doubles of any bits, whose exact sum is handed to the short way's decision, which
//      must, where it answers, round it as Extended would (to 64 bits, then to a Real);
//   3: a seed for two doubles whose sum lies a hair from a midpoint, likewise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>

#include "numeric/extended.h"
#include "numeric/real_sums.h"
#include "support/hard_sums.h"

namespace {

using namespace linefit;

constexpr FpFlags RUN_ENDING = fp_invalid | fp_divide_by_zero | fp_overflow;

void expect_same(Real got, FpFlags got_flags, Real want, FpFlags want_flags) {
    if (real_bits(got) != real_bits(want)) std::abort();
    if ((got_flags & RUN_ENDING) != (want_flags & RUN_ENDING)) std::abort();
}

void check_sums(const test::SumOperands& k) {
    FpFlags got_flags = 0;
    FpFlags want_flags = 0;
    const Real sum = real_sum(k.a, k.b, got_flags);
    expect_same(sum, got_flags, extended_sum(k.a, k.b, want_flags), want_flags);
    got_flags = 0;
    want_flags = 0;
    const Real product_sum = real_product_sum(k.a, k.b, k.c, got_flags);
    expect_same(product_sum, got_flags, extended_product_sum(k.a, k.b, k.c, want_flags),
                want_flags);
}

// The exact sum x + y as the short way's pair: where the decision answers, it must round as
// Extended rounds x + y.
void check_pair(double x, double y) {
    Real got = 0.0f;
    FpFlags got_flags = 0;
    if (!short_sums::store_exact_pair(short_sums::exact_sum(x, y), got, got_flags)) return;
    FpFlags want_flags = 0;
    const Extended rounded = extended_add(extended_from_double(x, want_flags),
                                          extended_from_double(y, want_flags), want_flags);
    expect_same(got, got_flags, extended_to_real(rounded, want_flags), want_flags);
}

template <typename T>
T take(const std::uint8_t*& data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 + 16) return 0;
    const std::uint8_t mode = data[0] % 4;
    ++data;
    switch (mode) {
        case 0: {
            const Real a = real_from_bits(take<std::uint32_t>(data));
            const Real b = real_from_bits(take<std::uint32_t>(data));
            const Real c = real_from_bits(take<std::uint32_t>(data));
            check_sums({a, b, c});
            break;
        }
        case 1: {
            std::mt19937_64 random(take<std::uint64_t>(data));
            check_sums(test::product_sum_near_midpoint(random));
            check_sums(test::sum_near_midpoint(random));
            break;
        }
        case 2: {
            const double x = double_from_bits(take<std::uint64_t>(data));
            const double y = double_from_bits(take<std::uint64_t>(data));
            check_pair(x, y);
            break;
        }
        default: {
            std::mt19937_64 random(take<std::uint64_t>(data));
            const test::DoubleOperands k = test::doubles_near_midpoint(random);
            check_pair(k.x, k.y);
            break;
        }
    }
    return 0;
}
