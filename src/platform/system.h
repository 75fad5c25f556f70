// The seam to the operating system: every system call the program makes goes through the
// small functions here, so that the rest reads as the program's own logic and a port to
// another system touches this folder alone. Each call reports the system's reason when it
// falls short instead of hiding it. The runtime reaches handles only as byte streams
// (handle_stream.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/byte_stream.h"
#include "platform/device_table.h"

namespace linefit::platform {

// A descriptor of the C runtime: on POSIX systems the system's own, on Windows the C
// runtime's number for a system handle, used here only to find that handle again.
using Handle = int;
inline constexpr Handle NO_HANDLE = -1;
inline constexpr Handle STANDARD_INPUT = 0;
inline constexpr Handle STANDARD_OUTPUT = 1;
inline constexpr Handle STANDARD_ERROR = 2;

// Reads up to size bytes; retries calls interrupted by a signal.
Transfer read_bytes(Handle handle, void* into, std::size_t size);

// One direct write of size bytes; a partial write is reported as such, not completed.
Transfer write_bytes(Handle handle, const void* from, std::size_t size);

// True when the handle is the user's terminal (on Windows: the console itself), whose input
// arrives a typed line at a time.
bool is_terminal(Handle handle);

// After a read from a terminal that filled its buffer before the typed line's end: reads the
// rest of that line, up to and including its LF, and drops it, so that no later read and no
// program run after this one takes it for a line of its own. Never waits: it stops when
// nothing more of the line is waiting (the line ended just at the buffer's end, by the
// end-of-input key), at the end of the input and on a failed read.
void discard_rest_of_line(Handle handle);

// The meaning of a device name on this system: its column of the device table.
const DeviceOnSystem& device_here(const DeviceName& device);

// The longest name the program asks the system to open: a unit keeps no more of a name than
// this, and the system is handed it with a terminating NUL.
inline constexpr std::size_t LONGEST_NAME = 81;
inline constexpr std::size_t PATH_CAPACITY = LONGEST_NAME + 1;

enum class OpenMode : std::uint8_t { read_write, read, write };

struct Opened {
    Handle handle = NO_HANDLE;
    SystemError error = SystemError::none;
    bool is_fifo = false;     // a named pipe: its end of input is seen only when opened to read
    bool is_regular = false;  // a regular file: a read returns all it asks for up to the end
};

// Opens an existing file by name in one mode, creating and truncating nothing, and never
// waiting: a named pipe with no writer, or a serial line with no carrier, opens at once, and
// then the handle blocks as usual. A name longer than LONGEST_NAME, and one holding a NUL byte,
// which the system would cut short, is not found; a directory is refused as access denied. Where
// the system makes devices of names of its own beyond the program's table (Windows: COM2, LPT5,
// CONIN$ and the like, in any folder), such a name is not found: the device is never used.
Opened open_existing(std::string_view name, OpenMode mode);

// Moves the position of a handle open_existing opened back by count bytes, so that they are
// read again and a write lands where they begin. Refused (invalid) where the system keeps no
// position for the handle, as for a pipe.
SystemError move_position_back(Handle handle, std::size_t count);

// Gives back a handle that open_existing returned.
void close_handle(Handle handle);

struct OpenedToRead {
    Handle handle = NO_HANDLE;
    SystemError error = SystemError::none;
    bool is_directory = false;  // the name is a folder (and error is access_denied)
    bool is_regular = false;    // a regular file, which can be read at any offset
    std::uint64_t size = 0;     // a regular file's size in bytes when it was opened
};

// Opens an existing file to read it, by a name of any length, as a program that reads files
// does: nothing is created, and a named pipe is waited for like any reader waits for it. A
// folder is refused; a name holding a NUL byte is not found. On Windows a device (CON, COM1
// and the like, NUL too) is not found: nothing is read from a device by its name.
OpenedToRead open_to_read(std::string_view name);

// Creates a file to write it, by a name of any length, as a program that writes an output file
// does: a file of that name is emptied first, and the system's usual permissions for a new file
// apply. A folder is refused (is_directory); a name holding a NUL byte is not found. On Windows
// a device (CON, NUL and the like) is not found: nothing is written to a device by its name.
struct CreatedToWrite {
    Handle handle = NO_HANDLE;
    SystemError error = SystemError::none;
    bool is_directory = false;  // the name is a folder (and error is access_denied)
};
CreatedToWrite create_to_write(std::string_view name);

// Which file a name stands for, the same for every name of it (links, other spellings), and
// its kind; found is false when the name stands for none the system can tell.
struct FileIdentity {
    bool found = false;
    bool is_regular = false;
    bool is_directory = false;
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
FileIdentity file_identity(std::string_view name);

// Gives the file named `from` the name `to` in one step, in place of any file of that name:
// a reader of `to` sees the old file or the new one whole, never a part.
SystemError replace_file(std::string_view from, std::string_view to);

// Removes the file of that name, if it can.
void remove_file(std::string_view name);

// This process's number, to make a name that no other run of the program uses at once.
std::uint64_t process_number();

// Reads up to size bytes from the given offset of a file (regular files only); retries calls
// interrupted by a signal. Several readers may read one handle this way at once.
Transfer read_bytes_at(Handle handle, std::uint64_t offset, void* into, std::size_t size);

// How many processors the system has online (at least 1).
unsigned processor_count();

// Whole monotonic milliseconds since some fixed moment of this run.
std::uint64_t monotonic_milliseconds();

// A write to a pipe whose reader has gone away fails with an error instead of ending the
// process, so such a write is one more ignored shortfall.
void ignore_broken_pipe();

// A write past the process's file size limit fails with an error instead of ending the
// process (nothing to do on Windows, which has no such limit).
void ignore_file_size_limit();

// Ends the process with the status, at once: nothing of the C++ runtime runs after it. Only a
// program's main calls it; a run below it ends by returning its status.
[[noreturn]] void exit_process(int status);

}  // namespace linefit::platform
