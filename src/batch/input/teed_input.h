// TeedInput: an input that can be read only once, in order (standard input, a pipe), shared by
// two readers that go at the same pace. The dialogue's runtime may pull blocks from it as from
// any byte stream, for the classic figures; every block it pulls is also fed, as it comes, to
// the batch program's splitter and reader. Once that run has ended, drain() feeds the rest of
// the input to the splitter alone, through the source's block loop. Every block, pulled or
// drained, is read through the one InputSource and fed and counted by one LineFeed. Only the
// block in hand is held, so memory does not grow with the input, and each byte is read from
// the system once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "batch/input/input_reader.h"
#include "batch/input/input_source.h"
#include "batch/input/line_splitter.h"
#include "batch/input/read_progress.h"
#include "platform/byte_stream.h"

namespace linefit::batch {

class TeedInput final : public platform::ByteStream {
  public:
    // Every block read is counted in `progress`, when there is one, and shows it.
    TeedInput(const InputSource& source, LineSplitter& splitter, InputReader& reader,
              ReadProgress* progress = nullptr)
        : source_(source), reader_(reader), feed_(splitter, reader, progress, true) {}

    // A read from the input, fed to the splitter too (unless the reader has stopped). After
    // the end of the input, or a failed read, every read gives the same again without asking
    // the system.
    platform::Transfer read(void* into, std::size_t size) override;

    // The input is only read: a write is refused as invalid.
    platform::Transfer write(const void* from, std::size_t size) override;

    // Read in blocks, never a typed line at a time: the runtime takes a stream it was handed
    // as a sequential file.
    bool is_terminal() const override { return false; }
    void discard_rest_of_line() override {}

    // Reads the rest of the input into the splitter and finishes its last line; stops early
    // when the reader has stopped. Returns the reason of the first read that failed, whether
    // it failed here or under an earlier read().
    platform::SystemError drain();

  private:
    const InputSource& source_;
    InputReader& reader_;
    LineFeed<InputReader> feed_;
    std::uint64_t offset_ = 0;  // bytes read so far
    bool ended_ = false;
    platform::SystemError error_ = platform::SystemError::none;
};

}  // namespace linefit::batch
