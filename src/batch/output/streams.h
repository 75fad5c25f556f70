// The batch program's records on standard output, over the system seam: through a buffer,
// written out at the end of each input's records (messages: diagnostics.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/system.h"

namespace linefit::batch {

class RecordStream {
  public:
    explicit RecordStream(platform::Handle handle = platform::STANDARD_OUTPUT) : handle_(handle) {}

    void put(std::string_view text) { buffer_.append(text); }

    // Writes out what is buffered. False when the system refused a write: then nothing more
    // is written, and error() says why.
    bool flush();

    bool failed() const { return error_ != platform::SystemError::none; }
    platform::SystemError error() const { return error_; }

  private:
    platform::Handle handle_;
    std::string buffer_;
    platform::SystemError error_ = platform::SystemError::none;
};

// Writes all of text, as far as the system takes it; the reason when it refuses.
platform::SystemError write_all(platform::Handle handle, std::string_view text);

// The system's reason in a few words, for a message.
std::string_view reason_text(platform::SystemError error);

}  // namespace linefit::batch
