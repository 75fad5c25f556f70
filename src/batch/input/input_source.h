// InputSource: the one way an input's bytes come in. An input is given by name, or as "-" for
// standard input; the source opens it (or says why it could not), knows whether it is a
// regular file, which can be read at any offset and has a size, or a stream read in order
// (standard input, a pipe, a device), and closes it. Every read of the input goes through
// read_block(), and every loop over its blocks through each_block(): blocks of BLOCK_SIZE, so
// memory follows one block and the longest line, and each byte is read from the system once
// by each loop. A regular file is read with positioned reads, so that threads reading parts of
// it share the one handle.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "batch/input/line_splitter.h"
#include "batch/input/read_progress.h"
#include "platform/system.h"

namespace linefit::batch {

// An input is read in blocks of this size: memory follows it and the longest line.
inline constexpr std::size_t BLOCK_SIZE = std::size_t{1} << 16;

// The bytes from `begin` up to `end` of a regular file (an end past the file's end reads to
// its end); a stream is read in order from where it stands to its end, whatever the range.
struct ByteRange {
    std::uint64_t begin = 0;
    std::uint64_t end = UINT64_MAX;
};

// A line sink (line_splitter.h) that may stop the reading (a reader ended by a failure) and
// counts the points it has taken, for the progress.
template <typename Sink>
concept CountingSink = requires(const Sink& sink) {
    { sink.stopped() } -> std::convertible_to<bool>;
    { sink.points() } -> std::convertible_to<std::uint64_t>;
};

// Feeds blocks through a splitter into a line sink, and counts each block in the progress,
// when there is one; the feed that `shows` it also shows it. A sink that is not a
// CountingSink never stops and counts no points.
template <typename Sink>
class LineFeed {
  public:
    LineFeed(LineSplitter& splitter, Sink& sink, ReadProgress* progress = nullptr,
             bool shows = false)
        : splitter_(splitter), sink_(sink), progress_(progress), shows_(shows) {
        if constexpr (CountingSink<Sink>) points_counted_ = sink.points();
    }

    // Feeds the block to the splitter, unless the sink has stopped, and counts it. False once
    // the sink has stopped: nothing more need be read.
    bool take(std::string_view block) {
        if (!stopped()) splitter_.feed(block, sink_);
        if (progress_ != nullptr) {
            std::uint64_t points = 0;
            if constexpr (CountingSink<Sink>) {
                points = sink_.points() - points_counted_;
                points_counted_ = sink_.points();
            }
            progress_->add(block.size(), points);
            if (shows_) progress_->show();
        }
        return !stopped();
    }

    // The end of the input: the last line, unless the sink has stopped.
    void finish() {
        if (!stopped()) splitter_.finish(sink_);
    }

    bool stopped() const {
        if constexpr (CountingSink<Sink>) return sink_.stopped();
        return false;
    }

  private:
    LineSplitter& splitter_;
    Sink& sink_;
    ReadProgress* progress_;
    bool shows_;
    std::uint64_t points_counted_ = 0;
};

class InputSource {
  public:
    // Opens the input by name; "-" is `standard_input`, which is never closed here and is
    // read as a stream in order.
    explicit InputSource(std::string_view name,
                         platform::Handle standard_input = platform::STANDARD_INPUT);
    ~InputSource() { close(); }
    InputSource(const InputSource&) = delete;
    InputSource& operator=(const InputSource&) = delete;

    bool is_open() const { return handle_ != platform::NO_HANDLE; }
    // Why the input could not be opened, as a record says it ("is a directory" for a folder),
    // and the system's reason.
    const std::string& open_failure() const { return open_failure_; }
    platform::SystemError open_error() const { return open_error_; }

    bool is_regular() const { return is_regular_; }
    std::uint64_t size() const { return size_; }  // a regular file's, when it was opened
    // For the dialogue's runtime, which reads a regular file through a stream of its own.
    platform::Handle handle() const { return handle_; }

    // Gives the handle back (standard input stays open); nothing is read after.
    void close();

    // One read: up to `size` bytes from `offset` of a regular file, or the next bytes of a
    // stream (the offset is then not used). Count 0 with no error is the end of the input.
    platform::Transfer read_block(std::uint64_t offset, void* into, std::size_t size) const;

    // The block loop: the range's bytes, a block at a time, each handed to
    // `take(std::string_view) -> bool` until it returns false or the input ends. Returns the
    // reason of a read that failed (the blocks before it were taken). A regular file is read
    // up to the size it had when it was opened: one that ends before it, or, for a range that
    // reaches that size, goes on past it, has changed while it was read (changed). A regular
    // file whose size the system gives as 0 (some of the system's own) is read to its end.
    template <typename Take>
    platform::SystemError each_block(ByteRange range, Take&& take) const {
        const auto block = std::make_unique<char[]>(BLOCK_SIZE);
        if (!is_regular_) range = {};  // a stream goes on from where it stands, to its end
        const bool sized = is_regular_ && size_ != 0;
        const std::uint64_t end = sized ? std::min(range.end, size_) : range.end;
        for (std::uint64_t at = range.begin; at < end;) {
            const auto wanted =
                static_cast<std::size_t>(std::min<std::uint64_t>(BLOCK_SIZE, end - at));
            const platform::Transfer got = read_block(at, block.get(), wanted);
            if (got.error != platform::SystemError::none) return got.error;
            if (got.count <= 0) {
                return sized ? platform::SystemError::changed : platform::SystemError::none;
            }
            const auto count = static_cast<std::size_t>(got.count);
            at += count;
            if (!take(std::string_view(block.get(), count))) return platform::SystemError::none;
        }
        return sized && range.end >= size_ ? ends_at_size() : platform::SystemError::none;
    }

    // The range's lines through the splitter into the sink (a range of a file split at line
    // ends starts at a line start, its lines counted from there: a splitter made with
    // at_input_start false for all but the first), and the splitter's last line finished; the
    // reading stops early when a CountingSink stops. Each block is counted in `progress`,
    // when there is one, and shown there when this reading `shows` it.
    template <typename Sink>
    platform::SystemError read_lines(LineSplitter& splitter, Sink& sink, ByteRange range = {},
                                     ReadProgress* progress = nullptr, bool shows = false) const {
        LineFeed<Sink> feed(splitter, sink, progress, shows);
        const platform::SystemError error =
            each_block(range, [&feed](std::string_view block) { return feed.take(block); });
        if (error == platform::SystemError::none) feed.finish();
        return error;
    }

  private:
    // Whether a regular file still ends at the size it had when it was opened: changed when
    // there is a byte past it.
    platform::SystemError ends_at_size() const;

    platform::Handle handle_ = platform::NO_HANDLE;
    bool owns_handle_ = false;
    bool is_regular_ = false;
    std::uint64_t size_ = 0;
    std::string open_failure_;
    platform::SystemError open_error_ = platform::SystemError::none;
};

}  // namespace linefit::batch
