// One input read once by two readers.
#include "batch/input/teed_input.h"

#include <memory>
#include <string_view>

namespace linefit::batch {

platform::Transfer TeedInput::read(void* into, std::size_t size) {
    if (ended_ || error_ != platform::SystemError::none) return {0, error_};
    const platform::Transfer got = platform::read_bytes(handle_, into, size);
    if (got.error != platform::SystemError::none) {
        error_ = got.error;
        return got;
    }
    if (got.count == 0) {
        ended_ = true;
        return got;
    }
    if (!reader_.stopped()) {
        splitter_.feed(
            std::string_view(static_cast<const char*>(into), static_cast<std::size_t>(got.count)),
            reader_);
    }
    if (progress_ != nullptr) {
        progress_->add(static_cast<std::uint64_t>(got.count), reader_.points() - points_counted_);
        points_counted_ = reader_.points();
        progress_->show();
    }
    return got;
}

platform::Transfer TeedInput::write(const void*, std::size_t) {
    return {0, platform::SystemError::invalid};
}

platform::SystemError TeedInput::drain() {
    const auto block = std::make_unique<char[]>(BLOCK_SIZE);
    while (!reader_.stopped()) {
        const platform::Transfer got = read(block.get(), BLOCK_SIZE);
        if (got.error != platform::SystemError::none) return got.error;
        if (got.count == 0) {
            splitter_.finish(reader_);
            break;
        }
    }
    return platform::SystemError::none;
}

}  // namespace linefit::batch
