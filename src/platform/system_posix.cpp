// POSIX implementation of the system seam.
#include "platform/system.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <limits>
#include <string>

namespace linefit::platform {

namespace {

// The system's reason for a failed call, an errno value, in the program's terms.
SystemError system_error_from_code(int code) {
    switch (code) {
        case ENOENT:
        case ENOTDIR:
        case ELOOP:
            return SystemError::not_found;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case ETXTBSY:
            return SystemError::access_denied;
        case EMFILE:
        case ENFILE:
            return SystemError::no_more_handles;
        case EINVAL:
        case ESPIPE:
            return SystemError::invalid;
        case ENOSPC:
        case EDQUOT:
            return SystemError::device_full;
        case EAGAIN:
            return SystemError::would_block;
        case EBADF:
            return SystemError::bad_handle;
        case EPIPE:
            return SystemError::broken_pipe;
        default:
            return SystemError::other;
    }
}

// The reason the last call failed.
SystemError last_error() {
    return system_error_from_code(errno);
}

// The reason a read failed: a folder read as a file (a folder given as standard input) is
// named as such; an open refuses one as access denied (open_existing).
SystemError read_error() {
    return errno == EISDIR ? SystemError::is_directory : last_error();
}

}  // namespace

Transfer read_bytes(Handle handle, void* into, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(handle, into, size);
        if (got >= 0) return {got, SystemError::none};
        if (errno != EINTR) return {0, read_error()};
    }
}

Transfer write_bytes(Handle handle, const void* from, std::size_t size) {
    for (;;) {
        const ssize_t put = ::write(handle, from, size);
        if (put >= 0) return {put, SystemError::none};
        if (errno != EINTR) return {0, last_error()};
    }
}

bool is_terminal(Handle handle) {
    return ::isatty(handle) == 1;
}

void discard_rest_of_line(Handle handle) {
    // A terminal hands over a typed line only once it is complete, so all of its rest is
    // waiting now; a read never returns more than one line.
    std::array<char, 256> scrap{};
    for (;;) {
        pollfd waiting{handle, POLLIN, 0};
        if (::poll(&waiting, 1, 0) != 1 || (waiting.revents & POLLIN) == 0) return;
        const Transfer got = read_bytes(handle, scrap.data(), scrap.size());
        if (got.error != SystemError::none || got.count == 0) return;
        const auto count = static_cast<std::size_t>(got.count);
        // Its LF, or a short read: the end-of-input key ended the line without one.
        if (scrap[count - 1] == '\n' || count < scrap.size()) return;
    }
}

const DeviceOnSystem& device_here(const DeviceName& device) {
    return device.posix;
}

namespace {

int open_flags(OpenMode mode) {
    // O_NONBLOCK only for the open itself: it keeps a FIFO without a writer or a serial line
    // without a carrier from holding the open; it is cleared again at once.
    const int common = O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
    switch (mode) {
        case OpenMode::read_write:
            return O_RDWR | common;
        case OpenMode::read:
            return O_RDONLY | common;
        case OpenMode::write:
            return O_WRONLY | common;
    }
    return O_RDONLY | common;
}

}  // namespace

Opened open_existing(std::string_view name, OpenMode mode) {
    std::array<char, PATH_CAPACITY> path{};
    if (name.empty() || name.size() >= path.size() || name.find('\0') != std::string_view::npos) {
        return {NO_HANDLE, SystemError::not_found, false};
    }
    name.copy(path.data(), name.size());

    Handle handle;
    do {
        handle = ::open(path.data(), open_flags(mode));
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) return {NO_HANDLE, last_error(), false};

    struct stat status {};
    if (::fstat(handle, &status) != 0) {
        const SystemError error = last_error();
        ::close(handle);
        return {NO_HANDLE, error, false};
    }
    if (S_ISDIR(status.st_mode)) {
        ::close(handle);
        return {NO_HANDLE, SystemError::access_denied, false};
    }
    const int flags = ::fcntl(handle, F_GETFL);
    if (flags < 0 || ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const SystemError error = last_error();
        ::close(handle);
        return {NO_HANDLE, error, false};
    }
    return {handle, SystemError::none, S_ISFIFO(status.st_mode), S_ISREG(status.st_mode)};
}

SystemError move_position_back(Handle handle, std::size_t count) {
    if (count > static_cast<std::size_t>(std::numeric_limits<off_t>::max())) {
        return SystemError::invalid;
    }
    if (::lseek(handle, -static_cast<off_t>(count), SEEK_CUR) < 0) return last_error();
    return SystemError::none;
}

namespace {

// Files of any size on 32-bit machines too: glibc's 64-bit file interfaces, where a plain
// open or fstat of a file past 2 GiB would fail there.
#ifdef __GLIBC__
constexpr int LARGE_FILE = O_LARGEFILE;
using LargeStatus = struct stat64;
int large_status(Handle handle, LargeStatus& status) {
    return ::fstat64(handle, &status);
}
ssize_t large_read_at(Handle handle, void* into, std::size_t size, std::uint64_t offset) {
    return ::pread64(handle, into, size, static_cast<off64_t>(offset));
}
#else
constexpr int LARGE_FILE = 0;
using LargeStatus = struct stat;
int large_status(Handle handle, LargeStatus& status) {
    return ::fstat(handle, &status);
}
ssize_t large_read_at(Handle handle, void* into, std::size_t size, std::uint64_t offset) {
    return ::pread(handle, into, size, static_cast<off_t>(offset));
}
#endif

}  // namespace

OpenedToRead open_to_read(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) {
        return {NO_HANDLE, SystemError::not_found, false, false};
    }
    const std::string path(name);
    Handle handle;
    do {
        handle = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | LARGE_FILE);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) return {NO_HANDLE, last_error(), errno == EISDIR, false};

    LargeStatus status{};
    if (large_status(handle, status) != 0) {
        const SystemError error = last_error();
        ::close(handle);
        return {NO_HANDLE, error, false, false};
    }
    if (S_ISDIR(status.st_mode)) {
        ::close(handle);
        return {NO_HANDLE, SystemError::access_denied, true, false};
    }
    const bool regular = S_ISREG(status.st_mode);
    return {handle, SystemError::none, false, regular,
            regular ? static_cast<std::uint64_t>(status.st_size) : 0};
}

CreatedToWrite create_to_write(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) {
        return {NO_HANDLE, SystemError::not_found, false};
    }
    const std::string path(name);
    Handle handle;
    do {
        handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC,
                        0666);  // the user's umask takes from these
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) return {NO_HANDLE, last_error(), errno == EISDIR};
    return {handle, SystemError::none, false};
}

Transfer read_bytes_at(Handle handle, std::uint64_t offset, void* into, std::size_t size) {
    for (;;) {
        const ssize_t got = large_read_at(handle, into, size, offset);
        if (got >= 0) return {got, SystemError::none};
        if (errno != EINTR) return {0, last_error()};
    }
}

void close_handle(Handle handle) {
    if (handle >= 0) ::close(handle);
}

unsigned processor_count() {
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online < 1 ? 1U : static_cast<unsigned>(online);
}

std::uint64_t monotonic_milliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000U +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000U;
}

void ignore_broken_pipe() {
    ::signal(SIGPIPE, SIG_IGN);
}

void ignore_file_size_limit() {
    ::signal(SIGXFSZ, SIG_IGN);
}

FileIdentity file_identity(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return {};
    const std::string path(name);
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return {};
    return {true, S_ISREG(status.st_mode), S_ISDIR(status.st_mode),
            static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

SystemError replace_file(std::string_view from, std::string_view to) {
    const std::string from_path(from);
    const std::string to_path(to);
    if (::rename(from_path.c_str(), to_path.c_str()) != 0) return last_error();
    return SystemError::none;
}

void remove_file(std::string_view name) {
    const std::string path(name);
    ::unlink(path.c_str());
}

std::uint64_t process_number() {
    return static_cast<std::uint64_t>(::getpid());
}

void exit_process(int status) {
    ::_exit(status);
}

}  // namespace linefit::platform
