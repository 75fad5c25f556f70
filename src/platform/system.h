// The seam to the operating system: every system call the program makes goes through the
// small functions here, so that the rest reads as the program's own logic and a port to
// another system touches this folder alone. Each call reports the system's reason when it
// falls short instead of hiding it.
#pragma once

#include <cstddef>

namespace linefit::platform {

using Handle = int;
inline constexpr Handle NO_HANDLE = -1;
inline constexpr Handle STANDARD_INPUT = 0;
inline constexpr Handle STANDARD_OUTPUT = 1;
inline constexpr Handle STANDARD_ERROR = 2;

// Why a call fell short, in the program's own terms.
enum class SystemError {
    none,
    not_found,        // no such file, or a folder on the path is missing
    access_denied,    // permission refused, or the name is a directory
    no_more_handles,  // the process or the system is out of descriptors
    invalid,          // the call was refused as invalid
    device_full,      // no space left on the device
    would_block,      // the call would have had to wait (non-blocking open of a FIFO, say)
    other,
};

struct Transfer {
    std::ptrdiff_t count = 0;  // bytes moved; 0 with error none means end of input
    SystemError error = SystemError::none;
};

// Reads up to size bytes; retries calls interrupted by a signal.
Transfer read_bytes(Handle handle, void* into, std::size_t size);

// One direct write of size bytes; a partial write is reported as such, not completed.
Transfer write_bytes(Handle handle, const void* from, std::size_t size);

bool is_terminal(Handle handle);

[[noreturn]] void exit_process(int status);

}  // namespace linefit::platform
