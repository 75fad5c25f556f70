// Numbers per second through convert_real: a mix like a typed or written data file, long
// and extreme texts, and texts that fail. Also shows that a conversion obtains no memory.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <iterator>
#include <new>
#include <string_view>
#include <vector>

#include "numeric/decimal_text.h"
#include "numeric/decimal_to_real.h"
#include "numeric/number_conversion.h"
#include "numeric/short_decimal_to_real.h"

namespace {

// Every allocation of this program is counted, so a conversion that allocates is caught. The
// replacements are kept opaque: inlined, malloc and free would look mismatched to the compiler.
std::atomic<long> allocations{0};

}  // namespace

[[gnu::noipa]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
[[gnu::noipa]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noipa]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using linefit::convert_real;
using linefit::NumberFailure;
using linefit::Real;

constexpr std::string_view DATA_FILE_MIX[] = {
    "1.5", "2.25",    "-3.75",  "0.001",     "12345.678",   "3.14159",        "-0.5",  "100",
    "42",  "6.02d23", "1.0E-3", "2.5d-1",    "9.81",        "-273.15",        "1.5+3", "0.333333",
    "7",   "1e10",    "65536",  "-1e-5",     "2.718281828", "1234567.875",    "0.1",   ".5",
    "5.",  "-12",     "0.0",    "299792458", "6.674E-11",   "1.602176634e-19"};

constexpr std::string_view EXTREME_MIX[] = {
    "3.4028234663852886e38",
    "1.17549435e-38",
    "1e-45",
    "-7.00649232162408536e-46",
    "123456789123456789123456789",
    "0.000000000000000000000000000000123456789012345678901234",
    "16777218.9999999999",
    "8.61958396910919393E35",
    "-3.81732229918878260E-13",
    "9.99999999e-40"};

constexpr std::string_view FAILING_MIX[] = {
    "abc",
    "1.5E",
    "..5",
    "2.5x",
    "1e39",
    "-1e+",
    "1,5",
    "3.4028235e38",
    "1.2.3",
    "1e400",
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000000001"};

template <std::size_t N>
void convert_all(benchmark::State& state, const std::string_view (&texts)[N]) {
    // One untimed pass: no conversion may obtain memory.
    Real sink = 0;
    const long before = allocations.load();
    for (const std::string_view text : texts)
        (void)convert_real(text, sink);
    const long obtained = allocations.load() - before;
    if (obtained != 0) state.SkipWithError("convert_real obtained memory");

    for (auto _ : state) {
        for (const std::string_view text : texts) {
            const NumberFailure failure = convert_real(text, sink);
            benchmark::DoNotOptimize(failure);
            benchmark::DoNotOptimize(sink);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(N));
    state.counters["allocations"] = static_cast<double>(obtained);
}

void BM_ConvertDataFileMix(benchmark::State& state) {
    convert_all(state, DATA_FILE_MIX);
}

// The same mix through the general way alone (the written form, then the Extended chain),
// which the short way of convert_real stands in for on most of these texts.
void BM_ConvertDataFileMixGeneralWay(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string_view text : DATA_FILE_MIX) {
            linefit::DecimalNumber number;
            Real value = 0;
            NumberFailure failure = linefit::read_decimal_text(text, number);
            if (failure == NumberFailure::none) failure = linefit::decimal_to_real(number, value);
            benchmark::DoNotOptimize(failure);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::size(DATA_FILE_MIX)));
}
void BM_ConvertExtremeMix(benchmark::State& state) {
    convert_all(state, EXTREME_MIX);
}
void BM_ConvertFailingMix(benchmark::State& state) {
    convert_all(state, FAILING_MIX);
}

BENCHMARK(BM_ConvertDataFileMix);
BENCHMARK(BM_ConvertDataFileMixGeneralWay);
BENCHMARK(BM_ConvertExtremeMix);
BENCHMARK(BM_ConvertFailingMix);

}  // namespace
