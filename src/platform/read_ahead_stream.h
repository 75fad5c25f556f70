// ReadAheadStream: a regular file taken from the system in large blocks and handed to its
// reader in the sizes the reader asks for, so that a long file costs a system call per block
// rather than one per small read.
//
// Nobody can tell it from the file: every read returns the bytes and the count that the same
// read of the file would have returned. A regular file hands out all that is asked for up to
// its end, so a block's short remainder is topped up from the next block, never handed out
// short; a failure of the system ends a read after the bytes before it, and the next read asks
// the file again, as a read of the file itself would; the end of the file is met where it
// lies, and a later read asks the file again. A write first gives back what was read ahead and
// not yet handed out (move_back), so that it lands where the reader stands.
//
// A short file costs nothing more: until the reader has taken as many bytes as one block
// holds, each read goes straight to the file and the store is not touched, so its memory is
// never written for a file no longer than a block.
#pragma once

#include <cstddef>
#include <span>

#include "platform/byte_stream.h"

namespace linefit::platform {

class ReadAheadStream final : public ByteStream {
  public:
    ReadAheadStream() = default;
    ReadAheadStream(const ReadAheadStream&) = delete;
    ReadAheadStream& operator=(const ReadAheadStream&) = delete;

    // Reads `source`, a regular file, from where it stands, keeping the blocks it reads ahead
    // in `store` (not empty), which the caller keeps until detach. Any earlier source is let
    // go of first.
    void attach(ByteStream& source, std::span<unsigned char> store);

    // Lets go of the source and the store; the source stands wherever its reads left it.
    void detach();

    bool attached() const { return source_ != nullptr; }

    Transfer read(void* into, std::size_t size) override;
    Transfer write(const void* from, std::size_t size) override;
    bool is_terminal() const override;
    void discard_rest_of_line() override;
    SystemError move_back(std::size_t count) override;

  private:
    // read once the reader has taken a block's worth: from the block, topped up from the file.
    Transfer read_from_blocks(unsigned char* into, std::size_t size);

    // Moves the source back over what was read ahead and not handed out, and empties the block.
    SystemError give_back();

    ByteStream* source_ = nullptr;
    std::span<unsigned char> store_;
    std::size_t taken_directly_ = 0;  // bytes handed out before reading ahead, up to a block
    std::size_t start_ = 0;           // the block's next byte to hand out
    std::size_t end_ = 0;             // the block's length
};

}  // namespace linefit::platform
