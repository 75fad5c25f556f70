// Sends 32-bit patterns through the list-directed Real printer and compares every text with
// an independent exact reference. By default every pattern, on 2 threads.
//
//   print_exhaustive [--threads N] [--begin HEX] [--count N]
//
// Prints the patterns checked, the mismatches (the first few in hex) and the time taken;
// exits 0 only when nothing differed.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "numeric/math_fault.h"
#include "runtime/values/printed_forms.h"
#include "support/print_reference.h"

namespace {

// Splits a range of bit patterns into blocks, has several threads compare the printer's text for
// each pattern with the reference, and reports totals. The arguments fill one Sweep before the
// threads start; after that its range and thread count are only read. Workers add to its atomic
// counters and put the first mismatches in a list under a lock. The totals and the list are read
// only once the threads are joined.
constexpr std::uint64_t ALL_PATTERNS = std::uint64_t{1} << 32;
// Limits only the mismatches kept for display; the counter goes on past it.
constexpr int MISMATCHES_SHOWN = 10;

struct Mismatch {
    std::uint32_t bits;
    std::string got;
    std::string want;
};

// Shared by reference between the threads; the atomics and the mutex also make it impossible to
// copy.
struct Sweep {
    std::uint64_t begin = 0;
    std::uint64_t count = ALL_PATTERNS;
    int threads = 2;

    std::atomic<std::uint64_t> checked{0};
    std::atomic<std::uint64_t> mismatches{0};
    std::mutex shown_lock;
    std::vector<Mismatch> shown;
};

// The printer's text for one pattern, or "fault" when it raised the invalid-operation fault.
std::string printed(std::uint32_t bits) {
    // Runs the printer again for a pattern already found to differ, so the cost of building
    // strings falls on mismatches alone.
    try {
        return std::string(linefit::real_list_text(linefit::real_from_bits(bits)).view());
    } catch (const linefit::MathFaultError& fault) {
        return fault.kind == linefit::MathFault::invalid ? "fault" : "other fault";
    }
}

// A fault matches only if the reference expects one and it is the invalid kind; a text where a
// fault was due, or the reverse, is a mismatch.
bool same(std::uint32_t bits, const linefit::test::ReferencePrint& want) {
    try {
        const linefit::FieldText got = linefit::real_list_text(linefit::real_from_bits(bits));
        return !want.fault && got.view() == want.text_view();
    } catch (const linefit::MathFaultError& fault) {
        return want.fault && fault.kind == linefit::MathFault::invalid;
    }
}

// Each thread takes every threads-th block of patterns, so that the expensive and cheap
// regions of the pattern space are shared out evenly.
void run_worker(Sweep& sweep, int index) {
    constexpr std::uint64_t BLOCK = 1 << 16;
    // Kept in 64 bits, since the end of a full sweep is 2^32, one more than a 32-bit pattern can
    // hold.
    const std::uint64_t end = sweep.begin + sweep.count;
    // With 2 threads from 0, thread 0 starts blocks at 0 and 0x20000, thread 1 at 0x10000 and
    // 0x30000.
    for (std::uint64_t start = sweep.begin + BLOCK * static_cast<std::uint64_t>(index); start < end;
         start += BLOCK * static_cast<std::uint64_t>(sweep.threads)) {
        // The last block may be short: a count of 100000 from 0 leaves 65536 to 100000 for the
        // second block.
        const std::uint64_t stop = start + BLOCK < end ? start + BLOCK : end;
        std::uint64_t bad = 0;
        for (std::uint64_t p = start; p < stop; ++p) {
            const auto bits = static_cast<std::uint32_t>(p);
            const linefit::test::ReferencePrint want = linefit::test::reference_print(bits);
            if (same(bits, want)) continue;
            ++bad;
            // The size test must stand under the same lock as the push, or two threads could both
            // pass it and overfill the list.
            const std::lock_guard<std::mutex> hold(sweep.shown_lock);
            if (sweep.shown.size() < MISMATCHES_SHOWN) {
                sweep.shown.push_back(
                    Mismatch{bits, printed(bits),
                             want.fault ? std::string("fault") : std::string(want.text_view())});
            }
        }
        sweep.checked += stop - start;
        sweep.mismatches += bad;
    }
}

bool parse_arguments(int argc, char** argv, Sweep& sweep) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        char* end = nullptr;
        if (name == "--threads") {
            sweep.threads = static_cast<int>(std::strtol(argv[i + 1], &end, 10));
        } else if (name == "--begin") {
            sweep.begin = std::strtoull(argv[i + 1], &end, 16);
        } else if (name == "--count") {
            sweep.count = std::strtoull(argv[i + 1], &end, 0);
        } else {
            return false;
        }
        // Refuses a value with no digits or with something after them, such as "2x".
        if (end == argv[i + 1] || *end != '\0') return false;
    }
    // argc counts the program's name, so an even argc means an option without its value, which the
    // loop above passes over.
    if (argc % 2 == 0 || sweep.threads < 1 || sweep.begin >= ALL_PATTERNS) return false;
    // Subtracting avoids the overflow that begin + count could run into. From FFFF0000 the default
    // count is cut to 65536.
    if (sweep.count > ALL_PATTERNS - sweep.begin) sweep.count = ALL_PATTERNS - sweep.begin;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Sweep sweep;
    if (!parse_arguments(argc, argv, sweep)) {
        std::fprintf(stderr, "usage: %s [--threads N] [--begin HEX] [--count N]\n", argv[0]);
        // Status 2 keeps a bad command line apart from 1, which means mismatches.
        return 2;
    }
    std::printf("checking %llu patterns from %08llX on %d threads\n",
                static_cast<unsigned long long>(sweep.count),
                static_cast<unsigned long long>(sweep.begin), sweep.threads);
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int i = 0; i < sweep.threads; ++i)
        workers.emplace_back(run_worker, std::ref(sweep), i);
    for (auto& worker : workers)
        worker.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const auto checked = sweep.checked.load();
    std::printf("patterns checked: %llu\n", static_cast<unsigned long long>(checked));
    std::printf("mismatches: %llu\n", static_cast<unsigned long long>(sweep.mismatches.load()));
    // These stand in the order the threads found them, not in pattern order.
    for (const Mismatch& m : sweep.shown) {
        std::printf("  %08X: got \"%s\", want \"%s\"\n", m.bits, m.got.c_str(), m.want.c_str());
    }
    std::printf("time: %.1f s (%.2f million patterns per second)\n", seconds,
                seconds > 0 ? static_cast<double>(checked) / seconds / 1e6 : 0.0);
    return sweep.mismatches.load() == 0 ? 0 : 1;
}
