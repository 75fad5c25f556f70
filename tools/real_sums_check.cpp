// The short way of the stored sums (numeric/real_sums.h) against the general way through
// Extended, on as many cases as asked (100 million by default), in four families:
//   - point sets: the fit's four running sums over 16 random points of mixed magnitude, each
//     sum both ways, the short way's sums carried from point to point;
//   - product sums a * b + c whose exact result lies within a few units of Extended or of a
//     double of a midpoint between two Reals, the overflow threshold and the midpoints between
//     subnormals among them;
//   - sums a + b of a Real and half a unit of it, or a few units more or less;
//   - the short way's decision alone, on exact sums of two doubles a hair from a midpoint,
//     against rounding the sum to 64 bits and storing it.
// A sum agrees when its bits and its run-ending flags are those of the general way.
//
// Usage: real_sums_check [cases] [seed]   (exit status 1 on any mismatch)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "numeric/extended.h"
#include "numeric/real_sums.h"
#include "support/hard_sums.h"

namespace {

using linefit::FpFlags;
using linefit::Real;
using linefit::real_bits;

constexpr FpFlags RUN_ENDING =
    linefit::fp_invalid | linefit::fp_divide_by_zero | linefit::fp_overflow;
constexpr int POINTS_PER_SET = 16;

enum Family { point_sets, product_sums, sums, pairs, FAMILIES };
constexpr const char* FAMILY_NAMES[FAMILIES] = {"point sets", "product sums near a midpoint",
                                                "sums near a midpoint", "pairs near a midpoint"};

struct Tally {
    std::uint64_t cases = 0;
    std::uint64_t sums = 0;     // sums compared (four a point in a point set)
    std::uint64_t settled = 0;  // of them, settled by the short way itself
    std::uint64_t mismatches = 0;

    void add(const Tally& part) {
        cases += part.cases;
        sums += part.sums;
        settled += part.settled;
        mismatches += part.mismatches;
    }
};

void print_tally(const char* name, const Tally& tally) {
    std::printf(
        "%-28s %11llu cases, %11llu sums, %11llu settled by the short way, "
        "%llu mismatches\n",
        name, static_cast<unsigned long long>(tally.cases),
        static_cast<unsigned long long>(tally.sums), static_cast<unsigned long long>(tally.settled),
        static_cast<unsigned long long>(tally.mismatches));
}

std::mutex report_lock;
int shown = 0;

void show(const char* what, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const std::lock_guard<std::mutex> hold(report_lock);
    if (shown++ >= 20) return;
    std::fprintf(stderr, "mismatch: %s %08X %08X %08X\n", what, a, b, c);
}

bool same(Real got, FpFlags got_flags, Real want, FpFlags want_flags) {
    return real_bits(got) == real_bits(want) &&
           (got_flags & RUN_ENDING) == (want_flags & RUN_ENDING);
}

// Whether the short way settles a + b (or a * b + c) itself.
bool settles_sum(Real a, Real b) {
    Real ignored = 0.0f;
    FpFlags flags = 0;
    return linefit::short_sums::store_exact_pair(linefit::short_sums::exact_sum(a, b), ignored,
                                                 flags);
}
bool settles_product_sum(Real a, Real b, Real c) {
    Real ignored = 0.0f;
    FpFlags flags = 0;
    return linefit::short_sums::store_exact_pair(
        linefit::short_sums::exact_sum(static_cast<double>(a) * b, c), ignored, flags);
}

// a + b both ways; returns the short way's Real and adds its fault flags to `fault`.
Real check_sum(Real a, Real b, Tally& tally, FpFlags& fault) {
    FpFlags got_flags = 0;
    FpFlags want_flags = 0;
    const Real got = linefit::real_sum(a, b, got_flags);
    const Real want = linefit::extended_sum(a, b, want_flags);
    ++tally.sums;
    tally.settled += settles_sum(a, b) ? 1 : 0;
    if (!same(got, got_flags, want, want_flags)) {
        ++tally.mismatches;
        show("sum", real_bits(a), real_bits(b), 0);
    }
    fault |= got_flags & RUN_ENDING;
    return got;
}

Real check_product_sum(Real a, Real b, Real c, Tally& tally, FpFlags& fault) {
    FpFlags got_flags = 0;
    FpFlags want_flags = 0;
    const Real got = linefit::real_product_sum(a, b, c, got_flags);
    const Real want = linefit::extended_product_sum(a, b, c, want_flags);
    ++tally.sums;
    tally.settled += settles_product_sum(a, b, c) ? 1 : 0;
    if (!same(got, got_flags, want, want_flags)) {
        ++tally.mismatches;
        show("product sum", real_bits(a), real_bits(b), real_bits(c));
    }
    fault |= got_flags & RUN_ENDING;
    return got;
}

// The running sums of a fit over a few random points, as the fit takes them; a fault ends the
// set, as it ends the fit.
void point_set(std::mt19937_64& random, Tally& tally) {
    const int around_x = 127 + static_cast<int>(random() % 61) - 30;
    const int around_y = around_x + static_cast<int>(random() % 9) - 4;
    Real sum_x = 0.0f;
    Real sum_y = 0.0f;
    Real sum_xx = 0.0f;
    Real sum_xy = 0.0f;
    for (int i = 0; i < POINTS_PER_SET; ++i) {
        const Real x = linefit::test::random_real(random, around_x);
        const Real y = linefit::test::random_real(random, around_y);
        FpFlags fault = 0;
        sum_x = check_sum(x, sum_x, tally, fault);
        sum_y = check_sum(y, sum_y, tally, fault);
        sum_xx = check_product_sum(x, x, sum_xx, tally, fault);
        sum_xy = check_product_sum(x, y, sum_xy, tally, fault);
        if (fault != 0) return;
    }
}

void pair(std::mt19937_64& random, Tally& tally) {
    const linefit::test::DoubleOperands k = linefit::test::doubles_near_midpoint(random);
    Real got = 0.0f;
    FpFlags got_flags = 0;
    ++tally.sums;
    const linefit::short_sums::DoublePair exact = linefit::short_sums::exact_sum(k.x, k.y);
    if (!linefit::short_sums::store_exact_pair(exact, got, got_flags)) return;
    ++tally.settled;
    FpFlags want_flags = 0;
    const linefit::Extended rounded =
        linefit::extended_add(linefit::extended_from_double(k.x, want_flags),
                              linefit::extended_from_double(k.y, want_flags), want_flags);
    const Real want = linefit::extended_to_real(rounded, want_flags);
    if (!same(got, got_flags, want, want_flags)) {
        ++tally.mismatches;
        const std::uint64_t x = linefit::double_bits(k.x);
        show("pair", static_cast<std::uint32_t>(x >> 32), static_cast<std::uint32_t>(x),
             static_cast<std::uint32_t>(linefit::double_bits(k.y) >> 32));
    }
}

void one_case(Family family, std::mt19937_64& random, Tally& tally) {
    ++tally.cases;
    FpFlags fault = 0;
    switch (family) {
        case point_sets:
            point_set(random, tally);
            break;
        case product_sums: {
            const linefit::test::SumOperands k = linefit::test::product_sum_near_midpoint(random);
            check_product_sum(k.a, k.b, k.c, tally, fault);
            break;
        }
        case sums: {
            const linefit::test::SumOperands k = linefit::test::sum_near_midpoint(random);
            check_sum(k.a, k.b, tally, fault);
            break;
        }
        default:
            pair(random, tally);
            break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t total = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000'000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261218;
    const unsigned workers = std::max(1u, std::thread::hardware_concurrency());

    std::vector<std::vector<Tally>> tallies(workers, std::vector<Tally>(FAMILIES));
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < workers; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937_64 random(seed * 1000 + t);
            const std::uint64_t share = total / workers + (t < total % workers ? 1 : 0);
            for (std::uint64_t i = 0; i < share; ++i) {
                const auto family = static_cast<Family>(i % FAMILIES);
                one_case(family, random, tallies[t][family]);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    Tally all;
    for (int f = 0; f < FAMILIES; ++f) {
        Tally sum;
        for (const auto& worker : tallies)
            sum.add(worker[static_cast<std::size_t>(f)]);
        print_tally(FAMILY_NAMES[f], sum);
        all.add(sum);
    }
    print_tally("all", all);
    return all.mismatches == 0 ? 0 : 1;
}
