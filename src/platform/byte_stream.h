// ByteStream: the one seam through which the runtime reads and writes bytes. Standard input,
// standard output, standard error and every file a unit reads are byte streams; the system's
// are handle_stream.h's, and a caller (a test, another program) may hand the runtime streams of
// its own. A call moves a whole block or record at a time, never a single character, so the
// seam costs one indirect call per block read or record written.
#pragma once

#include <cstddef>
#include <cstdint>

namespace linefit::platform {

// Why a call fell short, in the program's own terms.
enum class SystemError : std::uint8_t {
    none,
    not_found,        // no such file, a folder on the path is missing, or a loop of links
    access_denied,    // permission refused, a read-only file system, a busy program file,
                      // or the name is a directory
    no_more_handles,  // the process or the system is out of descriptors
    invalid,          // the call was refused as invalid
    device_full,      // no space left on the device (or the user's quota is used up)
    would_block,      // the call would have had to wait
    bad_handle,       // the handle is not open (a standard stream the caller closed)
    broken_pipe,      // a write to a pipe whose reader has gone away
    is_directory,     // a read from a handle that is a folder
    changed,          // a regular file ended before, or went on past, the size it had when
                      // it was opened: it changed while it was read (found by the reader)
    other,
};

struct Transfer {
    std::ptrdiff_t count = 0;  // bytes moved; 0 with error none means end of input
    SystemError error = SystemError::none;
};

class ByteStream {
  public:
    // Reads up to size bytes into `into`. A terminal delivers one typed line per read (its
    // line end included, or the first size bytes of a longer line); count 0 with no error is
    // the end of the input.
    virtual Transfer read(void* into, std::size_t size) = 0;

    // One write of size bytes; a partial write is reported as such, not completed.
    virtual Transfer write(const void* from, std::size_t size) = 0;

    // True when the stream is the user's terminal, whose input arrives a typed line at a time.
    virtual bool is_terminal() const = 0;

    // After a read from a terminal that filled its buffer before the typed line's end: reads
    // the rest of that line, up to and including its LF, and drops it, so that no later read
    // and no program run after this one takes it for a line of its own. Never waits. Nothing
    // to do on a stream that is not a terminal.
    virtual void discard_rest_of_line() = 0;

    // Moves the position back over the last `count` bytes read, so that the next read hands
    // them out again and the next write lands where they begin. Only a stream with a position
    // does it (a regular file); any other refuses with invalid and stays where it is.
    virtual SystemError move_back(std::size_t count) {
        (void)count;
        return SystemError::invalid;
    }

  protected:
    ByteStream() = default;
    ByteStream(const ByteStream&) = default;
    ByteStream& operator=(const ByteStream&) = default;
    ~ByteStream() = default;  // a stream is owned, and destroyed, as what it is
};

// A stream with nothing behind it: its input is at an end at once, and what is written to it
// is taken whole and dropped. For a run whose caller wants none of its output.
class NullStream final : public ByteStream {
  public:
    Transfer read(void*, std::size_t) override { return {}; }
    Transfer write(const void*, std::size_t size) override {
        return {static_cast<std::ptrdiff_t>(size), SystemError::none};
    }
    bool is_terminal() const override { return false; }
    void discard_rest_of_line() override {}
};

}  // namespace linefit::platform
