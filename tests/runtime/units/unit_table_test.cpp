// The unit table: names of every shape and length give the right connection or the right
// failure; OPEN never creates or truncates; a failed OPEN changes nothing; CLOSE gives back
// only what the system opened. (How POSIX systems open named pipes, read-only files and run
// out of handles is tests/platform/system_posix_test.cpp's.)
#include "runtime/units/unit_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/records/output_records.h"
#include "runtime/run/protected_run.h"
#include "runtime/statements/statement.h"
#include "runtime/statements/statement_frame.h"
#include "support/case_names.h"
#include "support/console_capture.h"
#include "support/open_handles.h"
#include "support/statements.h"
#include "support/temp_files.h"

namespace linefit {
namespace {

using test::PrintTo;

using test::ConsoleCapture;
using test::is_open_handle;
using test::TempDir;

// Only the blank character counts: tabs stay, inner blanks stay, and a name of nothing but blanks
// becomes empty.
TEST(TrimName, RemovesBlanksOnlyFromBothEnds) {
    EXPECT_EQ(trim_name("   pts.dat      "), "pts.dat");
    EXPECT_EQ(trim_name("a b"), "a b");
    EXPECT_EQ(trim_name("\tpts.dat\t"), "\tpts.dat\t");
    EXPECT_EQ(trim_name("        "), "");
    EXPECT_EQ(trim_name(""), "");
}

class FileNames : public ::testing::Test {
  protected:
    // Runs even when an assertion has ended the test early, and before dir and c are destroyed, so
    // no unit still holds a file in the folder when the folder object goes.
    void TearDown() override { close_all_units(c.rt); }

    TempDir dir;
    ConsoleCapture c;
};

TEST_F(FileNames, AnExistingFileIsConnectedAndLeftUnchanged) {
    const std::string path = dir.write("pts.dat", "1 2\n3 4\n");
    ASSERT_EQ(test::open_taking_failure(c.rt, 1, path), IoFailure::none);
    // The table was empty, so the first OPEN takes slot 0.
    const Unit& unit = *c.rt.units.slots[0].unit;
    EXPECT_EQ(unit.connection.kind, UnitKind::sequential_file);
    EXPECT_EQ(unit.window_size(), FILE_BUFFER_SIZE);
    EXPECT_TRUE(unit.connection.owns_opened());
    EXPECT_EQ(unit.unit_name(), path);
    // Taken before the release, since afterwards the connection can no longer be asked for it.
    const int handle = unit.connection.opened.handle();
    // release_unit is called here directly and not through close_unit, so the test itself begins
    // the statement it belongs to.
    begin_statement(c.rt, StatementKind::close);
    release_unit(c.rt, 1);
    EXPECT_FALSE(is_open_handle(handle));
    EXPECT_EQ(test::connected_slots(c.rt), 0);
    EXPECT_EQ(test::read_file(path), "1 2\n3 4\n");
}

TEST_F(FileNames, OpenStatementTrimsTheTypedName) {
    const std::string path = dir.write("pts.dat", "1 2\n");
    std::string typed = "   " + path;
    // Pads to 40 characters, or by 5 when the text already has 40 or more: 30 becomes 40 and 60
    // becomes 65. Either way at least one blank follows the name.
    typed.resize(40 > typed.size() ? 40 : typed.size() + 5, ' ');
    open_unit(c.rt, 1, typed, "OLD");
    ASSERT_TRUE(c.rt.units.slots[0].connected);
    EXPECT_EQ(c.rt.units.slots[0].unit->unit_name(), path);
}

TEST_F(FileNames, OpenStatementLooksAtTheFirst81CharactersOnly) {
    // The file's own name fills up what the folder leaves, so the full path has exactly 81
    // characters. This needs a folder path shorter than that, as the subtraction is unsigned.
    const std::string prefix = dir.path() + "/";
    const std::string path = dir.write(std::string(81 - prefix.size(), 'n'), "5 6\n");
    ASSERT_EQ(path.size(), 81u);
    // Were the tail looked at, the name would be that of a file that does not exist and the OPEN
    // would fail.
    open_unit(c.rt, 1, path + "tail beyond the limit", "OLD");
    ASSERT_TRUE(c.rt.units.slots[0].connected);
    EXPECT_EQ(c.rt.units.slots[0].unit->unit_name(), path);
}

struct BadNameCase {
    const char* name;
    std::string file_name;  // "@" stands for the test's folder
    IoFailure failure;
};

class BadNames : public ::testing::TestWithParam<BadNameCase> {};

// Each name is tried against a folder holding a file, a second file that one case uses as if it
// were a folder, and a real folder. A failed OPEN must leave no connection and no new entry.
TEST_P(BadNames, GiveTheirFailureAndCreateNothing) {
    const BadNameCase& k = GetParam();
    TempDir dir;
    dir.write("pts.dat", "1 2\n");
    dir.write("plain", "x");
    std::filesystem::create_directory(dir.file("folder"));
    std::string name = k.file_name;
    // Replaces the first "@" only, so an "@" within the folder's own path is left alone.
    if (const auto at = name.find('@'); at != std::string::npos) name.replace(at, 1, dir.path());
    ConsoleCapture c;
    EXPECT_EQ(test::open_taking_failure(c.rt, 1, name), k.failure);
    EXPECT_EQ(test::connected_slots(c.rt), 0);
    // Nothing was made: the folder holds what the test put there.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++entries;
    }
    // pts.dat, plain and folder. An OPEN that created the missing file would make it 4.
    EXPECT_EQ(entries, 3);
}

#ifdef _WIN32
constexpr IoFailure REFUSED_NAME = IoFailure::invalid_open;  // the system takes no control byte
#else
constexpr IoFailure REFUSED_NAME = IoFailure::file_not_found;  // a byte like any other
#endif

// The name with a zero byte is given its length, 11, because a plain literal would stop at that
// byte and name the existing pts.dat; the case fails if the name is cut there. The 300 characters
// exceed the 255 that common file systems allow for one name.
INSTANTIATE_TEST_SUITE_P(
    Table, BadNames,
    ::testing::Values(BadNameCase{"Missing", "@/missing.dat", IoFailure::file_not_found},
                      BadNameCase{"MissingFolder", "@/nofolder/pts.dat", IoFailure::file_not_found},
                      BadNameCase{"FileAsFolder", "@/plain/pts.dat", IoFailure::file_not_found},
                      BadNameCase{"Directory", "@/folder", IoFailure::access_denied},
                      BadNameCase{"DirectoryWithSlash", "@/", IoFailure::access_denied},
                      BadNameCase{"NulByteBeforeAnExistingName", std::string("@/pts.dat\0x", 11),
                                  IoFailure::file_not_found},
                      BadNameCase{"ControlBytesKept", "@/\tpts.dat", REFUSED_NAME},
                      BadNameCase{"NewLineKept", "@/pts.dat\n", REFUSED_NAME},
                      BadNameCase{"TooLongForTheSystem", "@/" + std::string(300, 'x'),
                                  IoFailure::file_not_found}),
    test::case_name);

TEST(UnitTable, AFailedOpenLeavesTheConnectionAsItWas) {
    ConsoleCapture c;
    ASSERT_EQ(test::open_taking_failure(c.rt, 1, "NUL"), IoFailure::none);
    // Kept to show that the failed OPEN leaves the very same handle open. An OPEN that closed the
    // old connection before it had the new one would fail here.
    const int handle = c.rt.units.slots[0].unit->connection.opened.handle();
    EXPECT_EQ(test::open_taking_failure(c.rt, 1, "/nonexistent/for/sure"),
              IoFailure::file_not_found);
    EXPECT_EQ(test::connected_slots(c.rt), 1);
    EXPECT_EQ(c.rt.units.slots[0].unit->connection.opened.handle(), handle);
    EXPECT_TRUE(is_open_handle(handle));
    close_unit(c.rt, 1);
}

TEST(UnitTable, OpeningAConnectedNumberAgainReplacesItsConnection) {
    ConsoleCapture c;
    ASSERT_EQ(test::open_taking_failure(c.rt, 1, "NUL"), IoFailure::none);
    const int old_handle = c.rt.units.slots[0].unit->connection.opened.handle();
    // ERR goes to the captured error stream, so no newly opened file can take over the old
    // handle's number and make it look open still.
    ASSERT_EQ(test::open_taking_failure(c.rt, 1, "ERR"), IoFailure::none);
    EXPECT_EQ(test::connected_slots(c.rt), 1);
    EXPECT_FALSE(is_open_handle(old_handle));
    EXPECT_EQ(find_unit(c.rt, unit_number(1), Direction::input)->unit_name(), "ERR");
}

TEST(UnitTable, HoldsTwentyUnitsAndRefusesTheTwentyFirst) {
    ConsoleCapture c;
    // All the units share one stream, so what runs out is slots, not names or handles.
    for (Integer number = 1; number <= UNIT_SLOTS; ++number) {
        ASSERT_EQ(test::open_taking_failure(c.rt, number, "ERR"), IoFailure::none);
    }
    EXPECT_EQ(test::open_taking_failure(c.rt, 21, "ERR"), IoFailure::too_many_units);
    EXPECT_EQ(test::connected_slots(c.rt), UNIT_SLOTS);
    // The refused number must not be left half entered in the table.
    EXPECT_EQ(find_unit(c.rt, unit_number(21), Direction::input), nullptr);
}

TEST(UnitTable, RefusesANumberASlotCannotHold) {
    ConsoleCapture c;
    // 65537 is 65536 + 1, so cut to 16 bits it would become 1. The check after it looks for unit 1
    // to show that the number was refused and not shortened.
    EXPECT_EQ(test::open_taking_failure(c.rt, 65537, "ERR"), IoFailure::invalid_open);
    EXPECT_EQ(find_unit(c.rt, unit_number(1), Direction::input), nullptr);
}

TEST(UnitTable, OpenWithAStatusOtherThanOldIsRefused) {
    ConsoleCapture c;
    // The same name opens with "OLD" elsewhere, so the status alone causes the failure. It ends
    // the run, which is why the call goes through run_protected.
    const RunOutcome run = run_protected(c.rt, [&] { open_unit(c.rt, 1, "NUL", "NEW"); });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(c.error.written(),
              "\r\nrun-time error F6412: OPEN(NUL)\r\n- the file could not be opened\r\n");
    EXPECT_EQ(test::connected_slots(c.rt), 0);
}

TEST(CloseStatement, EndsAnOwedLineOnADeviceAndKeepsStandardStreams) {
    ConsoleCapture c;
    open_unit(c.rt, 3, "ERR", "OLD");
    const IoItem item = IoItem::of_text("note");
    // The list write leaves its line end owed, and the CLOSE below supplies it: "note" becomes
    // "note\r\n". The stream itself stays in place because the unit did not open it.
    write_list(c.rt, unit_number(3), {&item, 1});
    close_unit(c.rt, 3);
    EXPECT_EQ(c.error.take(), "note\r\n");
    EXPECT_EQ(test::connected_slots(c.rt), 0);
    EXPECT_EQ(c.rt.streams.error, &c.error);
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
    // Written to the console unit, not to unit 1. Closing unit 1 still ends the line, as both
    // share the console's line state.
    write_list(c.rt, CONSOLE_UNIT, {&item, 1});
    close_unit(c.rt, 1);
    EXPECT_EQ(c.bytes(), "prompt\r\n");
    EXPECT_FALSE(c.console().output_pending());
}

struct ReportedOpenCase {
    const char* name;
    std::string file_name;  // "@" stands for the test's folder
    std::string report;
};

class ReportedOpen : public ::testing::TestWithParam<ReportedOpenCase> {};

TEST_P(ReportedOpen, EndsTheRunNamingTheTrimmedName) {
    const ReportedOpenCase& k = GetParam();
    TempDir dir;
    // Used for the name and for the expected report alike, so both carry the same folder path.
    const auto with_folder = [&](std::string text) {
        if (const auto at = text.find('@'); at != std::string::npos)
            text.replace(at, 1, dir.path());
        return text;
    };
    ConsoleCapture c;
    const RunOutcome run =
        run_protected(c.rt, [&] { open_unit(c.rt, 1, with_folder(k.file_name), "OLD"); });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(c.error.written(), with_folder(k.report));
    // The report goes to the error stream only; the console output stays empty.
    EXPECT_EQ(c.bytes(), "");
}

// The first name has blanks at both ends and its report shows none, so the report uses the trimmed
// name. The second is the folder itself, which is refused rather than not found.
INSTANTIATE_TEST_SUITE_P(
    Table, ReportedOpen,
    ::testing::Values(ReportedOpenCase{"NotFound", "  @/pts.dat    ",
                                       "\r\nrun-time error F6416: OPEN(@/pts.dat)\r\n"
                                       "- the file was not found\r\n"},
                      ReportedOpenCase{"Directory", "@",
                                       "\r\nrun-time error F6414: OPEN(@)\r\n"
                                       "- access to the file was refused\r\n"}),
    test::case_name);

}  // namespace
}  // namespace linefit
