// Writing records.
#include "batch/output/streams.h"

namespace linefit::batch {

// Sends text through the handle piece by piece, since one write may take only part of it. When a
// later write fails, the bytes already taken stay written and the caller learns only the reason,
// not how many went out. An empty text makes no system call and gives none.
platform::SystemError write_all(platform::Handle handle, std::string_view text) {
    while (!text.empty()) {
        const platform::Transfer put = platform::write_bytes(handle, text.data(), text.size());
        if (put.error != platform::SystemError::none) return put.error;
        // A write that takes nothing yet reports no error would leave text unchanged and repeat
        // forever, so it ends as other.
        if (put.count <= 0) return platform::SystemError::other;
        text.remove_prefix(static_cast<std::size_t>(put.count));
    }
    return platform::SystemError::none;
}

bool RecordStream::flush() {
    // Once error_ is set nothing here resets it, so each later flush skips the write and gives
    // false.
    if (!failed() && !buffer_.empty()) error_ = write_all(handle_, buffer_);
    // Emptied after a failure too: the unwritten rest is dropped, not tried again, which would
    // repeat any part already taken.
    buffer_.clear();
    return !failed();
}

std::string_view reason_text(platform::SystemError error) {
    switch (error) {
        case platform::SystemError::none:
            return "no error";
        case platform::SystemError::not_found:
            return "no such file";
        case platform::SystemError::access_denied:
            return "permission denied";
        case platform::SystemError::no_more_handles:
            return "too many open files";
        case platform::SystemError::invalid:
            return "invalid";
        case platform::SystemError::device_full:
            return "no space left on the device";
        case platform::SystemError::would_block:
            return "would block";
        case platform::SystemError::bad_handle:
            return "not open (bad file descriptor)";
        case platform::SystemError::broken_pipe:
            return "the reader has gone away (broken pipe)";
        case platform::SystemError::is_directory:
            return "is a directory";
        case platform::SystemError::changed:
            return "changed while it was read";
        case platform::SystemError::other:
            break;
    }
    // Kept outside the switch so that a value matching no case also gets a text.
    return "input/output error";
}

}  // namespace linefit::batch
