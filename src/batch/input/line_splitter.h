// LineSplitter: the lines of an input that arrives in blocks, of any size and cut anywhere.
// Each line goes to a sink with its number, counted from 1 at the first byte fed (so a reader
// given a byte range of a file that starts at a line start counts relative to the range).
// A line ends at LF, and a CR just before that LF belongs to the line end; the last line
// needs no line end. A UTF-8 byte-order mark is dropped from the start of the input. Memory
// follows the longest line, never the input: a line that runs past the longest length is not
// kept but reported as overlong when it ends.
//
// The sink has two members:
//   void line(std::string_view text, std::uint64_t number);  // without its line end
//   void overlong(std::uint64_t number);
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace linefit::batch {

// 64 MiB: far beyond any line of numbers, small enough to hold.
inline constexpr std::size_t LONGEST_LINE = std::size_t{1} << 26;

class LineSplitter {
  public:
    // at_input_start: the first byte fed is the start of the input, where a byte-order mark
    // may stand (false for a byte range further into a file).
    explicit LineSplitter(std::size_t longest_line = LONGEST_LINE, bool at_input_start = true)
        : longest_line_(longest_line), mark_possible_(at_input_start) {}

    // Hands every line that the block completes to the sink; keeps the start of a line that
    // it leaves open.
    template <typename Sink>
    void feed(std::string_view block, Sink& sink) {
        const char* at = block.data();
        const char* const end = at + block.size();
        if (!partial_.empty() || dropping_) {
            const char* line_end = find_line_end(at, end);
            if (line_end == nullptr) {
                keep(at, end);
                return;
            }
            keep(at, line_end);
            deliver(partial_, sink);
            partial_.clear();
            at = line_end + 1;
        }
        for (;;) {
            const char* line_end = find_line_end(at, end);
            if (line_end == nullptr) break;
            deliver(std::string_view(at, static_cast<std::size_t>(line_end - at)), sink);
            at = line_end + 1;
        }
        keep(at, end);
    }

    // The end of the input: a last line without a line end goes to the sink.
    template <typename Sink>
    void finish(Sink& sink) {
        if (!partial_.empty() || dropping_) deliver(partial_, sink);
        partial_.clear();
    }

    std::uint64_t lines() const { return lines_; }

  private:
    static const char* find_line_end(const char* at, const char* end) {
        return static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    }

    // Keeps bytes of an open line, unless the line has grown past the longest length: then
    // it is dropped, and its memory given back.
    void keep(const char* from, const char* to) {
        if (dropping_ || from == to) return;
        const auto count = static_cast<std::size_t>(to - from);
        if (partial_.size() + count > longest_line_) {
            dropping_ = true;
            std::string().swap(partial_);
            return;
        }
        partial_.append(from, count);
    }

    template <typename Sink>
    void deliver(std::string_view text, Sink& sink) {
        ++lines_;
        const bool overlong = dropping_ || text.size() > longest_line_;
        dropping_ = false;
        if (lines_ == 1 && mark_possible_ && text.starts_with(BYTE_ORDER_MARK)) {
            text.remove_prefix(BYTE_ORDER_MARK.size());
        }
        if (overlong) {
            sink.overlong(lines_);
            return;
        }
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        sink.line(text, lines_);
    }

    static constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

    std::size_t longest_line_;
    bool mark_possible_;
    bool dropping_ = false;  // the open line passed the longest length
    std::string partial_;    // the open line's bytes so far
    std::uint64_t lines_ = 0;
};

}  // namespace linefit::batch
