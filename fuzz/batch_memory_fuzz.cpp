// Fuzz target: a whole run of linefit-batch on one file, in the target's own process, with the
// heap it holds at its peak counted (a replacement operator new takes over allocation for the
// whole target), so that memory out of proportion to the input is a finding: the run may
// hold at most MEMORY_PER_BYTE times the input's size on top of MEMORY_ALLOWANCE, and with a
// group column MEMORY_PER_GROUP more for each line (each may start a group). It is meant
// for inputs of megabytes (tools/fuzz.sh gives it large seeds and a large -max_len), where a
// copy per field, per part or per nesting level shows.
//
// The input's first byte picks the run: bits 0-1 plain, -g 1, --sums -g 2 or --merge; bit 2
// one thread or four. The rest is the file.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "fuzz_support.h"

namespace {

constexpr std::size_t MEMORY_PER_BYTE = 8;
constexpr std::size_t MEMORY_ALLOWANCE = std::size_t{32} << 20;
// A group's name, exact sums and records: about 1650 bytes for a short name, measured here.
constexpr std::size_t MEMORY_PER_GROUP = 2048;

std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

void* counted(void* p) {
    if (p == nullptr) throw std::bad_alloc();
    const std::size_t now = live.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    for (std::size_t seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {
    }
    return p;
}

void uncounted(void* p) noexcept {
    if (p == nullptr) return;
    live.fetch_sub(malloc_usable_size(p));
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) {
    return counted(std::malloc(size == 0 ? 1 : size));
}
void* operator new[](std::size_t size) {
    return counted(std::malloc(size == 0 ? 1 : size));
}
void* operator new(std::size_t size, std::align_val_t align) {
    const auto alignment = static_cast<std::size_t>(align);
    return counted(std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
// The fuzzing engine allocates with the nothrow forms and frees with the plain one: all of them
// are replaced, so every block is freed by the allocator that gave it.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    void* p = std::malloc(size == 0 ? 1 : size);
    return p == nullptr ? nullptr : counted(p);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return operator new(size, std::nothrow);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    uncounted(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    uncounted(p);
}
void operator delete(void* p) noexcept {
    uncounted(p);
}
void operator delete[](void* p) noexcept {
    uncounted(p);
}
void operator delete(void* p, std::size_t) noexcept {
    uncounted(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    uncounted(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    uncounted(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    uncounted(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    uncounted(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    uncounted(p);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The records go nowhere; the messages stay on standard error with the fuzzer's.
    const int null = linefit::fuzz::open_or_abort("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::close(null);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string path = linefit::fuzz::write_scratch("data.dat", data + 1, size - 1);
    const bool grouped = (data[0] & 3) == 1 || (data[0] & 3) == 2;
    std::vector<const char*> arguments = {"linefit-batch", "--quiet", "--threads",
                                          (data[0] & 4) != 0 ? "4" : "1"};
    switch (data[0] & 3) {
        case 1:
            arguments.insert(arguments.end(), {"-g", "1"});
            break;
        case 2:
            arguments.insert(arguments.end(), {"--sums", "-g", "2"});
            break;
        case 3:
            arguments.push_back("--merge");
            break;
        default:
            break;
    }
    arguments.push_back(path.c_str());

    const std::size_t before = live.load();
    peak.store(before);
    linefit::batch::run_batch(static_cast<int>(arguments.size()), arguments.data());
    const std::size_t held = peak.load() - before;
    std::size_t limit = MEMORY_PER_BYTE * size + MEMORY_ALLOWANCE;
    if (grouped)
        limit +=
            MEMORY_PER_GROUP * static_cast<std::size_t>(std::count(data, data + size, '\n') + 1);
    if (held > limit) {
        std::fprintf(stderr, "peak heap %zu bytes for an input of %zu bytes (limit %zu)\n", held,
                     size, limit);
        std::abort();
    }
    return 0;
}
