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
#include "support/child_run.h"
#include "support/console_capture.h"

namespace linefit {
namespace {

using test::ConsoleCapture;
using test::TempDir;

// Connects unit number to name inside an OPEN statement that takes its failure back.
IoFailure connect(Runtime& rt, Integer number, std::string_view name) {
    begin_statement(rt, StatementKind::open, ReadFlags{false, true});
    const IoFailure failure = connect_unit(rt, number, name);
    if (failure != IoFailure::none) (void)settle_io_failure(rt, failure);
    return failure;
}

int connected_slots(const Runtime& rt) {
    int count = 0;
    for (const UnitSlot& slot : rt.units.slots)
        count += slot.connected ? 1 : 0;
    return count;
}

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

struct DeviceCase {
    std::string name;
    std::string unit_name;
    bool console;
    int handle_stream;  // 1 standard output, 2 standard error, 0 opened by the system
};

class DeviceNames : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceNames, ConnectTheirDevice) {
    const DeviceCase& k = GetParam();
    ConsoleCapture c;
    ASSERT_EQ(connect(c.rt, 1, k.name), IoFailure::none);
    const UnitSlot& slot = c.rt.units.slots[0];
    ASSERT_TRUE(slot.connected);
    EXPECT_EQ(slot.unit.unit_name(), k.unit_name);
    EXPECT_EQ(slot.unit.connection.kind, UnitKind::device);
    EXPECT_EQ(slot.unit.window_size(), CONSOLE_BUFFER_SIZE);
    EXPECT_EQ(slot.unit.connection.stands_for_console, k.console);
    if (k.console) {
        EXPECT_EQ(find_unit(c.rt, unit_number(1), Direction::input), &c.rt.units.console_input);
        EXPECT_EQ(find_unit(c.rt, unit_number(1), Direction::output),
                  &c.rt.units.console_for_output());
    }
    if (k.handle_stream == 1) {
        EXPECT_EQ(slot.unit.connection.handle, c.rt.streams.output);
    } else if (k.handle_stream == 2) {
        EXPECT_EQ(slot.unit.connection.handle, c.rt.streams.error);
    }
    EXPECT_EQ(slot.unit.connection.owns_handle, k.handle_stream == 0 && !k.console);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeviceNames,
    ::testing::Values(DeviceCase{"CON", "CON", true, 1}, DeviceCase{"con", "con", true, 1},
                      DeviceCase{"CON.DAT", "CON", true, 1}, DeviceCase{"USER", "CON", true, 1},
                      DeviceCase{"user.txt", "user", true, 1}, DeviceCase{"PRN", "PRN", false, 1},
                      DeviceCase{"lpt1.out", "lpt1", false, 1}, DeviceCase{"ERR", "ERR", false, 2},
                      DeviceCase{"NUL", "NUL", false, 0}, DeviceCase{"Nul.dat", "Nul", false, 0}));

TEST(DeviceNames, ABaseOfOtherLengthIsAFileName) {
    ConsoleCapture c;
    EXPECT_EQ(connect(c.rt, 1, "nul.a.b"), IoFailure::file_not_found);  // base "nul.a"
    EXPECT_EQ(connect(c.rt, 1, "CONX"), IoFailure::file_not_found);
    EXPECT_EQ(connect(c.rt, 1, "COMMA.DAT"), IoFailure::file_not_found);
    EXPECT_EQ(connect(c.rt, 1, "CO.DAT"), IoFailure::file_not_found);
    EXPECT_EQ(connected_slots(c.rt), 0);
}

TEST(DeviceNames, NulReadsAsEndOfInputAtOnce) {
    ConsoleCapture c;
    ASSERT_EQ(connect(c.rt, 1, "NUL"), IoFailure::none);
    char byte;
    EXPECT_EQ(platform::read_bytes(c.rt.units.slots[0].unit.connection.handle, &byte, 1).count, 0);
}

TEST(DeviceNames, SerialAndPrinterPortsOpenOrFailWithoutWaiting) {
    ConsoleCapture c;
    for (const char* name : {"COM1", "AUX", "LINE", "LPT2", "LPT3", "LPT4"}) {
        const IoFailure failure = connect(c.rt, 1, name);
        EXPECT_TRUE(failure == IoFailure::none || failure == IoFailure::file_not_found ||
                    failure == IoFailure::access_denied || failure == IoFailure::invalid_open)
            << name;
    }
}

class FileNames : public ::testing::Test {
  protected:
    TempDir dir;
    ConsoleCapture c;
};

TEST_F(FileNames, AnExistingFileIsConnectedReadWriteAndUnchanged) {
    const std::string path = dir.write("pts.dat", "1 2\n3 4\n");
    ASSERT_EQ(connect(c.rt, 1, path), IoFailure::none);
    const Unit& unit = c.rt.units.slots[0].unit;
    EXPECT_EQ(unit.connection.kind, UnitKind::sequential_file);
    EXPECT_EQ(unit.window_size(), FILE_BUFFER_SIZE);
    EXPECT_EQ(unit.connection.mode, AccessMode::read_write);
    EXPECT_EQ(unit.unit_name(), path);
    const int handle = unit.connection.handle;
    begin_statement(c.rt, StatementKind::close);
    release_unit(c.rt, 1);
    EXPECT_FALSE(is_open_handle(handle));
    EXPECT_EQ(connected_slots(c.rt), 0);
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
    ASSERT_EQ(connect(c.rt, 1, path), IoFailure::none);
    EXPECT_EQ(c.rt.units.slots[0].unit.connection.mode, AccessMode::read);
    EXPECT_EQ(test::read_file(path), "1 2\n");
}

TEST_F(FileNames, ANamedPipeWithoutWriterOpensAtOnceAndEndsAtOnce) {
    const std::string path = dir.file("fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    ASSERT_EQ(connect(c.rt, 1, path), IoFailure::none);
    const Unit& unit = c.rt.units.slots[0].unit;
    EXPECT_EQ(unit.connection.mode, AccessMode::read);
    char byte;
    const platform::Transfer got = platform::read_bytes(unit.connection.handle, &byte, 1);
    EXPECT_EQ(got.count, 0);
    EXPECT_EQ(got.error, platform::SystemError::none);
}

struct BadNameCase {
    const char* label;
    std::string name;  // "@" stands for the test's folder
    IoFailure failure;
};

class BadNames : public ::testing::TestWithParam<BadNameCase> {};

TEST_P(BadNames, GiveTheirFailureAndCreateNothing) {
    const BadNameCase& k = GetParam();
    TempDir dir;
    dir.write("pts.dat", "1 2\n");
    dir.write("plain", "x");
    ::mkdir(dir.file("folder").c_str(), 0700);
    std::string name = k.name;
    if (const auto at = name.find('@'); at != std::string::npos) name.replace(at, 1, dir.path());
    ConsoleCapture c;
    EXPECT_EQ(connect(c.rt, 1, name), k.failure);
    EXPECT_EQ(connected_slots(c.rt), 0);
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
    [](const auto& param_info) { return std::string(param_info.param.label); });

TEST(UnitTable, AFailedOpenLeavesTheConnectionAsItWas) {
    ConsoleCapture c;
    ASSERT_EQ(connect(c.rt, 1, "NUL"), IoFailure::none);
    const int handle = c.rt.units.slots[0].unit.connection.handle;
    EXPECT_EQ(connect(c.rt, 1, "/nonexistent/for/sure"), IoFailure::file_not_found);
    EXPECT_EQ(connected_slots(c.rt), 1);
    EXPECT_EQ(c.rt.units.slots[0].unit.connection.handle, handle);
    EXPECT_TRUE(is_open_handle(handle));
}

TEST(UnitTable, OpeningAConnectedNumberAgainReplacesItsConnection) {
    ConsoleCapture c;
    ASSERT_EQ(connect(c.rt, 1, "NUL"), IoFailure::none);
    const int old_handle = c.rt.units.slots[0].unit.connection.handle;
    ASSERT_EQ(connect(c.rt, 1, "ERR"), IoFailure::none);
    EXPECT_EQ(connected_slots(c.rt), 1);
    EXPECT_FALSE(is_open_handle(old_handle));
    EXPECT_EQ(find_unit(c.rt, unit_number(1), Direction::input)->unit_name(), "ERR");
}

TEST(UnitTable, HoldsTwentyUnitsAndRefusesTheTwentyFirst) {
    ConsoleCapture c;
    for (Integer number = 1; number <= UNIT_SLOTS; ++number) {
        ASSERT_EQ(connect(c.rt, number, "ERR"), IoFailure::none);
    }
    EXPECT_EQ(connect(c.rt, 21, "ERR"), IoFailure::too_many_units);
    EXPECT_EQ(connected_slots(c.rt), UNIT_SLOTS);
    EXPECT_EQ(find_unit(c.rt, unit_number(21), Direction::input), nullptr);
}

TEST(UnitTable, RefusesANumberASlotCannotHold) {
    ConsoleCapture c;
    EXPECT_EQ(connect(c.rt, 65537, "ERR"), IoFailure::invalid_open);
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
    EXPECT_EQ(connected_slots(c.rt), 0);
    EXPECT_TRUE(is_open_handle(c.rt.streams.error));
}

TEST(CloseStatement, OfANumberNotConnectedDoesNothing) {
    ConsoleCapture c;
    close_unit(c.rt, 7);
    EXPECT_EQ(c.bytes(), "");
    EXPECT_EQ(connected_slots(c.rt), 0);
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
    const char* label;
    std::string name;
    std::string report;
};

class ReportedOpen : public ::testing::TestWithParam<ReportedOpenCase> {};

TEST_P(ReportedOpen, EndsTheRunNamingTheTrimmedName) {
    const ReportedOpenCase& k = GetParam();
    const test::RunResult run = test::run_in_child({}, [&k] {
        Runtime rt;
        connect_console(rt);
        open_unit(rt, 1, k.name, "OLD");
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
    [](const auto& param_info) { return std::string(param_info.param.label); });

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
