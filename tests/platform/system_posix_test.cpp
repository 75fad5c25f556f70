// The POSIX implementation of the system seam: what a terminal, a named pipe, a full device,
// a file whose permission bits refuse writing and a process without free descriptors show the
// program, through the streams and the opens the runtime uses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <string>
#include <string_view>

#include "platform/handle_stream.h"
#include "platform/system.h"
#include "runtime/run/protected_run.h"
#include "runtime/statements/statement.h"
#include "support/child_run.h"
#include "support/console_capture.h"
#include "support/pseudo_terminal.h"
#include "support/statements.h"
#include "support/temp_files.h"

namespace linefit {
namespace {

using platform::HandleStream;
using platform::OpenMode;
using platform::SystemError;

std::string read_some(HandleStream& stream, std::size_t size) {
    std::array<char, 512> bytes{};
    const platform::Transfer got = stream.read(bytes.data(), std::min(size, bytes.size()));
    return std::string(bytes.data(), got.count > 0 ? static_cast<std::size_t>(got.count) : 0);
}

// A terminal in line mode hands over one typed line per read; the rest of a line longer than
// the read took is dropped whole, and the next read has the next line.
TEST(Terminal, DeliversLinesAndDropsTheRestOfALongOne) {
    test::PseudoTerminal terminal;
    HandleStream stream(terminal.slave());
    EXPECT_TRUE(stream.is_terminal());
    terminal.type("12 34\n" + std::string(300, '7') + "\nnext\n");
    EXPECT_EQ(read_some(stream, 132), "12 34\n");
    EXPECT_EQ(read_some(stream, 132), std::string(132, '7'));
    stream.discard_rest_of_line();
    EXPECT_EQ(read_some(stream, 132), "next\n");
    // With nothing more typed, dropping the rest of a line never waits.
    stream.discard_rest_of_line();
}

TEST(Terminal, TheEndOfInputKeyIsAnEmptyRead) {
    test::PseudoTerminal terminal;
    HandleStream stream(terminal.slave());
    terminal.type("ab\x04\x04");
    EXPECT_EQ(read_some(stream, 132), "ab");
    std::array<char, 8> bytes{};
    const platform::Transfer end = stream.read(bytes.data(), bytes.size());
    EXPECT_EQ(end.count, 0);
    EXPECT_EQ(end.error, SystemError::none);
}

TEST(Streams, APipeIsNoTerminal) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    EXPECT_FALSE(HandleStream(ends[0]).is_terminal());
    ::close(ends[0]);
    ::close(ends[1]);
}

TEST(Streams, AFullDeviceRefusesAWriteForLackOfSpace) {
    const platform::Opened full = platform::open_existing("/dev/full", OpenMode::write);
    ASSERT_NE(full.handle, platform::NO_HANDLE);
    HandleStream stream(full.handle);
    const platform::Transfer put = stream.write("x", 1);
    EXPECT_EQ(put.count, 0);
    EXPECT_EQ(put.error, SystemError::device_full);
    platform::close_handle(full.handle);
}

// A named pipe opens at once even with no writer, read-only (read-write it would be a writer
// of its own), and then reads as the end of the input at once.
TEST(NamedPipe, WithoutWriterOpensAtOnceAndEndsAtOnce) {
    test::TempDir dir;
    const std::string path = dir.file("fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const platform::Opened opened = platform::open_existing(path, OpenMode::read);
    ASSERT_NE(opened.handle, platform::NO_HANDLE);
    EXPECT_TRUE(opened.is_fifo);
    EXPECT_FALSE(opened.is_regular);
    EXPECT_EQ(platform::HandleStream(opened.handle).move_back(1), platform::SystemError::invalid);
    platform::close_handle(opened.handle);

    test::ConsoleCapture c;
    ASSERT_EQ(test::open_taking_failure(c.rt, 1, path), IoFailure::none);
    // No read-ahead: a pipe hands over what its writer wrote so far, and no more may be asked.
    EXPECT_EQ(c.rt.units.slots[0].unit->connection.read_ahead, nullptr);
    Real x = 0;
    Real* const items[] = {&x};
    EXPECT_EQ(read_list(c.rt, unit_number(1), items, {true, true}), ReadStatus::end_of_file);
    close_unit(c.rt, 1);
}

// A device named by its path is read straight, never through the read-ahead.
TEST(Device, ByItsPathIsReadStraight) {
    test::ConsoleCapture c;
    ASSERT_EQ(test::open_taking_failure(c.rt, 1, "/dev/null"), IoFailure::none);
    EXPECT_EQ(c.rt.units.slots[0].unit->connection.read_ahead, nullptr);
    EXPECT_FALSE(c.rt.units.read_ahead.stream.attached());
    close_unit(c.rt, 1);
}

// Lays down this thread's effective capabilities for its lifetime, so that a file's permission
// bits bind even a test run as root (root would otherwise write to a read-only file).
class WithoutCapabilities {
  public:
    WithoutCapabilities() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective = lowered[1].effective = 0;
        active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutCapabilities() {
        if (active_) (void)::syscall(SYS_capset, &header_, saved_);
    }
    WithoutCapabilities(const WithoutCapabilities&) = delete;
    WithoutCapabilities& operator=(const WithoutCapabilities&) = delete;

    bool active() const { return active_; }

  private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// A file whose permission bits refuse writing is refused read-write and opened read-only on
// the second attempt, and read normally.
TEST(ReadOnlyFile, IsOpenedOnTheSecondAttemptAndRead) {
    test::TempDir dir;
    const std::string path = dir.write("pts.dat", "1 2\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const WithoutCapabilities plain_user;
    ASSERT_TRUE(plain_user.active());
    const platform::Opened refused = platform::open_existing(path, OpenMode::read_write);
    EXPECT_EQ(refused.error, SystemError::access_denied);

    test::ConsoleCapture c;
    ASSERT_EQ(test::open_taking_failure(c.rt, 1, path), IoFailure::none);
    Real x = 0, y = 0;
    Real* const items[] = {&x, &y};
    EXPECT_EQ(read_list(c.rt, unit_number(1), items, {true, true}), ReadStatus::ok);
    EXPECT_EQ(y, 2.0f);
    close_unit(c.rt, 1);
}

// With no descriptor free, an OPEN fails with too_many_open_files. The limit is lowered in a
// child of its own, once the run has started, and the child reports on its standard error and
// ends with the run's status.
TEST(NoFreeDescriptor, IsTooManyOpenFiles) {
    const test::RunResult run = test::run_in_child({}, [] {
        HandleStream input(0), output(1), error(2);
        Runtime rt;
        rt.streams = {&input, &output, &error};
        ::_exit(run_protected(rt, [&] {
                    const rlimit none{0, 0};
                    ::setrlimit(RLIMIT_NOFILE, &none);
                    open_unit(rt, 1, "/proc/version", "OLD");
                }).status);
    });
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.error,
              "\r\nrun-time error F6417: OPEN(/proc/version)\r\n- too many files are open\r\n");
}

}  // namespace
}  // namespace linefit
