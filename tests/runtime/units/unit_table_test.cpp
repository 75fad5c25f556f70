// The unit table: names of every shape and length give the right connection or the right
// failure; OPEN never creates, truncates or waits; a failed OPEN changes nothing; CLOSE gives
// back only what the system opened.
#include "runtime/units/unit_table.h"
#include "runtime/statements/statement.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "runtime/records/output_records.h"
#include "runtime/statements/statement_frame.h"
#include "support/case_names.h"
#include "support/child_run.h"
#include "support/console_capture.h"
#include "support/statements.h"

namespace linefit {
namespace {

using test::ConsoleCapture;
using test::TempDir;

bool is_open_handle(int handle) {
    return ::fcntl(handle, F_GETFD) != -1;
}

TEST(TrimName, RemovesBlanksOnlyFromBothEnds) {
    EXPECT_EQ(trim_name("   pts.dat      "), "pts.dat");
    EXPECT_EQ(trim_name("a b"), "a b");
    EXPECT_EQ(trim_name("\tpts.dat\t"), "\tpts.dat\t");
    EXPECT_EQ(trim_name("        "), "");
    EXPECT_EQ(trim_name(""), "");
}

class FileNames : public ::testing::Test {
  protected:
    TempDir dir;
    ConsoleCapture c;
};

TEST_F(FileNames, AnExistingFileIsConnectedReadWriteAndUnchanged) {
    const std::string path = dir.write("pts.dat", "1 2\n3 4\n");
    ASSERT_EQ(test::open_taking_failure(c.rt, 1, path), IoFailure::none);
    const Unit& unit = c.rt.units.slots[0].unit;
    EXPECT_EQ(unit.connection.kind, UnitKind::sequential_file);
    EXPECT_EQ(unit.window_size(), FILE_BUFFER_SIZE);
    EXPECT_EQ(unit.connection.mode, AccessMode::read_write);
    EXPECT_EQ(unit.unit_name(), path);
    const int handle = unit.connection.handle;
    begin_statement(c.rt, StatementKind::close);
    release_unit(c.rt, 1);
    EXPECT_FALSE(is_open_handle(handle));
    EXPECT_EQ(test::connected_slots(c.rt), 0);
    EXPECT_EQ(test::read_file(path), "1 2\n3 4\n");
}

TEST_F(FileNames, OpenStatementTrimsTheTypedName) {
    const std::string path = dir.write("pts.dat", "1 2\n");
    std::string typed = "   " + path;
    typed.resize(40 > typed.size() ? 40 : typed.size() + 5, ' ');
    open_unit(c.rt, 1, typed, "OLD");
    ASSERT_TRUE(c.rt.units.slots[0].connected);
    EXPECT_EQ(c.rt.units.slots[0].unit.unit_name(), path);
}

TEST_F(FileNames, OpenStatementLooksAtTheFirst81CharactersOnly) {
    const std::string prefix = dir.path() + "/";
    const std::string path = dir.write(std::string(81 - prefix.size(), 'n'), "5 6\n");
    ASSERT_EQ(path.size(), 81u);
    open_unit(c.rt, 1, path + "tail beyond the limit", "OLD");
    ASSERT_TRUE(c.rt.units.slots[0].connected);
    EXPECT_EQ(c.rt.units.slots[0].unit.unit_name(), path);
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

TEST_F(FileNames, ARefusedWriteAccessFallsBackToReading) {
    const std::string path = dir.write("pts.dat", "1 2\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const WithoutCapabilities plain_user;
    ASSERT_TRUE(plain_user.active());
    ASSERT_EQ(test::open_taking_failure(c.rt, 1, path), IoFailure::none);
    EXPECT_EQ(c.rt.units.slots[0].unit.connection.mode, AccessMode::read);
}

TEST_F(FileNames, ANamedPipeWithoutWriterOpensAtOnceAndEndsAtOnce) {
    const std::string path = dir.file("fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    ASSERT_EQ(test::open_taking_failure(c.rt, 1, path), IoFailure::none);
    const Unit& unit = c.rt.units.slots[0].unit;
    EXPECT_EQ(unit.connection.mode, AccessMode::read);
    char byte;
    const platform::Transfer got = platform::read_bytes(unit.connection.handle, &byte, 1);
    EXPECT_EQ(got.count, 0);
    EXPECT_EQ(got.error, platform::SystemError::none);
}

struct BadNameCase {
    const char* name;
    std::string file_name;  // "@" stands for the test's folder
    IoFailure failure;
};

void PrintTo(const BadNameCase& c, std::ostream* os) {
    *os << c.name;
}

class BadNames : public ::testing::TestWithParam<BadNameCase> {};

TEST_P(BadNames, GiveTheirFailureAndCreateNothing) {
    const BadNameCase& k = GetParam();
    TempDir dir;
    dir.write("pts.dat", "1 2\n");
    dir.write("plain", "x");
    ::mkdir(dir.file("folder").c_str(), 0700);
    std::string name = k.file_name;
    if (const auto at = name.find('@'); at != std::string::npos) name.replace(at, 1, dir.path());
    ConsoleCapture c;
    EXPECT_EQ(test::open_taking_failure(c.rt, 1, name), k.failure);
    EXPECT_EQ(test::connected_slots(c.rt), 0);
    // Nothing was made: the folder holds what the test put there.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadNames,
    ::testing::Values(BadNameCase{"Missing", "@/missing.dat", IoFailure::file_not_found},
                      BadNameCase{"MissingFolder", "@/nofolder/pts.dat", IoFailure::file_not_found},
                      BadNameCase{"FileAsFolder", "@/plain/pts.dat", IoFailure::file_not_found},
                      BadNameCase{"Directory", "@/folder", IoFailure::access_denied},
                      BadNameCase{"DirectoryWithSlash", "@/", IoFailure::access_denied},
                      BadNameCase{"NulByteBeforeAnExistingName", std::string("@/pts.dat\0x", 11),
                                  IoFailure::file_not_found},
                      BadNameCase{"ControlBytesKept", "@/\tpts.dat", IoFailure::file_not_found},
                      BadNameCase{"NewLineKept", "@/pts.dat\n", IoFailure::file_not_found},
                      BadNameCase{"TooLongForTheSystem", "@/" + std::string(300, 'x'),
                                  IoFailure::file_not_found}),
    test::case_name);

TEST(UnitTable, AFailedOpenLeavesTheConnectionAsItWas) {
    ConsoleCapture c;
    ASSERT_EQ(test::open_taking_failure(c.rt, 1, "NUL"), IoFailure::none);
    const int handle = c.rt.units.slots[0].unit.connection.handle;
    EXPECT_EQ(test::open_taking_failure(c.rt, 1, "/nonexistent/for/sure"),
              IoFailure::file_not_found);
    EXPECT_EQ(test::connected_slots(c.rt), 1);
    EXPECT_EQ(c.rt.units.slots[0].unit.connection.handle, handle);
    EXPECT_TRUE(is_open_handle(handle));
}

TEST(UnitTable, OpeningAConnectedNumberAgainReplacesItsConnection) {
    ConsoleCapture c;
    ASSERT_EQ(test::open_taking_failure(c.rt, 1, "NUL"), IoFailure::none);
    const int old_handle = c.rt.units.slots[0].unit.connection.handle;
    ASSERT_EQ(test::open_taking_failure(c.rt, 1, "ERR"), IoFailure::none);
    EXPECT_EQ(test::connected_slots(c.rt), 1);
    EXPECT_FALSE(is_open_handle(old_handle));
    EXPECT_EQ(find_unit(c.rt, unit_number(1), Direction::input)->unit_name(), "ERR");
}

TEST(UnitTable, HoldsTwentyUnitsAndRefusesTheTwentyFirst) {
    ConsoleCapture c;
    for (Integer number = 1; number <= UNIT_SLOTS; ++number) {
        ASSERT_EQ(test::open_taking_failure(c.rt, number, "ERR"), IoFailure::none);
    }
    EXPECT_EQ(test::open_taking_failure(c.rt, 21, "ERR"), IoFailure::too_many_units);
    EXPECT_EQ(test::connected_slots(c.rt), UNIT_SLOTS);
    EXPECT_EQ(find_unit(c.rt, unit_number(21), Direction::input), nullptr);
}

TEST(UnitTable, RefusesANumberASlotCannotHold) {
    ConsoleCapture c;
    EXPECT_EQ(test::open_taking_failure(c.rt, 65537, "ERR"), IoFailure::invalid_open);
    EXPECT_EQ(find_unit(c.rt, unit_number(1), Direction::input), nullptr);
}

TEST(UnitTable, OpenWithAStatusOtherThanOldIsRefused) {
    const test::RunResult run = test::run_in_child({}, [] {
        Runtime rt;
        connect_console(rt);
        open_unit(rt, 1, "NUL", "NEW");
    });
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.error,
              "\r\nrun-time error F6412: OPEN(NUL)\r\n- the file could not be opened\r\n");
}

TEST(CloseStatement, EndsAnOwedLineOnADeviceAndKeepsStandardStreams) {
    ConsoleCapture c;
    open_unit(c.rt, 3, "ERR", "OLD");
    const IoItem item = IoItem::of_text("note");
    write_list(c.rt, unit_number(3), {&item, 1});
    close_unit(c.rt, 3);
    EXPECT_EQ(c.bytes(), "note\r\n");
    EXPECT_EQ(test::connected_slots(c.rt), 0);
    EXPECT_TRUE(is_open_handle(c.rt.streams.error));
}

TEST(CloseStatement, OfANumberNotConnectedDoesNothing) {
    ConsoleCapture c;
    close_unit(c.rt, 7);
    EXPECT_EQ(c.bytes(), "");
    EXPECT_EQ(test::connected_slots(c.rt), 0);
}

TEST(CloseStatement, OfAConsoleUnitEndsTheConsoleLine) {
    ConsoleCapture c;
    open_unit(c.rt, 1, "CON", "OLD");
    const IoItem item = IoItem::of_text("prompt");
    write_list(c.rt, CONSOLE_UNIT, {&item, 1});
    close_unit(c.rt, 1);
    EXPECT_EQ(c.bytes(), "prompt\r\n");
    EXPECT_FALSE(c.console().output_pending());
}

struct ReportedOpenCase {
    const char* name;
    std::string file_name;
    std::string report;
};

void PrintTo(const ReportedOpenCase& c, std::ostream* os) {
    *os << c.name;
}

class ReportedOpen : public ::testing::TestWithParam<ReportedOpenCase> {};

TEST_P(ReportedOpen, EndsTheRunNamingTheTrimmedName) {
    const ReportedOpenCase& k = GetParam();
    const test::RunResult run = test::run_in_child({}, [&k] {
        Runtime rt;
        connect_console(rt);
        open_unit(rt, 1, k.file_name, "OLD");
    });
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.error, k.report);
    EXPECT_EQ(run.output, "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReportedOpen,
    ::testing::Values(ReportedOpenCase{"NotFound", "  /nonexistent/pts.dat    ",
                                       "\r\nrun-time error F6416: OPEN(/nonexistent/pts.dat)\r\n"
                                       "- the file was not found\r\n"},
                      ReportedOpenCase{"Directory", "/tmp",
                                       "\r\nrun-time error F6414: OPEN(/tmp)\r\n"
                                       "- access to the file was refused\r\n"}),
    test::case_name);

TEST(ReportedOpen, NoFreeHandleIsTooManyOpenFiles) {
    const test::RunResult run = test::run_in_child({}, [] {
        Runtime rt;
        connect_console(rt);
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_NOFILE, &none);
        open_unit(rt, 1, "/proc/version", "OLD");
    });
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.error,
              "\r\nrun-time error F6417: OPEN(/proc/version)\r\n- too many files are open\r\n");
}

}  // namespace
}  // namespace linefit
