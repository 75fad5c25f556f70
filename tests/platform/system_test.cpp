// The system seam: the system's reasons in the program's terms, and what the device names
// mean on the system the tests run on.
#include <gtest/gtest.h>

#include <cerrno>
#include <string_view>

#include "platform/system.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace linefit {
namespace {

using platform::DeviceMeaning;
using platform::SystemError;

struct ReasonCase {
    unsigned long code;
    SystemError expected;
};

#ifdef _WIN32
// Not found: the file, a folder on its path, the drive. Denied: by rights, by another
// program's sharing or lock, or a folder. A name the system will not take at all (a tab in
// it) is an invalid open.
constexpr ReasonCase REASONS[] = {
    {ERROR_FILE_NOT_FOUND, SystemError::not_found},
    {ERROR_PATH_NOT_FOUND, SystemError::not_found},
    {ERROR_INVALID_DRIVE, SystemError::not_found},
    {ERROR_NO_MORE_FILES, SystemError::not_found},
    {ERROR_ACCESS_DENIED, SystemError::access_denied},
    {ERROR_SHARING_VIOLATION, SystemError::access_denied},
    {ERROR_LOCK_VIOLATION, SystemError::access_denied},
    {ERROR_TOO_MANY_OPEN_FILES, SystemError::no_more_handles},
    {ERROR_INVALID_FUNCTION, SystemError::invalid},
    {ERROR_INVALID_ACCESS, SystemError::invalid},
    {ERROR_INVALID_DATA, SystemError::invalid},
    {ERROR_INVALID_NAME, SystemError::invalid},
    {ERROR_DISK_FULL, SystemError::device_full},
    {ERROR_HANDLE_DISK_FULL, SystemError::device_full},
    {ERROR_NOT_READY, SystemError::other},
    {ERROR_NO_DATA, SystemError::other},
};
#else
constexpr ReasonCase REASONS[] = {
    {ENOENT, SystemError::not_found},
    {ENOTDIR, SystemError::not_found},
    {ELOOP, SystemError::not_found},
    {EACCES, SystemError::access_denied},
    {EPERM, SystemError::access_denied},
    {EROFS, SystemError::access_denied},
    {ETXTBSY, SystemError::access_denied},
    {EISDIR, SystemError::access_denied},
    {EMFILE, SystemError::no_more_handles},
    {ENFILE, SystemError::no_more_handles},
    {EINVAL, SystemError::invalid},
    {ENOSPC, SystemError::device_full},
    {EPIPE, SystemError::other},
    {EIO, SystemError::other},
};
#endif

TEST(SystemErrors, MapTheSystemsReasons) {
    for (const ReasonCase& k : REASONS) {
        EXPECT_EQ(platform::system_error_from_code(k.code), k.expected) << k.code;
    }
}

struct DeviceCase {
    std::string_view name;
    DeviceMeaning meaning;
    std::string_view path;
};

#ifdef _WIN32
// The system's own devices by their own names, the serial line's other names as COM1; the
// printer names are standard output, as there is no printer stream.
constexpr DeviceCase DEVICES[] = {
    {"CON", DeviceMeaning::console, ""},          {"USER", DeviceMeaning::console, ""},
    {"ERR", DeviceMeaning::standard_error, ""},   {"PRN", DeviceMeaning::standard_output, ""},
    {"LPT1", DeviceMeaning::standard_output, ""}, {"LPT4", DeviceMeaning::system_path, "LPT4"},
    {"NUL", DeviceMeaning::system_path, "NUL"},   {"COM1", DeviceMeaning::system_path, "COM1"},
    {"AUX", DeviceMeaning::system_path, "COM1"},  {"LINE", DeviceMeaning::system_path, "COM1"},
    {"COM2", DeviceMeaning::plain_name, ""},      {"con", DeviceMeaning::plain_name, ""},
};
#else
// Only the names that lead to a stream the program has, or to the null device; the serial
// line and the further printer ports are plain file names.
constexpr DeviceCase DEVICES[] = {
    {"CON", DeviceMeaning::console, ""},          {"USER", DeviceMeaning::console, ""},
    {"ERR", DeviceMeaning::standard_error, ""},   {"PRN", DeviceMeaning::standard_output, ""},
    {"LPT1", DeviceMeaning::standard_output, ""}, {"LPT2", DeviceMeaning::plain_name, ""},
    {"LPT4", DeviceMeaning::plain_name, ""},      {"NUL", DeviceMeaning::system_path, "/dev/null"},
    {"COM1", DeviceMeaning::plain_name, ""},      {"AUX", DeviceMeaning::plain_name, ""},
    {"LINE", DeviceMeaning::plain_name, ""},      {"COM2", DeviceMeaning::plain_name, ""},
    {"con", DeviceMeaning::plain_name, ""},  // the table's names come in capitals
};
#endif

TEST(DeviceNames, MeanWhatThisSystemMakesOfThem) {
    for (const DeviceCase& k : DEVICES) {
        const platform::DeviceOnSystem here = platform::device_on_this_system(k.name);
        EXPECT_EQ(here.meaning, k.meaning) << k.name;
        EXPECT_EQ(here.path, k.path) << k.name;
    }
}

}  // namespace
}  // namespace linefit
