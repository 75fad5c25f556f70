// Extended operations per second on normal operands near 1, the usual case, and products
// across the whole exponent range, some of which overflow or underflow. Built with
// -U__SIZEOF_INT128__ it measures the portable 64x64-bit product in place of the compiler's own.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "numeric/extended.h"

namespace {

using linefit::Extended;
using linefit::FpFlags;

constexpr std::size_t OPERANDS = 4096;

// Normal operands whose exponents lie `spread` binades either side of 1.
std::vector<Extended> operands(int spread) {
    std::mt19937_64 rng(20261216);
    std::vector<Extended> values(OPERANDS);
    for (Extended& x : values) {
        const int exponent =
            static_cast<int>(rng() % static_cast<unsigned>(2 * spread + 1)) - spread;
        x = {(rng() & 1) != 0, static_cast<std::uint16_t>(Extended::EXPONENT_BIAS + exponent),
             rng() | (std::uint64_t{1} << 63)};
    }
    return values;
}

template <typename Operation>
void run_binary(benchmark::State& state, int spread, Operation operation) {
    const std::vector<Extended> values = operands(spread);
    FpFlags flags = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i + 1 < values.size(); ++i) {
            const Extended result = operation(values[i], values[i + 1], flags);
            benchmark::DoNotOptimize(result);
        }
    }
    benchmark::DoNotOptimize(flags);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(values.size() - 1));
}

void BM_ExtendedMultiply(benchmark::State& state) {
    run_binary(state, 100, linefit::extended_multiply);
}
void BM_ExtendedMultiplyAcrossTheRange(benchmark::State& state) {
    run_binary(state, 9000, linefit::extended_multiply);
}
void BM_ExtendedAdd(benchmark::State& state) {
    run_binary(state, 100, linefit::extended_add);
}
void BM_ExtendedDivide(benchmark::State& state) {
    run_binary(state, 100, linefit::extended_divide);
}

void BM_ExtendedToDouble(benchmark::State& state) {
    const std::vector<Extended> values = operands(100);
    FpFlags flags = 0;
    for (auto _ : state) {
        for (const Extended& x : values)
            benchmark::DoNotOptimize(linefit::extended_to_double(x, flags));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(values.size()));
}

BENCHMARK(BM_ExtendedMultiply);
BENCHMARK(BM_ExtendedMultiplyAcrossTheRange);
BENCHMARK(BM_ExtendedAdd);
BENCHMARK(BM_ExtendedDivide);
BENCHMARK(BM_ExtendedToDouble);

}  // namespace
