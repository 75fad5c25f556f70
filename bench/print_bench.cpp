// How many Reals per second the list-directed printer turns into text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "runtime/values/printed_forms.h"

namespace {

// Finite values only (a signalling NaN would throw), spread over every exponent.
std::vector<linefit::Real> sample_values(std::size_t count) {
    std::mt19937 generator(12345u);
    std::vector<linefit::Real> values;
    values.reserve(count);
    while (values.size() < count) {
        const auto bits = static_cast<std::uint32_t>(generator());
        if (((bits >> 23) & 0xFFu) != 0xFFu) values.push_back(linefit::real_from_bits(bits));
    }
    return values;
}

// Typical results of the fit: values of ordinary size.
std::vector<linefit::Real> ordinary_values(std::size_t count) {
    std::mt19937 generator(678u);
    std::uniform_real_distribution<float> spread(-1000.0f, 1000.0f);
    std::vector<linefit::Real> values(count);
    for (auto& v : values)
        v = spread(generator);
    return values;
}

void run(benchmark::State& state, const std::vector<linefit::Real>& values) {
    std::size_t i = 0;
    for (auto _ : state) {
        const linefit::FieldText text = linefit::real_list_text(values[i]);
        benchmark::DoNotOptimize(text);
        i = (i + 1) % values.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RealListTextAnyPattern(benchmark::State& state) {
    static const std::vector<linefit::Real> values = sample_values(1 << 16);
    run(state, values);
}
BENCHMARK(BM_RealListTextAnyPattern);

void BM_RealListTextOrdinary(benchmark::State& state) {
    static const std::vector<linefit::Real> values = ordinary_values(1 << 16);
    run(state, values);
}
BENCHMARK(BM_RealListTextOrdinary);

}  // namespace
