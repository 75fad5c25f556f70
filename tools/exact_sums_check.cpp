// The exact sums' fast way against the general way on many data sets (10,000 by default),
// each of up to 5,000 points shaped to move the fast way between its paths: decimals that
// grow mid-stream (a new scale), values too large for 64 bits at the scale, long texts,
// values near the top and bottom of the range, offsets of 1e9 with steps of 0.1, and values
// that cancel. Every data set goes into ExactSums as the batch reader adds points and into
// plain big sums point by point; the sums and all nine figures must agree, bit for bit, and so
// must the sums of the data set cut into parts and merged in reverse order.
//
// Usage: exact_sums_check [data sets] [seed]   (exit status 1 on any mismatch)
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/exact_points.h"

namespace {

using namespace linefit;

std::string digits_of(std::uint64_t value, int places) {
    std::string text = std::to_string(value);
    if (places <= 0) return text + std::string(static_cast<std::size_t>(-places), '0');
    if (static_cast<int>(text.size()) <= places) {
        text.insert(0, static_cast<std::size_t>(places + 1) - text.size(), '0');
    }
    text.insert(text.size() - static_cast<std::size_t>(places), ".");
    return text;
}

// One value's text in the shape the data set is made of.
std::string value_text(std::mt19937_64& random, int shape, std::uint64_t index) {
    const char* sign = (random() & 1) ? "-" : "";
    switch (shape) {
        case 0:  // decimals that grow as the stream goes on
            return sign + digits_of(random() % 1000000, static_cast<int>(index / 500 % 12));
        case 1:  // 18-digit values at fine scales: many overflow 64 bits
            return sign +
                   digits_of(random() % 1000000000000000000, static_cast<int>(random() % 20));
        case 2:  // long texts
            return sign + digits_of(random(), 10) + std::to_string(random());
        case 3:  // near the ends of the range
            return sign + std::to_string(1 + random() % 999) + "e" +
                   std::to_string(static_cast<int>(random() % 600) - 320);
        case 4:  // offsets of 1e9, steps of 0.1
            return digits_of(10000000000 + index, 1);
        default:  // values that cancel
            return std::string(index % 2 ? "-" : "") + digits_of(random() % 100, 3);
    }
}

// Checks one data set; false on a mismatch.
bool check_data_set(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    const int x_shape = static_cast<int>(random() % 6);
    const int y_shape = static_cast<int>(random() % 6);
    const std::uint64_t points = 1 + random() % 5000;
    const std::uint64_t parts = 1 + random() % 5;
    ExactSums as_read;
    std::vector<ExactSums> pieces(parts);
    PointSums general;
    for (std::uint64_t i = 0; i < points; ++i) {
        const std::string x = value_text(random, x_shape, i);
        const std::string y = value_text(random, y_shape, i);
        // A value beyond the range of a double: the reader skips such a line.
        if (!test::both_numbers(x, y)) continue;
        test::add_as_read(as_read, x, y);
        test::add_as_read(pieces[i * parts / points], x, y);
        add_point(general, big_decimal(x, '.'), big_decimal(y, '.'));
    }
    ExactSums merged;
    for (std::uint64_t part = parts; part-- > 0;)
        merged.merge(pieces[part]);
    const PointSums total = as_read.total();
    return same_sums(total, general) && same_sums(merged.total(), general) &&
           test::same_figures(fit_figures(total), fit_figures(general));
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t data_sets = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    std::atomic<std::uint64_t> next{0};
    std::atomic<std::uint64_t> mismatches{0};
    std::vector<std::thread> workers;
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (std::uint64_t i; (i = next.fetch_add(1)) < data_sets;) {
                if (!check_data_set(seed * 1000003 + i)) {
                    ++mismatches;
                    std::fprintf(stderr, "mismatch: data set %llu\n",
                                 static_cast<unsigned long long>(i));
                }
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    std::printf("%llu data sets, %llu mismatches\n", static_cast<unsigned long long>(data_sets),
                static_cast<unsigned long long>(mismatches.load()));
    return mismatches == 0 ? 0 : 1;
}
