// The short way of number conversion against the general way, on as many texts as asked
// (100 million by default), biased to where the two could part: within a hair of a midpoint
// between two Reals, written with 6 to 25 figures; next to the range bound, the smallest
// normal Real, the subnormals and the edge where values round to zero; long mantissas of 17
// to 25 figures; and data-file texts. Every text goes through convert_real (which takes the
// short way where it settles the value) and through the general way alone, and both must
// give the same failure and the same bits; where the text's digits and power are known the
// short way is also asked directly, and counted when it settles the value. A text of 18
// characters or fewer, whose digits are taken without counting them, is also read as the same
// text with zeros in front, whose digits are counted, and both must give the same number.
//
// Usage: convert_short_way_check [texts] [seed]   (exit status 1 on any mismatch)
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "numeric/decimal_text.h"
#include "numeric/decimal_to_real.h"
#include "numeric/number_conversion.h"
#include "numeric/short_decimal_to_real.h"
#include "numeric/usual_number.h"
#include "support/counted_digits.h"

namespace {

using linefit::NumberFailure;
using linefit::Real;

enum Family { near_midpoint, near_real, range_edge, long_mantissa, data_file, FAMILIES };
constexpr const char* FAMILY_NAMES[FAMILIES] = {"near a midpoint", "near a Real", "range edges",
                                                "17 to 25 figures", "data-file texts"};

struct Tally {
    std::uint64_t texts = 0;
    std::uint64_t settled = 0;  // by the short way, asked directly
    std::uint64_t walked = 0;   // read where they stand by the scanner's walk
    std::uint64_t mismatches = 0;
};

std::mutex report_lock;
std::atomic<int> shown{0};

void show(const std::string& text, const char* what) {
    if (shown.fetch_add(1) >= 20) return;
    const std::lock_guard<std::mutex> hold(report_lock);
    std::fprintf(stderr, "mismatch: %s (%s)\n", text.c_str(), what);
}

NumberFailure general_way(const std::string& text, Real& result) {
    linefit::DecimalNumber number;
    if (const NumberFailure failure = linefit::read_decimal_text(text, number);
        failure != NumberFailure::none) {
        return failure;
    }
    return linefit::decimal_to_real(number, result);
}

// A value written as `figures` significant figures of a double (the nearest such decimal,
// as the C library writes it), moved by `nudge` units of its last figure: its sign, its
// figures and the power of ten of the last one.
struct Written {
    bool negative;
    std::string figures;
    int exponent;
};

Written write_figures(double value, int figures, int nudge) {
    char text[128];
    std::snprintf(text, sizeof text, "%.*e", figures - 1, std::fabs(value));
    Written w{value < 0, {}, 0};
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p != '.') w.figures += *p;
    }
    w.exponent = std::atoi(p + 1) - (figures - 1);
    // Move the last figures by the nudge, carrying or borrowing as far as needed.
    int carry = nudge;
    for (int i = static_cast<int>(w.figures.size()) - 1; i >= 0 && carry != 0; --i) {
        int digit = w.figures[static_cast<std::size_t>(i)] - '0' + carry;
        carry = 0;
        while (digit < 0) {
            digit += 10;
            --carry;
        }
        while (digit > 9) {
            digit -= 10;
            ++carry;
        }
        w.figures[static_cast<std::size_t>(i)] = static_cast<char>('0' + digit);
    }
    if (carry > 0) w.figures.insert(0, 1, '1');
    return w;
}

// The same value in one of the written forms the program reads: the figures with a point
// somewhere among them, or none, and an exponent (E, D, either case, or a bare sign) or none.
std::string text_of(const Written& w, std::mt19937_64& rng) {
    std::string text = w.negative ? "-" : (rng() % 8 == 0 ? "+" : "");
    const int count = static_cast<int>(w.figures.size());
    const int point = static_cast<int>(rng() % static_cast<std::uint64_t>(count + 1));
    text += w.figures.substr(0, static_cast<std::size_t>(point));
    if (point < count || rng() % 2 == 0) text += '.';
    text += w.figures.substr(static_cast<std::size_t>(point));
    const int exponent = w.exponent + (count - point);
    if (exponent != 0 || rng() % 4 == 0) {
        static constexpr const char* LETTERS[] = {"e", "E", "d", "D", ""};
        const char* letter = LETTERS[rng() % 5];
        text += letter;
        if (exponent >= 0 && (*letter == '\0' || rng() % 2 == 0)) text += '+';
        text += std::to_string(exponent);
    }
    return text;
}

// The short way asked directly, when the figures fit its digits.
bool settled_by_short_way(const Written& w, const std::string& text, Real general,
                          NumberFailure general_failure, Tally& tally) {
    std::size_t first = w.figures.find_first_not_of('0');
    if (first == std::string::npos || w.figures.size() - first > 16) return false;
    const std::uint64_t digits = std::stoull(w.figures.substr(first));
    Real result = 0.0f;
    if (!linefit::short_decimal_to_real({w.negative, digits, w.exponent}, result)) return false;
    ++tally.settled;
    if (general_failure != NumberFailure::none ||
        linefit::real_bits(result) != linefit::real_bits(general)) {
        ++tally.mismatches;
        show(text, "short way asked directly");
    }
    return true;
}

// The text read where it stands, as the scanner reads a value followed by a blank: where the
// walk reads it to the blank, it must give convert_real's bits.
void check_walk(const std::string& text, NumberFailure whole_failure, Real whole, Tally& tally) {
    const std::string line = text + ' ';
    const auto* const from = reinterpret_cast<const unsigned char*>(line.data());
    Real walked = linefit::real_from_bits(0xDEADBEEF);
    const auto ends_value = [](unsigned char c) { return c == ' '; };
    const unsigned char* const stop =
        linefit::read_usual_number(from, from + line.size(), ends_value, walked);
    if (stop == nullptr) {
        if (linefit::real_bits(walked) != 0xDEADBEEF) {
            ++tally.mismatches;
            show(text, "walk declined but changed the result");
        }
        return;
    }
    ++tally.walked;
    if (whole_failure != NumberFailure::none ||
        linefit::real_bits(walked) != linefit::real_bits(whole)) {
        ++tally.mismatches;
        show(text, "walk");
    }
}

void check(const Written& w, std::mt19937_64& rng, Tally& tally) {
    const std::string text = text_of(w, rng);
    Real general = 0.0f;
    const NumberFailure general_failure = general_way(text, general);
    Real whole = 0.0f;
    const NumberFailure whole_failure = linefit::convert_real(text, whole);
    ++tally.texts;
    if (whole_failure != general_failure ||
        (whole_failure == NumberFailure::none &&
         linefit::real_bits(whole) != linefit::real_bits(general))) {
        ++tally.mismatches;
        show(text, "convert_real");
    }
    settled_by_short_way(w, text, general, general_failure, tally);
    check_walk(text, whole_failure, whole, tally);
    if (text.size() <= static_cast<std::size_t>(linefit::SIGNIFICANT_DIGITS)) {
        linefit::DecimalNumber uncounted;
        linefit::DecimalNumber counted;
        const NumberFailure uncounted_failure = linefit::read_decimal_text(text, uncounted);
        const NumberFailure counted_failure = linefit::test::read_counted(text, counted);
        if (!linefit::test::same_reading(uncounted_failure, uncounted, counted_failure, counted)) {
            ++tally.mismatches;
            show(text, "uncounted digits");
        }
    }
}

double random_real(std::mt19937_64& rng, std::uint32_t low_bits, std::uint32_t high_bits) {
    const auto bits = low_bits + static_cast<std::uint32_t>(rng() % (high_bits - low_bits + 1));
    return linefit::real_from_bits(bits);
}

int nudge(std::mt19937_64& rng) {
    return static_cast<int>(rng() % 7) - 3;
}

void one_case(Family family, std::mt19937_64& rng, Tally& tally) {
    const double sign = rng() % 2 == 0 ? 1.0 : -1.0;
    switch (family) {
        case near_midpoint: {
            // The midpoint above a Real, exact in a double: half of them anywhere (subnormals
            // included) with up to 25 figures, half where the short way reaches (10^-12 to
            // 10^22, up to 16 figures).
            const bool reachable = rng() % 2 == 0;
            const std::uint32_t bits =
                reachable
                    ? 0x2B8CBCCCu + static_cast<std::uint32_t>(rng() % (0x64078678u - 0x2B8CBCCCu))
                    : static_cast<std::uint32_t>(rng() % 0x7F7FFFFFu);
            const double lower = linefit::real_from_bits(bits);
            const double upper = linefit::real_from_bits(bits + 1);
            const int figures = 6 + static_cast<int>(rng() % (reachable ? 11 : 20));
            check(write_figures(sign * (lower + upper) / 2, figures, nudge(rng)), rng, tally);
            break;
        }
        case near_real: {
            const double value = random_real(rng, 0x00000001u, 0x7F7FFFFFu);
            const int figures = 6 + static_cast<int>(rng() % 12);
            check(write_figures(sign * value, figures, nudge(rng)), rng, tally);
            break;
        }
        case range_edge: {
            // The range bound and the largest Real, the smallest normal Real, the smallest
            // subnormals and half the smallest (where values start to round to zero).
            static constexpr double EDGES[] = {
                3.4028234663852890e38,  3.4028234663852886e38,  3.4028235677973366e38,
                1.1754943508222875e-38, 1.1754942106924411e-38, 1.4012984643248171e-45,
                7.0064923216240854e-46, 2.1019476964872256e-45, 2.8025969286496341e-45};
            const double edge = EDGES[rng() % std::size(EDGES)];
            const double moved = edge * (1 + std::ldexp(static_cast<double>(nudge(rng)),
                                                        -static_cast<int>(rng() % 60)));
            const int figures = 6 + static_cast<int>(rng() % 20);
            check(write_figures(sign * moved, figures, nudge(rng)), rng, tally);
            break;
        }
        case long_mantissa: {
            const double value = std::ldexp(1.0 + static_cast<double>(rng() >> 11) * 0x1p-53,
                                            static_cast<int>(rng() % 280) - 150);
            const int figures = 17 + static_cast<int>(rng() % 9);
            check(write_figures(sign * value, figures, nudge(rng)), rng, tally);
            break;
        }
        default: {
            // 1 to 9 figures, a power of ten from -12 to 12.
            const int figures = 1 + static_cast<int>(rng() % 9);
            std::uint64_t digits = 1 + rng() % 999'999'999;
            for (int f = 9; f > figures; --f)
                digits = digits / 10 == 0 ? digits : digits / 10;
            const Written w{sign < 0, std::to_string(digits), static_cast<int>(rng() % 25) - 12};
            check(w, rng, tally);
            break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t total = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000'000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261216;
    const unsigned workers = std::max(1u, std::thread::hardware_concurrency());

    std::vector<std::vector<Tally>> tallies(workers, std::vector<Tally>(FAMILIES));
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < workers; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937_64 rng(seed * 1000 + t);
            const std::uint64_t share = total / workers + (t < total % workers ? 1 : 0);
            for (std::uint64_t i = 0; i < share; ++i) {
                // Half of all texts near midpoints, the hardest; the rest spread evenly.
                const auto family =
                    i % 2 == 0 ? near_midpoint : static_cast<Family>(1 + (i / 2) % (FAMILIES - 1));
                one_case(family, rng, tallies[t][family]);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    Tally all;
    for (int f = 0; f < FAMILIES; ++f) {
        Tally sum;
        for (const auto& worker : tallies) {
            sum.texts += worker[static_cast<std::size_t>(f)].texts;
            sum.settled += worker[static_cast<std::size_t>(f)].settled;
            sum.walked += worker[static_cast<std::size_t>(f)].walked;
            sum.mismatches += worker[static_cast<std::size_t>(f)].mismatches;
        }
        std::printf(
            "%-18s %12llu texts, %12llu settled by the short way, %12llu walked, %llu "
            "mismatches\n",
            FAMILY_NAMES[f], static_cast<unsigned long long>(sum.texts),
            static_cast<unsigned long long>(sum.settled),
            static_cast<unsigned long long>(sum.walked),
            static_cast<unsigned long long>(sum.mismatches));
        all.texts += sum.texts;
        all.settled += sum.settled;
        all.walked += sum.walked;
        all.mismatches += sum.mismatches;
    }
    std::printf(
        "%-18s %12llu texts, %12llu settled by the short way, %12llu walked, %llu "
        "mismatches\n",
        "all", static_cast<unsigned long long>(all.texts),
        static_cast<unsigned long long>(all.settled), static_cast<unsigned long long>(all.walked),
        static_cast<unsigned long long>(all.mismatches));
    return all.mismatches == 0 ? 0 : 1;
}
