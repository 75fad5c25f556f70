// Device names: which names connect a device, in any case and with any extension, where each
// leads, and which names that look like devices are only file names here.
#include "runtime/units/device_names.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/statements/statement.h"
#include "runtime/units/unit_table.h"
#include "support/case_names.h"
#include "support/console_capture.h"
#include "support/statements.h"

namespace linefit {
namespace {

using test::PrintTo;

using test::ConsoleCapture;

struct DeviceCase {
    std::string name;
    std::string unit_name;
    bool console;
    int stream;  // 1 standard output, 2 standard error, 0 opened by the system (not the console)
};

std::string name_of(const DeviceCase& c) {
    return test::name_from_text(c.name);
}

class DeviceNames : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceNames, ConnectTheirDevice) {
    const DeviceCase& k = GetParam();
    ConsoleCapture c;
    ASSERT_EQ(test::open_taking_failure(c.rt, 1, k.name), IoFailure::none);
    const UnitSlot& slot = c.rt.units.slots[0];
    ASSERT_TRUE(slot.connected);
    EXPECT_EQ(slot.unit->unit_name(), k.unit_name);
    EXPECT_EQ(slot.unit->connection.kind, UnitKind::device);
    EXPECT_EQ(slot.unit->window_size(), CONSOLE_BUFFER_SIZE);
    EXPECT_EQ(slot.unit->connection.stands_for_console, k.console);
    if (k.console) {
        EXPECT_EQ(find_unit(c.rt, unit_number(1), Direction::input), &c.rt.units.console_input);
        EXPECT_EQ(find_unit(c.rt, unit_number(1), Direction::output),
                  &c.rt.units.console_for_output());
    }
    if (k.console) {
        EXPECT_EQ(slot.unit->connection.given, nullptr);
    } else if (k.stream == 1) {
        EXPECT_EQ(slot.unit->connection.given, c.rt.streams.output);
    } else if (k.stream == 2) {
        EXPECT_EQ(slot.unit->connection.given, c.rt.streams.error);
    }
    EXPECT_EQ(slot.unit->connection.owns_opened(), k.stream == 0 && !k.console);
    close_unit(c.rt, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeviceNames,
    ::testing::Values(DeviceCase{"CON", "CON", true, 1}, DeviceCase{"con", "con", true, 1},
                      DeviceCase{"CON.DAT", "CON", true, 1}, DeviceCase{"USER", "CON", true, 1},
                      DeviceCase{"user.txt", "user", true, 1}, DeviceCase{"PRN", "PRN", false, 1},
                      DeviceCase{"lpt1.out", "lpt1", false, 1}, DeviceCase{"ERR", "ERR", false, 2},
                      DeviceCase{"NUL", "NUL", false, 0}, DeviceCase{"Nul.dat", "Nul", false, 0}),
    test::case_name);

TEST(DeviceNames, ABaseOfOtherLengthIsAFileName) {
    ConsoleCapture c;
    EXPECT_EQ(test::open_taking_failure(c.rt, 1, "nul.a.b"),
              IoFailure::file_not_found);  // base "nul.a"
    EXPECT_EQ(test::open_taking_failure(c.rt, 1, "CONX"), IoFailure::file_not_found);
    EXPECT_EQ(test::open_taking_failure(c.rt, 1, "COMMA.DAT"), IoFailure::file_not_found);
    EXPECT_EQ(test::open_taking_failure(c.rt, 1, "CO.DAT"), IoFailure::file_not_found);
    EXPECT_EQ(test::connected_slots(c.rt), 0);
}

TEST(DeviceNames, NulReadsAsEndOfInputAtOnce) {
    ConsoleCapture c;
    ASSERT_EQ(test::open_taking_failure(c.rt, 1, "NUL"), IoFailure::none);
    char byte;
    EXPECT_EQ(c.rt.units.slots[0].unit->connection.stream().read(&byte, 1).count, 0);
    close_unit(c.rt, 1);
}

#ifndef _WIN32
// Serial lines and the further printer ports are not devices on POSIX systems: their names,
// with or without an extension, are looked for as files (none of these exists where the tests
// run). On Windows they are the system's devices.
TEST(DeviceNames, SerialAndPrinterPortNamesAreFileNames) {
    ConsoleCapture c;
    for (const char* name : {"COM1", "AUX", "LINE", "LPT2", "LPT3", "LPT4", "line.dat", "aux.dat",
                             "com1.csv", "Lpt2.dat", "lpt4.x"}) {
        EXPECT_EQ(test::open_taking_failure(c.rt, 1, name), IoFailure::file_not_found) << name;
    }
    EXPECT_EQ(test::connected_slots(c.rt), 0);
}
#endif

}  // namespace
}  // namespace linefit
