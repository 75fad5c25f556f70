// Byte streams in memory, for tests of the runtime on every system: a source of given bytes
// (handed out in pieces of at most a chosen size, as a pipe may hand them), a terminal that
// hands out one typed line per read, and a sink that keeps every write apart. One class does
// all three, so that a terminal can be standard input and standard output at once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/byte_stream.h"

namespace linefit::test {

// On a terminal, this byte at the start of a typed line is the end-of-input key; after some
// characters it ends the line there, without a line end, as a terminal in line mode does.
inline constexpr char END_OF_INPUT_KEY = '\x04';

class MemoryStream final : public platform::ByteStream {
  public:
    MemoryStream() = default;
    explicit MemoryStream(std::string input) : input_(std::move(input)) {}

    // As the user's terminal: each read hands out one typed line, its LF included, or the
    // first bytes of a longer line as the buffer takes them.
    MemoryStream& as_terminal() {
        terminal_ = true;
        return *this;
    }
    // Each read hands out at most `bytes` bytes, as a pipe fed in small writes does.
    MemoryStream& in_pieces(std::size_t bytes) {
        piece_ = bytes;
        return *this;
    }
    // Every read fails, as on a stream opened only for writing.
    MemoryStream& refusing_reads() {
        refuse_reads_ = true;
        return *this;
    }
    // Reads fail from the given offset on, as a file's do at a bad sector: a read that
    // reaches it hands out the bytes before it, and every read there fails.
    MemoryStream& failing_at(std::size_t offset) {
        fail_at_ = offset;
        return *this;
    }
    // Every write fails with the reason given (device_full: a full device).
    MemoryStream& refusing_writes(platform::SystemError why) {
        refuse_writes_ = why;
        return *this;
    }

    // More input, typed at the terminal or fed into the pipe.
    void type(std::string_view more) { input_ += more; }

    platform::Transfer read(void* into, std::size_t size) override {
        ++reads_;
        if (refuse_reads_) return {0, platform::SystemError::other};
        char* const out = static_cast<char*>(into);
        std::size_t count = 0;
        if (!terminal_) {
            if (position_ >= fail_at_) return {0, platform::SystemError::other};
            count = std::min({size, piece_, input_.size() - position_, fail_at_ - position_});
            std::memcpy(out, input_.data() + position_, count);
            position_ += count;
            return {static_cast<std::ptrdiff_t>(count), platform::SystemError::none};
        }
        while (count < size && position_ < input_.size()) {
            const char c = input_[position_++];
            if (c == END_OF_INPUT_KEY) break;
            out[count++] = c;
            if (c == '\n') break;
        }
        return {static_cast<std::ptrdiff_t>(count), platform::SystemError::none};
    }

    platform::Transfer write(const void* from, std::size_t size) override {
        if (refuse_writes_ != platform::SystemError::none) return {0, refuse_writes_};
        writes_.emplace_back(static_cast<const char*>(from), size);
        return {static_cast<std::ptrdiff_t>(size), platform::SystemError::none};
    }

    bool is_terminal() const override { return terminal_; }

    // As a file does: back over bytes read (not on a terminal, nor before the start).
    platform::SystemError move_back(std::size_t count) override {
        if (terminal_ || count > position_) return platform::SystemError::invalid;
        position_ -= count;
        return platform::SystemError::none;
    }

    void discard_rest_of_line() override {
        if (!terminal_) return;
        while (position_ < input_.size()) {
            const char c = input_[position_++];
            if (c == '\n' || c == END_OF_INPUT_KEY) return;
        }
    }

    // Everything written so far, in one string.
    std::string written() const {
        std::string all;
        for (const std::string& piece : writes_)
            all += piece;
        return all;
    }
    // The writes made since the last take, one string each.
    std::vector<std::string> take_writes() {
        std::vector<std::string> taken(writes_.begin() + static_cast<std::ptrdiff_t>(taken_),
                                       writes_.end());
        taken_ = writes_.size();
        return taken;
    }
    // The bytes written since the last take.
    std::string take() {
        std::string bytes;
        for (const std::string& piece : take_writes())
            bytes += piece;
        return bytes;
    }

    int reads() const { return reads_; }
    std::string_view unread() const { return std::string_view(input_).substr(position_); }

  private:
    std::string input_;
    std::size_t position_ = 0;
    bool terminal_ = false;
    std::size_t piece_ = std::numeric_limits<std::size_t>::max();
    std::size_t fail_at_ = std::numeric_limits<std::size_t>::max();
    bool refuse_reads_ = false;
    platform::SystemError refuse_writes_ = platform::SystemError::none;
    std::vector<std::string> writes_;
    std::size_t taken_ = 0;
    int reads_ = 0;
};

}  // namespace linefit::test
