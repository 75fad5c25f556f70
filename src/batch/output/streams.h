// The batch program's two output streams, over the system seam: records go to standard output
// through a buffer, written out at the end of each input's records; messages go to standard
// error whole, one write each, so that they never mix with one another.
#pragma once

#include <functional>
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

class MessageStream {
  public:
    explicit MessageStream(platform::Handle handle = platform::STANDARD_ERROR) : handle_(handle) {}
    // Messages kept in `captured` instead of written (for tests).
    explicit MessageStream(std::string& captured) : captured_(&captured) {}

    // Writes the line and its LF.
    void say(std::string_view line);

    // Called before each message from now on (none: nothing), so that a line being rewritten
    // in place on the terminal can make way for it.
    void before_each(std::function<void()> make_way) { make_way_ = std::move(make_way); }

  private:
    std::function<void()> make_way_;
    platform::Handle handle_ = platform::NO_HANDLE;
    std::string* captured_ = nullptr;
};

// Writes all of text, as far as the system takes it; the reason when it refuses.
platform::SystemError write_all(platform::Handle handle, std::string_view text);

// The system's reason in a few words, for a message.
std::string_view reason_text(platform::SystemError error);

}  // namespace linefit::batch
