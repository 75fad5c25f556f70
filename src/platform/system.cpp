// POSIX implementation of the system seam.
#include "platform/system.h"

#include <cerrno>
#include <unistd.h>

namespace linefit::platform {

namespace {

// Takes errno as an argument, so the caller must pass it before another call can overwrite it.
// EINTR never arrives here from the loops below, which retry on it.
SystemError system_error_from_errno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return SystemError::not_found;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
            return SystemError::access_denied;
        case EMFILE:
        case ENFILE:
            return SystemError::no_more_handles;
        case EINVAL:
            return SystemError::invalid;
        case ENOSPC:
        case EDQUOT:
            return SystemError::device_full;
        case EAGAIN:
        case ENXIO:
            return SystemError::would_block;
        // Codes not listed, such as EBADF and EPIPE, all become other, so callers cannot tell them
        // apart.
        default:
            return SystemError::other;
    }
}

}  // namespace

Transfer read_bytes(Handle handle, void* into, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(handle, into, size);
        // A count of 0 for a nonzero size is the end of input, reported without an error.
        if (got >= 0) return {got, SystemError::none};
        if (errno != EINTR) return {0, system_error_from_errno(errno)};
    }
}

Transfer write_bytes(Handle handle, const void* from, std::size_t size) {
    for (;;) {
        const ssize_t put = ::write(handle, from, size);
        if (put >= 0) return {put, SystemError::none};
        // EINTR means that nothing was written, so repeating the whole call duplicates no bytes.
        // After a partial write, say 60 of 100 bytes, the call above returns {60, none}.
        if (errno != EINTR) return {0, system_error_from_errno(errno)};
    }
}

// isatty gives 0 for a bad descriptor too, so that reads as false.
bool is_terminal(Handle handle) { return ::isatty(handle) == 1; }

void exit_process(int status) { ::_exit(status); }

}  // namespace linefit::platform
