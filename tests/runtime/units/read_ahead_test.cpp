// The run's read-ahead on files opened by name: a regular file is read through it while it is
// free, anything else straight (a device, a second file while the first holds it); either way
// the reads of a data file give the same statuses, values and positions, and a write lands
// where the reads left the file. (Named pipes: tests/platform/system_posix_test.cpp.)
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "numeric/real.h"
#include "runtime/run/end_of_run.h"
#include "runtime/statements/statement.h"
#include "runtime/units/unit_table.h"
#include "support/case_names.h"
#include "support/console_capture.h"
#include "support/statements.h"
#include "support/temp_files.h"

namespace linefit {
namespace {

using test::PrintTo;

using test::ConsoleCapture;
using test::TempDir;

// Values good and bad, separators and line ends, drawn from a fixed seed: `length` bytes.
std::string mixed_values(std::size_t length) {
    constexpr std::array<const char*, 14> PIECES{"1.5",  "-2", "abc", "3e1", "0*",    "7",   ",",
                                                 "\r\n", "\n", " ",   "\t",  "1.5.5", "2*4", "12x"};
    std::mt19937 draw(18);
    std::string text;
    while (text.size() < length) {
        text += PIECES[draw() % PIECES.size()];
        text += ' ';
    }
    text.resize(length);
    return text;
}

std::string filler(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s.push_back(i % 3 == 0 ? '\0' : '\x1a');
    return s;
}

struct PairRead {
    ReadStatus status = ReadStatus::ok;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    int read_position = 0;
    int filled_length = 0;
    bool operator==(const PairRead&) const = default;
};

void PrintTo(const PairRead& read, std::ostream* out) {
    *out << "{status " << static_cast<int>(read.status) << std::hex << ", x 0x" << read.x
         << ", y 0x" << read.y << std::dec << ", at " << read.read_position << " of "
         << read.filled_length << "}";
}

// Unit 1 opened on the file with the read-ahead's blocks of block_size bytes (0: none), and
// read two values at a time as the loading loop reads it, until its end.
std::vector<PairRead> pair_reads(const std::string& path, std::size_t block_size) {
    ConsoleCapture c;
    c.rt.units.read_ahead.block_size = block_size;
    EXPECT_EQ(test::open_taking_failure(c.rt, 1, path), IoFailure::none);
    const Unit& unit = *find_unit(c.rt, unit_number(1), Direction::input);
    EXPECT_EQ(unit.connection.read_ahead != nullptr, block_size != 0);
    Real x = 0.0f;
    Real y = 0.0f;
    const std::array<Real*, 2> items{&x, &y};
    std::vector<PairRead> reads;
    for (;;) {
        const ReadStatus status = read_list(c.rt, unit_number(1), items, ReadFlags{true, true});
        reads.push_back({status, real_bits(x), real_bits(y), unit.input.read_position,
                         unit.input.filled_length});
        if (status == ReadStatus::end_of_file || reads.size() > 1000000) break;
    }
    close_unit(c.rt, 1);
    return reads;
}

struct FileCase {
    const char* name;
    std::string bytes;
    std::size_t block_size;
};

class ReadAheadFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(ReadAheadFiles, ReadTheSameAsStraight) {
    const FileCase& c = GetParam();
    const TempDir dir;
    const std::string path = dir.write("data.dat", c.bytes);
    EXPECT_EQ(pair_reads(path, c.block_size), pair_reads(path, 0));
    EXPECT_EQ(test::read_file(path), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadAheadFiles,
    ::testing::Values(
        FileCase{"ShortOfTheFirstBlock", mixed_values(1499), 1500},
        FileCase{"OverSeveralBlocks", mixed_values(7 * 1500 + 5), 1500},
        FileCase{"FillerAcrossABlocksEnd", mixed_values(2990) + filler(30), 1500},
        FileCase{"FillerAcrossABlocksEndThenData", mixed_values(2990) + filler(30) + "5 6\n", 1500},
        FileCase{"ByteOrderMark", "\xEF\xBB\xBF" + mixed_values(4000), 1500},
        FileCase{"BlocksOfTheProgram", mixed_values(2 * READ_AHEAD_BLOCK + 777) + filler(100),
                 READ_AHEAD_BLOCK}),
    test::case_name);

// A write after reads, with a block read ahead and not all handed out, lands where the reads
// left the file, as it does on a file read straight.
TEST(ReadAhead, AWriteAfterReadsLandsWhereTheyLeftTheFile) {
    std::string bytes;
    while (bytes.size() < 5000)
        bytes += "1 2\n";
    std::vector<std::string> written;
    for (const std::size_t block_size : {std::size_t{1500}, std::size_t{0}}) {
        const TempDir dir;
        const std::string path = dir.write("data.dat", bytes);
        ConsoleCapture c;
        c.rt.units.read_ahead.block_size = block_size;
        ASSERT_EQ(test::open_taking_failure(c.rt, 1, path), IoFailure::none);
        Real x = 0.0f;
        const std::array<Real*, 1> items{&x};
        // 800 values, 3200 bytes: the unit's fourth block, partly out of the second read ahead.
        for (int i = 0; i < 800; ++i)
            ASSERT_EQ(read_list(c.rt, unit_number(1), items, ReadFlags{true, true}),
                      ReadStatus::ok);
        const std::array<IoItem, 1> text{IoItem::of_text("WRITTEN")};
        write_list(c.rt, unit_number(1), text);
        close_unit(c.rt, 1);
        written.push_back(test::read_file(path));
    }
    EXPECT_NE(written[1], bytes);
    EXPECT_EQ(written[0], written[1]);
}

// One read-ahead for the run: the first regular file takes it, a file opened while it is lent
// and a device read straight, and it is free again once its unit is closed.
TEST(ReadAhead, IsLentToOneRegularFileAtATime) {
    const TempDir dir;
    const std::string first = dir.write("first.dat", "1 2\n");
    const std::string second = dir.write("second.dat", "3 4\n");
    ConsoleCapture c;
    const auto read_ahead_of = [&](Integer number) {
        return find_unit(c.rt, unit_number(number), Direction::input)->connection.read_ahead;
    };
    ASSERT_EQ(test::open_taking_failure(c.rt, 1, first), IoFailure::none);
    ASSERT_EQ(test::open_taking_failure(c.rt, 2, second), IoFailure::none);
    ASSERT_EQ(test::open_taking_failure(c.rt, 3, "NUL"), IoFailure::none);
    EXPECT_EQ(read_ahead_of(1), &c.rt.units.read_ahead.stream);
    EXPECT_EQ(read_ahead_of(2), nullptr);
    EXPECT_EQ(read_ahead_of(3), nullptr);
    close_unit(c.rt, 1);
    EXPECT_FALSE(c.rt.units.read_ahead.stream.attached());
    ASSERT_EQ(test::open_taking_failure(c.rt, 4, first), IoFailure::none);
    EXPECT_EQ(read_ahead_of(4), &c.rt.units.read_ahead.stream);
    close_all_units(c.rt);
    EXPECT_FALSE(c.rt.units.read_ahead.stream.attached());
}

}  // namespace
}  // namespace linefit
