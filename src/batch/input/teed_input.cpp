// One input read once by two readers.
#include "batch/input/teed_input.h"

#include <string_view>

namespace linefit::batch {

platform::Transfer TeedInput::read(void* into, std::size_t size) {
    if (ended_ || error_ != platform::SystemError::none) return {0, error_};
    const platform::Transfer got = source_.read_block(offset_, into, size);
    if (got.error != platform::SystemError::none) {
        error_ = got.error;
        return got;
    }
    if (got.count == 0) {
        ended_ = true;
        return got;
    }
    // After pulled blocks of 4096 and 100 bytes this is 4196, where drain() resumes, so no byte is
    // fed twice.
    offset_ += static_cast<std::uint64_t>(got.count);
    feed_.take(
        std::string_view(static_cast<const char*>(into), static_cast<std::size_t>(got.count)));
    return got;
}

platform::Transfer TeedInput::write(const void*, std::size_t) {
    return {0, platform::SystemError::invalid};
}

platform::SystemError TeedInput::drain() {
    // A stopped reader outranks a failed read: fit_input gets no read error here and reports the
    // reader's own failure instead.
    if (reader_.stopped()) return platform::SystemError::none;
    if (error_ != platform::SystemError::none) return error_;
    if (!ended_) {
        error_ = source_.each_block({offset_, UINT64_MAX}, [this](std::string_view block) {
            offset_ += block.size();
            return feed_.take(block);
        });
        if (error_ != platform::SystemError::none) return error_;
        // The loop can also end without an error because the reader stopped, which does not show
        // that the input ran out.
        if (!reader_.stopped()) ended_ = true;
    }
    // Needed even when read() already met the end, since read() itself never finishes the last
    // line.
    feed_.finish();
    return platform::SystemError::none;
}

}  // namespace linefit::batch
