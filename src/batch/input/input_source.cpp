// Opening an input, its reads, and closing it.
#include "batch/input/input_source.h"

#include "batch/output/streams.h"

namespace linefit::batch {

InputSource::InputSource(std::string_view name, platform::Handle standard_input) {
    if (name == "-") {
        // The ownership and regular-file flags stay false, so even redirected standard input is
        // read in order and close() leaves it open.
        handle_ = standard_input;
        return;
    }
    const platform::OpenedToRead opened = platform::open_to_read(name);
    // handle_ keeps NO_HANDLE on this path, so is_open() stays false and the stored reason
    // explains why.
    if (opened.handle == platform::NO_HANDLE) {
        open_error_ = opened.error;
        open_failure_ = opened.is_directory ? std::string("is a directory")
                                            : std::string(reason_text(opened.error));
        return;
    }
    handle_ = opened.handle;
    owns_handle_ = true;
    is_regular_ = opened.is_regular;
    size_ = opened.size;
}

void InputSource::close() {
    // Clearing both members below makes a second call do nothing: the destructor calls this again
    // after an explicit close.
    if (owns_handle_) platform::close_handle(handle_);
    owns_handle_ = false;
    handle_ = platform::NO_HANDLE;
}

platform::Transfer InputSource::read_block(std::uint64_t offset, void* into,
                                           std::size_t size) const {
    if (is_regular_) return platform::read_bytes_at(handle_, offset, into, size);
    return platform::read_bytes(handle_, into, size);
}

platform::SystemError InputSource::ends_at_size() const {
    char past = 0;
    // A file opened at 100 bytes is probed at offset 100, its 101st byte; getting one there means
    // it grew.
    const platform::Transfer got = read_block(size_, &past, 1);
    if (got.error != platform::SystemError::none) return got.error;
    return got.count > 0 ? platform::SystemError::changed : platform::SystemError::none;
}

}  // namespace linefit::batch
