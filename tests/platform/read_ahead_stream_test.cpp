// The read-ahead stream: every read returns what the same read of the file returns, whatever
// the file's length, the block's size, the reads' size and where the file fails; the store is
// not written before a block's worth has been taken; a write lands where the reader stands.
#include "platform/read_ahead_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "support/memory_streams.h"

namespace linefit {
namespace {

using platform::ReadAheadStream;
using platform::SystemError;
using test::MemoryStream;

constexpr std::size_t BLOCK = 16;
constexpr std::size_t NEVER = std::numeric_limits<std::size_t>::max();

// A file's bytes: letters and line ends, neighbours always different, so that a byte handed
// out from the wrong place shows.
std::string file_bytes(std::size_t length) {
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i)
        bytes.push_back(i % 37 == 36 ? '\n' : static_cast<char>('a' + i % 26));
    return bytes;
}

struct Read {
    std::ptrdiff_t count = 0;
    SystemError error = SystemError::none;
    std::string bytes;
    bool operator==(const Read&) const = default;
};

void PrintTo(const Read& read, std::ostream* out) {
    *out << "{" << read.count << ", error " << static_cast<int>(read.error) << ", \"" << read.bytes
         << "\"}";
}

// Reads of `size` bytes until two in a row hand out nothing (an end or a failure, and what
// the next read makes of it), each as it came.
std::vector<Read> reads_of(platform::ByteStream& stream, std::size_t size) {
    std::vector<Read> reads;
    std::string buffer(size, '#');
    int empty_in_a_row = 0;
    while (empty_in_a_row < 2 && reads.size() < 1000) {
        const platform::Transfer got = stream.read(buffer.data(), size);
        reads.push_back(
            {got.count, got.error,
             buffer.substr(0, static_cast<std::size_t>(std::max<std::ptrdiff_t>(got.count, 0)))});
        empty_in_a_row = got.count == 0 ? empty_in_a_row + 1 : 0;
    }
    return reads;
}

struct FileCase {
    std::size_t length;
    std::size_t fail_at = NEVER;  // where the file's reads start to fail
};

// Lengths and failures just before, on and after the end of the direct reads (BLOCK) and of
// the blocks read ahead after them.
std::vector<FileCase> file_cases() {
    std::vector<FileCase> cases;
    for (const std::size_t length : {0, 1, 15, 16, 17, 31, 32, 33, 47, 48, 49, 100}) {
        cases.push_back({length});
    }
    for (const std::size_t fail_at : {0, 5, 15, 16, 17, 31, 32, 33, 50}) {
        cases.push_back({100, fail_at});
    }
    return cases;
}

TEST(ReadAheadStream, EveryReadIsTheFilesOwn) {
    for (const FileCase& file : file_cases()) {
        for (const std::size_t size : {1, 5, 15, 16, 17, 40}) {
            SCOPED_TRACE("length " + std::to_string(file.length) + ", failing at " +
                         std::to_string(file.fail_at) + ", reads of " + std::to_string(size));
            MemoryStream plain(file_bytes(file.length));
            plain.failing_at(file.fail_at);
            MemoryStream source(file_bytes(file.length));
            source.failing_at(file.fail_at);
            std::vector<unsigned char> store(BLOCK);
            ReadAheadStream ahead;
            ahead.attach(source, store);
            EXPECT_EQ(reads_of(ahead, size), reads_of(plain, size));
        }
    }
}

// A short file is read straight into the reader's buffer; the store is first written by the
// read after a block's worth, and from then on the file is asked once a block.
TEST(ReadAheadStream, TheStoreWaitsForABlocksWorthThenTheFileIsReadABlockAtATime) {
    MemoryStream source(file_bytes(1000));
    std::vector<unsigned char> store(BLOCK, '#');
    ReadAheadStream ahead;
    ahead.attach(source, store);
    char byte = 0;
    for (std::size_t i = 0; i < BLOCK; ++i)
        ASSERT_EQ(ahead.read(&byte, 1).count, 1);
    EXPECT_EQ(std::string(store.begin(), store.end()), std::string(BLOCK, '#'));
    EXPECT_EQ(source.reads(), static_cast<int>(BLOCK));
    while (ahead.read(&byte, 1).count == 1) {
    }
    // The 984 bytes after the direct ones in 62 blocks, the last one short, then the end.
    EXPECT_EQ(source.reads(), static_cast<int>(BLOCK) + 62 + 1);
}

// What was read ahead and not handed out goes back to the file before a write, which so lands
// right after the last byte the reader took; reading then goes on from there.
TEST(ReadAheadStream, AWriteLandsWhereTheReaderStands) {
    const std::string bytes = file_bytes(100);
    MemoryStream source(bytes);
    std::vector<unsigned char> store(BLOCK);
    ReadAheadStream ahead;
    ahead.attach(source, store);
    std::string buffer(10, '#');
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(ahead.read(buffer.data(), buffer.size()).count, 10);
    ASSERT_NE(source.unread(), std::string_view(bytes).substr(30));  // a block is read ahead
    EXPECT_EQ(ahead.write("xy", 2).count, 2);
    EXPECT_EQ(source.written(), "xy");
    EXPECT_EQ(source.unread(), std::string_view(bytes).substr(30));
    ASSERT_EQ(ahead.read(buffer.data(), buffer.size()).count, 10);
    EXPECT_EQ(buffer, bytes.substr(30, 10));
}

}  // namespace
}  // namespace linefit
