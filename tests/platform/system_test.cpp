// The system seam on whichever system the tests run: opening existing files and refusing
// what is not one, the byte streams on the handles it opens, and the device table.
#include "platform/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "platform/device_table.h"
#include "platform/handle_stream.h"
#include "support/temp_files.h"

namespace linefit {
namespace {

using platform::DeviceMeaning;
using platform::OpenMode;
using platform::SystemError;

struct Refusal {
    std::string name;  // "@" stands for the test's folder
    SystemError error;
};

TEST(OpenExisting, RefusesWhatIsNoExistingFile) {
    test::TempDir dir;
    dir.write("plain", "x");
    std::filesystem::create_directory(dir.file("folder"));
    const Refusal refusals[] = {
        {"@/missing", SystemError::not_found},
        {"@/missing/plain", SystemError::not_found},
        {"@/folder", SystemError::access_denied},
        {"", SystemError::not_found},
        {std::string("@/plain\0x", 9), SystemError::not_found},
        {"@/" + std::string(platform::LONGEST_NAME, 'x'), SystemError::not_found},
    };
    for (Refusal k : refusals) {
        if (const auto at = k.name.find('@'); at != std::string::npos) {
            k.name.replace(at, 1, dir.path());
        }
        for (const OpenMode mode : {OpenMode::read_write, OpenMode::read, OpenMode::write}) {
            const platform::Opened opened = platform::open_existing(k.name, mode);
            EXPECT_EQ(opened.handle, platform::NO_HANDLE) << k.name;
            EXPECT_EQ(opened.error, k.error) << k.name;
        }
    }
    // Nothing was made on the way.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(OpenExisting, ReadsAFileThroughItsStreamAndLeavesItAsItWas) {
    test::TempDir dir;
    const std::string path = dir.write("data", "1 2\r\n3 4\r\n");
    const platform::Opened opened = platform::open_existing(path, OpenMode::read_write);
    ASSERT_NE(opened.handle, platform::NO_HANDLE);
    EXPECT_FALSE(opened.is_fifo);
    EXPECT_TRUE(opened.is_regular);
    platform::HandleStream file(opened.handle);
    EXPECT_FALSE(file.is_terminal());
    std::array<char, 64> bytes{};
    const platform::Transfer got = file.read(bytes.data(), bytes.size());
    EXPECT_EQ(std::string_view(bytes.data(), static_cast<std::size_t>(got.count)),
              "1 2\r\n3 4\r\n");
    EXPECT_EQ(file.read(bytes.data(), bytes.size()).count, 0);  // the end of the file
    platform::close_handle(opened.handle);
    EXPECT_EQ(test::read_file(path), "1 2\r\n3 4\r\n");
}

// A regular file moves back over bytes read: they are read again, and a write lands there.
TEST(OpenExisting, MovesBackOverBytesReadInARegularFile) {
    test::TempDir dir;
    const std::string path = dir.write("data", "1 2\r\n3 4\r\n");
    const platform::Opened opened = platform::open_existing(path, OpenMode::read_write);
    ASSERT_NE(opened.handle, platform::NO_HANDLE);
    platform::HandleStream file(opened.handle);
    std::array<char, 64> bytes{};
    ASSERT_EQ(file.read(bytes.data(), bytes.size()).count, 10);
    EXPECT_EQ(file.move_back(5), SystemError::none);
    const platform::Transfer again = file.read(bytes.data(), bytes.size());
    EXPECT_EQ(std::string_view(bytes.data(), static_cast<std::size_t>(again.count)), "3 4\r\n");
    EXPECT_EQ(file.move_back(3), SystemError::none);
    EXPECT_EQ(file.write("x", 1).count, 1);
    platform::close_handle(opened.handle);
    EXPECT_EQ(test::read_file(path), "1 2\r\n3 x\r\n");
}

TEST(OpenExisting, WritesEveryByteAsItIs) {
    test::TempDir dir;
    const std::string path = dir.write("data", "");
    const platform::Opened opened = platform::open_existing(path, OpenMode::write);
    ASSERT_NE(opened.handle, platform::NO_HANDLE);
    platform::HandleStream file(opened.handle);
    constexpr std::string_view BYTES("a\r\nb\n\x1a\0c", 9);
    EXPECT_EQ(file.write(BYTES.data(), BYTES.size()).count, 9);
    platform::close_handle(opened.handle);
    EXPECT_EQ(test::read_file(path), BYTES);
}

// The names of the table as the runtime matches them: capitals, three or four characters
// (the runtime takes no other length for a device), each once.
// A file is the same file under every spelling of its name, and no other file is; a file
// given another name replaces what stood there, whole.
TEST(Files, IdentityAndReplacement) {
    test::TempDir folder;
    const std::string a = folder.write("a.dat", "first");
    const std::string b = folder.write("b.dat", "second");
    const platform::FileIdentity of_a = platform::file_identity(a);
    EXPECT_TRUE(of_a.found);
    EXPECT_TRUE(of_a.is_regular);
    EXPECT_FALSE(of_a.is_directory);
    EXPECT_EQ(platform::file_identity(folder.path() + "/./a.dat"), of_a);
    EXPECT_NE(platform::file_identity(b), of_a);
    EXPECT_FALSE(platform::file_identity(folder.file("none.dat")).found);
    EXPECT_FALSE(platform::file_identity(std::string_view("a\0b", 3)).found);
    EXPECT_TRUE(platform::file_identity(folder.path()).is_directory);

    EXPECT_EQ(platform::replace_file(a, b), SystemError::none);
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_EQ(test::read_file(b), "first");
    EXPECT_NE(platform::replace_file(folder.file("none.dat"), b), SystemError::none);
    platform::remove_file(b);
    EXPECT_FALSE(std::filesystem::exists(b));
    EXPECT_GT(platform::process_number(), 0u);
}

TEST(DeviceTable, NamesAreCapitalsOfThreeOrFourLettersEachOnce) {
    std::set<std::string_view> seen;
    for (const platform::DeviceName& device : platform::DEVICE_NAMES) {
        EXPECT_TRUE(device.name.size() == 3 || device.name.size() == 4) << device.name;
        EXPECT_TRUE(std::all_of(device.name.begin(), device.name.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        })) << device.name;
        EXPECT_TRUE(seen.insert(device.name).second) << device.name;
        // A device the system opens has a name to open it by, and no other meaning has one.
        const platform::DeviceOnSystem& here = platform::device_here(device);
        EXPECT_EQ(here.meaning == DeviceMeaning::system_path, !here.path.empty()) << device.name;
    }
}

// The null device of this system's column opens, and reads as the end of the input at once.
TEST(DeviceTable, TheNullDeviceOpensAndReadsAsEnded) {
    const auto nul = std::find_if(platform::DEVICE_NAMES.begin(), platform::DEVICE_NAMES.end(),
                                  [](const platform::DeviceName& d) { return d.name == "NUL"; });
    ASSERT_NE(nul, platform::DEVICE_NAMES.end());
    const platform::DeviceOnSystem& here = platform::device_here(*nul);
    ASSERT_EQ(here.meaning, DeviceMeaning::system_path);
    const platform::Opened opened = platform::open_existing(here.path, OpenMode::read_write);
    ASSERT_NE(opened.handle, platform::NO_HANDLE);
    EXPECT_FALSE(opened.is_regular);
    platform::HandleStream device(opened.handle);
    char byte = 0;
    const platform::Transfer got = device.read(&byte, 1);
    EXPECT_EQ(got.count, 0);
    EXPECT_EQ(got.error, SystemError::none);
    platform::close_handle(opened.handle);
}

}  // namespace
}  // namespace linefit
