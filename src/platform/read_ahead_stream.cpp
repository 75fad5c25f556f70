// ReadAheadStream: direct reads for a block's worth, then blocks read ahead.
#include "platform/read_ahead_stream.h"

#include <algorithm>
#include <cstring>

namespace linefit::platform {

void ReadAheadStream::attach(ByteStream& source, std::span<unsigned char> store) {
    source_ = &source;
    store_ = store;
    taken_directly_ = 0;
    start_ = 0;
    end_ = 0;
}

void ReadAheadStream::detach() {
    source_ = nullptr;
    store_ = {};
    taken_directly_ = 0;
    start_ = 0;
    end_ = 0;
}

Transfer ReadAheadStream::read(void* into, std::size_t size) {
    if (source_ == nullptr) return {0, SystemError::invalid};
    if (taken_directly_ < store_.size() || store_.empty()) {
        const Transfer got = source_->read(into, size);
        taken_directly_ += static_cast<std::size_t>(got.count);
        return got;
    }
    return read_from_blocks(static_cast<unsigned char*>(into), size);
}

Transfer ReadAheadStream::read_from_blocks(unsigned char* into, std::size_t size) {
    std::size_t handed = 0;
    while (handed < size) {
        if (start_ == end_) {
            const Transfer got = source_->read(store_.data(), store_.size());
            if (got.error != SystemError::none) {
                // The bytes before the failure are this read's; the next read asks the file
                // again where it failed, as a read of the file itself would.
                if (handed == 0) return {0, got.error};
                break;
            }
            if (got.count <= 0) break;  // the end of the file: the bytes there are, or none
            start_ = 0;
            end_ = std::min(static_cast<std::size_t>(got.count), store_.size());
        }
        const std::size_t take = std::min(size - handed, end_ - start_);
        std::memcpy(into + handed, store_.data() + start_, take);
        start_ += take;
        handed += take;
    }
    return {static_cast<std::ptrdiff_t>(handed), SystemError::none};
}

SystemError ReadAheadStream::give_back() {
    const std::size_t ahead = end_ - start_;
    if (ahead == 0) return SystemError::none;
    // The block is kept when the file refuses to move back: the reader still gets its bytes.
    if (const SystemError error = source_->move_back(ahead); error != SystemError::none) {
        return error;
    }
    start_ = 0;
    end_ = 0;
    return SystemError::none;
}

Transfer ReadAheadStream::write(const void* from, std::size_t size) {
    if (source_ == nullptr) return {0, SystemError::invalid};
    if (const SystemError error = give_back(); error != SystemError::none) return {0, error};
    return source_->write(from, size);
}

bool ReadAheadStream::is_terminal() const {
    return source_ != nullptr && source_->is_terminal();
}

void ReadAheadStream::discard_rest_of_line() {
    if (source_ != nullptr) source_->discard_rest_of_line();
}

SystemError ReadAheadStream::move_back(std::size_t count) {
    if (source_ == nullptr) return SystemError::invalid;
    if (const SystemError error = give_back(); error != SystemError::none) return error;
    return source_->move_back(count);
}

}  // namespace linefit::platform
