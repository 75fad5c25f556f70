// Windows implementation of the system seam.
//
// Every byte goes through ReadFile and WriteFile on the system's own handle, so the C
// runtime's text mode never sees one: no CR is added before an LF and a Ctrl+Z in a data file
// ends nothing. A Handle is the C runtime's descriptor for a system handle (0, 1 and 2 for the
// standard streams); a file is opened with CreateFileA and given such a descriptor, in binary
// mode, only so that the rest of the program can name it by a small number.
#include "platform/system.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace linefit::platform {

namespace {

// The system's reason for a failed call, the thread's last-error code, in the program's terms.
SystemError system_error_from_code(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_NO_MORE_FILES:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return SystemError::not_found;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return SystemError::access_denied;
        case ERROR_TOO_MANY_OPEN_FILES:
            return SystemError::no_more_handles;
        case ERROR_INVALID_FUNCTION:
        case ERROR_INVALID_ACCESS:
        case ERROR_INVALID_DATA:
        case ERROR_INVALID_PARAMETER:
        case ERROR_INVALID_NAME:
            return SystemError::invalid;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return SystemError::device_full;
        case ERROR_INVALID_HANDLE:
            return SystemError::bad_handle;
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:  // a write to a pipe that is being closed
            return SystemError::broken_pipe;
        case ERROR_DIRECTORY:
            return SystemError::is_directory;
        default:
            return SystemError::other;
    }
}

SystemError last_error() {
    return system_error_from_code(::GetLastError());
}

HANDLE system_handle(Handle handle) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(handle));
}

// One call moves at most this many bytes; the callers' buffers are far smaller.
DWORD chunk(std::size_t size) {
    return static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
}

}  // namespace

Transfer read_bytes(Handle handle, void* into, std::size_t size) {
    const HANDLE from = system_handle(handle);
    if (from == INVALID_HANDLE_VALUE) return {0, SystemError::bad_handle};  // a closed stream
    DWORD got = 0;
    if (::ReadFile(from, into, chunk(size), &got, nullptr)) {
        return {static_cast<std::ptrdiff_t>(got), SystemError::none};
    }
    // A pipe whose writers are all gone, and a file read at its end, are the end of input.
    const DWORD error = ::GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {0, SystemError::none};
    return {0, system_error_from_code(error)};
}

Transfer write_bytes(Handle handle, const void* from, std::size_t size) {
    const HANDLE to = system_handle(handle);
    if (to == INVALID_HANDLE_VALUE) return {0, SystemError::bad_handle};  // a closed stream
    DWORD put = 0;
    if (::WriteFile(to, from, chunk(size), &put, nullptr)) {
        return {static_cast<std::ptrdiff_t>(put), SystemError::none};
    }
    return {0, last_error()};
}

// The console is a character device that has a console mode; the null device and a serial
// line are character devices too, but not the user's terminal.
bool is_terminal(Handle handle) {
    const HANDLE h = system_handle(handle);
    DWORD mode = 0;
    return h != INVALID_HANDLE_VALUE && ::GetFileType(h) == FILE_TYPE_CHAR &&
           ::GetConsoleMode(h, &mode) != 0;
}

void discard_rest_of_line(Handle handle) {
    // The console's line input ends every typed line with CR LF and hands a long one over in
    // pieces, the rest waiting after the first read: so the rest is always there to read, up
    // to the piece that ends with the LF.
    std::array<char, 256> scrap{};
    for (;;) {
        const Transfer got = read_bytes(handle, scrap.data(), scrap.size());
        if (got.error != SystemError::none || got.count == 0) return;
        if (scrap[static_cast<std::size_t>(got.count - 1)] == '\n') return;
    }
}

const DeviceOnSystem& device_here(const DeviceName& device) {
    return device.windows;
}

namespace {

DWORD access_of(OpenMode mode) {
    switch (mode) {
        case OpenMode::read_write:
            return GENERIC_READ | GENERIC_WRITE;
        case OpenMode::read:
            return GENERIC_READ;
        case OpenMode::write:
            return GENERIC_WRITE;
    }
    return GENERIC_READ;
}

// Whether the name is exactly one that the device table hands to the system: only those may
// lead to a device. The system's other device names (COM2 to COM9, LPT5 to LPT9, CONIN$, a
// device name in a folder) would open a port or the console that could keep a read waiting.
bool is_table_device(std::string_view name) {
    for (const DeviceName& device : DEVICE_NAMES) {
        if (device.windows.meaning == DeviceMeaning::system_path && device.windows.path == name) {
            return true;
        }
    }
    return false;
}

}  // namespace

Opened open_existing(std::string_view name, OpenMode mode) {
    std::array<char, PATH_CAPACITY> path{};
    if (name.empty() || name.size() >= path.size() || name.find('\0') != std::string_view::npos) {
        return {NO_HANDLE, SystemError::not_found, false};
    }
    name.copy(path.data(), name.size());

    // OPEN_EXISTING creates and truncates nothing; the sharing flags keep no one else out.
    // A folder is refused by the system itself as access denied.
    const HANDLE opened = ::CreateFileA(path.data(), access_of(mode),
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return {NO_HANDLE, last_error(), false};

    if (::GetFileType(opened) == FILE_TYPE_CHAR && !is_table_device(name)) {
        ::CloseHandle(opened);
        return {NO_HANDLE, SystemError::not_found, false};
    }
    const int flags = _O_BINARY | (mode == OpenMode::read    ? _O_RDONLY
                                   : mode == OpenMode::write ? _O_WRONLY
                                                             : _O_RDWR);
    const Handle handle = ::_open_osfhandle(reinterpret_cast<intptr_t>(opened), flags);
    if (handle < 0) {
        ::CloseHandle(opened);
        return {NO_HANDLE, SystemError::no_more_handles, false};
    }
    // A named pipe read-write is no writer of its own here: its end of input shows either way.
    return {handle, SystemError::none, false, ::GetFileType(opened) == FILE_TYPE_DISK};
}

SystemError move_position_back(Handle handle, std::size_t count) {
    const HANDLE file = system_handle(handle);
    if (file == INVALID_HANDLE_VALUE) return SystemError::invalid;
    if (::GetFileType(file) != FILE_TYPE_DISK ||
        count > static_cast<std::size_t>(std::numeric_limits<LONGLONG>::max())) {
        return SystemError::invalid;
    }
    LARGE_INTEGER back{};
    back.QuadPart = -static_cast<LONGLONG>(count);
    if (!::SetFilePointerEx(file, back, nullptr, FILE_CURRENT)) return last_error();
    return SystemError::none;
}

OpenedToRead open_to_read(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) {
        return {NO_HANDLE, SystemError::not_found, false};
    }
    const std::string path(name);
    const HANDLE opened = ::CreateFileA(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const SystemError error = last_error();
        // A folder is refused by the system as access denied; its attributes tell it apart.
        const DWORD attributes = ::GetFileAttributesA(path.c_str());
        const bool directory =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        return {NO_HANDLE, directory ? SystemError::access_denied : error, directory, false};
    }
    const DWORD type = ::GetFileType(opened);
    if (type == FILE_TYPE_CHAR) {
        ::CloseHandle(opened);
        return {NO_HANDLE, SystemError::not_found, false};
    }
    const Handle handle =
        ::_open_osfhandle(reinterpret_cast<intptr_t>(opened), _O_BINARY | _O_RDONLY);
    if (handle < 0) {
        ::CloseHandle(opened);
        return {NO_HANDLE, SystemError::no_more_handles, false, false};
    }
    LARGE_INTEGER size{};
    const bool disk = type == FILE_TYPE_DISK && ::GetFileSizeEx(opened, &size);
    return {handle, SystemError::none, false, disk,
            disk ? static_cast<std::uint64_t>(size.QuadPart) : 0};
}

CreatedToWrite create_to_write(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) {
        return {NO_HANDLE, SystemError::not_found, false};
    }
    const std::string path(name);
    const HANDLE created = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
        const SystemError error = last_error();
        const DWORD attributes = ::GetFileAttributesA(path.c_str());
        const bool directory =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        return {NO_HANDLE, directory ? SystemError::access_denied : error, directory};
    }
    if (::GetFileType(created) == FILE_TYPE_CHAR) {
        ::CloseHandle(created);
        return {NO_HANDLE, SystemError::not_found, false};
    }
    const Handle handle = ::_open_osfhandle(reinterpret_cast<intptr_t>(created), _O_BINARY);
    if (handle < 0) {
        ::CloseHandle(created);
        return {NO_HANDLE, SystemError::no_more_handles, false};
    }
    return {handle, SystemError::none, false};
}

Transfer read_bytes_at(Handle handle, std::uint64_t offset, void* into, std::size_t size) {
    const HANDLE from = system_handle(handle);
    if (from == INVALID_HANDLE_VALUE) return {0, SystemError::invalid};
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (::ReadFile(from, into, chunk(size), &got, &at)) {
        return {static_cast<std::ptrdiff_t>(got), SystemError::none};
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_HANDLE_EOF) return {0, SystemError::none};
    return {0, system_error_from_code(error)};
}

void close_handle(Handle handle) {
    if (handle >= 0) ::_close(handle);
}

// A write to a pipe whose reader has gone away simply fails here: there is no signal to turn
// off.
unsigned processor_count() {
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    return system.dwNumberOfProcessors < 1 ? 1U
                                           : static_cast<unsigned>(system.dwNumberOfProcessors);
}

std::uint64_t monotonic_milliseconds() {
    return ::GetTickCount64();
}

void ignore_broken_pipe() {}

void ignore_file_size_limit() {}

FileIdentity file_identity(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return {};
    const std::string path(name);
    // Opened for no access at all, a folder too (backup semantics), only to ask which it is.
    const HANDLE opened =
        ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(opened, &information) != 0;
    const DWORD type = ::GetFileType(opened);
    ::CloseHandle(opened);
    if (!known) return {};
    const bool directory = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return {true, type == FILE_TYPE_DISK && !directory, directory, information.dwVolumeSerialNumber,
            (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

SystemError replace_file(std::string_view from, std::string_view to) {
    const std::string from_path(from);
    const std::string to_path(to);
    if (!::MoveFileExA(from_path.c_str(), to_path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return last_error();
    }
    return SystemError::none;
}

void remove_file(std::string_view name) {
    const std::string path(name);
    ::DeleteFileA(path.c_str());
}

std::uint64_t process_number() {
    return ::GetCurrentProcessId();
}

void exit_process(int status) {
    ::ExitProcess(static_cast<UINT>(status));
}

}  // namespace linefit::platform
