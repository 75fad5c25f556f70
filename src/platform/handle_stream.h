// HandleStream: a byte stream on one of the system's handles, a standard stream or a file that
// open_existing opened. It owns nothing: whoever opened the handle gives it back.
#pragma once

#include "platform/byte_stream.h"
#include "platform/system.h"

namespace linefit::platform {

class HandleStream final : public ByteStream {
  public:
    HandleStream() = default;
    explicit HandleStream(Handle handle) : handle_(handle) {}

    Transfer read(void* into, std::size_t size) override;
    Transfer write(const void* from, std::size_t size) override;
    bool is_terminal() const override;
    void discard_rest_of_line() override;
    SystemError move_back(std::size_t count) override;

    Handle handle() const { return handle_; }

  private:
    Handle handle_ = NO_HANDLE;
};

}  // namespace linefit::platform
