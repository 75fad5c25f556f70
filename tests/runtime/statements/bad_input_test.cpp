// Data files of any bytes read the way the program loads points: two Reals a read, both
// outcomes handled, until end of file. Every read must end, consume input, and obtain no
// memory, however the bytes are arranged.
#include <gtest/gtest.h>

#include <new>
#include <random>
#include <string>

#include "runtime/statements/statement.h"
#include "support/allocation_count.h"
#include "support/input_fixture.h"

namespace linefit {
namespace {

struct Loaded {
    long reads = 0;
    long points = 0;
    long errors = 0;
    long allocations = 0;
};

// The loading loop, bounded: a read that consumed nothing would need more reads than the
// file has bytes.
Loaded load(platform::ByteStream& data, std::size_t size) {
    Runtime rt;
    test::connect_sequential(rt, data);
    Loaded result;
    const long before = test::allocations_so_far();
    const long bound = static_cast<long>(size) + 4;
    for (; result.reads < bound; ++result.reads) {
        Real x = 0, y = 0;
        Real* const items[] = {&x, &y};
        const ReadStatus status = read_list(rt, unit_number(1), items, {true, true});
        if (status == ReadStatus::end_of_file) break;
        if (status == ReadStatus::ok) ++result.points;
        if (status == ReadStatus::error) ++result.errors;
    }
    result.allocations = test::allocations_so_far() - before;
    return result;
}

Loaded load_file(const std::string& bytes) {
    test::MemoryStream file(bytes);
    return load(file, bytes.size());
}

void expect_finished(const Loaded& loaded, std::size_t size) {
    EXPECT_LE(loaded.reads, static_cast<long>(size) + 1) << "a read consumed nothing";
    EXPECT_EQ(loaded.allocations, 0);
}

std::string random_bytes(std::mt19937& random, std::size_t size, bool text_like) {
    static constexpr char TEXT[] = "0123456789 ,/*()'#+-.eEdD\t\r\n\n\x1a\x1a";
    std::uniform_int_distribution<int> any(0, 255);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof TEXT - 1);  // NUL included
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = text_like ? TEXT[pick(random)] : static_cast<char>(any(random));
    return bytes;
}

// The count the tests below rely on: were the counting operator new not linked in, every
// loading loop would seem to need no memory.
TEST(BadInput, AllocationsAreCounted) {
    const long before = test::allocations_so_far();
    void* const held = ::operator new(16);  // a call, which unlike a new expression stays
    EXPECT_EQ(test::allocations_so_far(), before + 1);
    ::operator delete(held);
}

TEST(BadInput, RandomBytes) {
    std::mt19937 random(20261216);
    for (int round = 0; round < 40; ++round) {
        const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 6000)(random);
        const std::string bytes = random_bytes(random, size, round % 2 == 0);
        SCOPED_TRACE("round " + std::to_string(round));
        expect_finished(load_file(bytes), size);
    }
}

TEST(BadInput, RandomBytesThroughPipe) {
    std::mt19937 random(7);
    const std::string bytes = random_bytes(random, 200000, true);
    test::MemoryStream pipe(bytes);
    pipe.in_pieces(509);
    expect_finished(load(pipe, bytes.size()), bytes.size());
}

TEST(BadInput, FillerOnly) {
    for (const char filler : {'\0', '\x1a'}) {
        const std::string bytes(300000, filler);
        const Loaded loaded = load_file(bytes);
        EXPECT_EQ(loaded.reads, 0);  // the first read is end of file
        EXPECT_EQ(loaded.allocations, 0);
    }
}

TEST(BadInput, OneLineOfTenMegabytes) {
    std::string bytes(10u << 20, '7');
    bytes[bytes.size() / 2] = ' ';
    const Loaded loaded = load_file(bytes);
    expect_finished(loaded, bytes.size());
    EXPECT_EQ(loaded.errors, 2);  // each half is one overlong value, failing as x
    EXPECT_EQ(loaded.points, 0);
}

TEST(BadInput, HundredThousandBadTokens) {
    std::string bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += (i % 10 == 9) ? "x\n" : "x ";
    bytes += "1 2\n";
    const Loaded loaded = load_file(bytes);
    expect_finished(loaded, bytes.size());
    EXPECT_EQ(loaded.errors, 100000);
    EXPECT_EQ(loaded.points, 1);
}

}  // namespace
}  // namespace linefit
