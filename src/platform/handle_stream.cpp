// HandleStream: each call is the system seam's own.
#include "platform/handle_stream.h"

namespace linefit::platform {

Transfer HandleStream::read(void* into, std::size_t size) {
    return read_bytes(handle_, into, size);
}

Transfer HandleStream::write(const void* from, std::size_t size) {
    return write_bytes(handle_, from, size);
}

// The platform:: qualifier is needed here and in discard_rest_of_line: the member's name hides the
// free function, so an unqualified call would not compile.
bool HandleStream::is_terminal() const {
    return platform::is_terminal(handle_);
}

void HandleStream::discard_rest_of_line() {
    platform::discard_rest_of_line(handle_);
}

// Replaces the base class's constant refusal; the handle's own answer is returned unchanged.
SystemError HandleStream::move_back(std::size_t count) {
    return move_position_back(handle_, count);
}

}  // namespace linefit::platform
