// LineSplitter: the records of an input that arrives in blocks, of any size and cut anywhere.
// Each record goes to a sink with the number of the line it starts on, counted from 1 at the
// first byte fed (so a reader given a byte range of a file that starts at a line start counts
// relative to the range). A record is a line: it ends at LF, and a CR just before that LF
// belongs to the line end; the last line needs no line end. With QuotedFields::span_lines, a
// data file's records (RFC 4180), an LF inside a quoted field does not end the record: a
// double quote at a field's start (the record's start, or after a blank, tab, comma or
// semicolon, outside a comment) opens a quoted field, "" inside it stands for one quote, and
// the next lone quote closes it. Whatever the separator of the input turns out to be, these
// are the places where a field may start, so the records do not wait for it. A UTF-8
// byte-order mark is dropped from the start of the input. Memory follows the longest record,
// never the input: a record that runs past the longest length is not kept but reported as
// overlong when it ends.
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

#include "batch/input/line_dialect.h"

namespace linefit::batch {

// 64 MiB: far beyond any line of numbers, small enough to hold.
inline constexpr std::size_t LONGEST_LINE = std::size_t{1} << 26;

// Whether a quoted field may hold line ends (data files) or a line is a record (records of
// sums, whose JSON strings are no fields).
enum class QuotedFields : std::uint8_t { within_line, span_lines };

class LineSplitter {
  public:
    // at_input_start: the first byte fed is the start of the input, where a byte-order mark
    // may stand (false for a byte range further into a file).
    explicit LineSplitter(std::size_t longest_line = LONGEST_LINE, bool at_input_start = true,
                          QuotedFields quoted = QuotedFields::within_line)
        : longest_line_(longest_line),
          mark_possible_(at_input_start),
          spans_(quoted == QuotedFields::span_lines) {}

    // Hands every record that the block completes to the sink; keeps the start of a record
    // that it leaves open.
    template <typename Sink>
    void feed(std::string_view block, Sink& sink) {
        const char* at = block.data();
        const char* const end = at + block.size();
        while (at != end) {
            // Step 1: a record left open by an earlier block goes on.
            if (open()) {
                const char* record_end = find_record_end(at, end);
                if (record_end == nullptr) {
                    keep(at, end);
                    return;
                }
                keep(at, record_end);
                deliver(partial_, sink);
                release();
                at = record_end + 1;
                continue;
            }
            // Step 2: a record that starts here; most are one line without a quote.
            const char* line_end = find_line_end(at, end);
            if (spans_) {
                const char* stop = line_end == nullptr ? end : line_end;
                const auto length = static_cast<std::size_t>(stop - at);
                // The quotes' state is followed to the record's end, or the block's.
                if (line_end == nullptr || std::memchr(at, LineDialect::QUOTE, length) != nullptr)
                    line_end = find_record_end(at, end);
            }
            if (line_end == nullptr) {
                keep(at, end);
                return;
            }
            deliver(std::string_view(at, static_cast<std::size_t>(line_end - at)), sink);
            at = line_end + 1;
        }
    }

    // The end of the input: a last record without a line end goes to the sink.
    template <typename Sink>
    void finish(Sink& sink) {
        if (open()) deliver(partial_, sink);
        release();
    }

    // The lines ended so far (each LF, also those inside a record).
    std::uint64_t lines() const { return lines_; }
    // Whether a record is open: its start is held (or dropped as overlong) until it ends.
    bool open() const { return !partial_.empty() || dropping_; }
    // The bytes of the open record held.
    std::size_t held() const { return partial_.size(); }

  private:
    static const char* find_line_end(const char* at, const char* end) {
        return static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    }

    // Where the record ends: its LF outside quotes, or null when the bytes end first. The quotes'
    // state goes on from where the last call left it, and the LFs inside quotes are counted.
    const char* find_record_end(const char* at, const char* end) {
        if (!spans_) return find_line_end(at, end);
        for (; at != end; ++at) {
            const char c = *at;
            switch (state_) {
                case Scan::in_quotes:
                    if (c == LineDialect::QUOTE) state_ = Scan::after_quote;
                    if (c == '\n') ++inner_lines_;
                    continue;
                case Scan::after_quote:  // a quote that closed, unless another follows it
                    if (c == LineDialect::QUOTE) {
                        state_ = Scan::in_quotes;
                        continue;
                    }
                    break;
                case Scan::comment:
                    if (c == '\n') return at;
                    continue;
                case Scan::field_start:
                case Scan::in_field:
                    break;
            }
            if (c == '\n') return at;
            if (c == LineDialect::COMMENT) {
                state_ = Scan::comment;
            } else if (c == LineDialect::QUOTE && state_ == Scan::field_start) {
                state_ = Scan::in_quotes;
            } else {
                const bool starts_field = c == ' ' || c == '\t' || c == ',' || c == ';';
                state_ = starts_field ? Scan::field_start : Scan::in_field;
            }
        }
        return nullptr;
    }

    // Keeps bytes of an open record, unless it has grown past the longest length: then it is
    // dropped, and its memory given back.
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

    // Empties the held record; a long one's memory is given back, so that a part of a file
    // holds it only while it is open.
    void release() {
        if (partial_.capacity() > RELEASED_ABOVE) {
            std::string().swap(partial_);
        } else {
            partial_.clear();
        }
    }

    template <typename Sink>
    void deliver(std::string_view text, Sink& sink) {
        const std::uint64_t number = lines_ + 1;
        lines_ += 1 + inner_lines_;
        inner_lines_ = 0;
        state_ = Scan::field_start;
        const bool overlong = dropping_ || text.size() > longest_line_;
        dropping_ = false;
        if (number == 1 && mark_possible_ && text.starts_with(BYTE_ORDER_MARK)) {
            text.remove_prefix(BYTE_ORDER_MARK.size());
        }
        if (overlong) {
            sink.overlong(number);
            return;
        }
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        sink.line(text, number);
    }

    // Where a record's scan stands: at a field's start, in an unquoted field, inside quotes,
    // just after a quote inside them, or in a comment.
    enum class Scan : std::uint8_t { field_start, in_field, in_quotes, after_quote, comment };

    // A held record's memory above this is given back when the record ends.
    static constexpr std::size_t RELEASED_ABOVE = std::size_t{1} << 20;
    static constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

    std::size_t longest_line_;
    bool mark_possible_;
    bool spans_;             // quoted fields may hold line ends
    bool dropping_ = false;  // the open record passed the longest length
    std::string partial_;    // the open record's bytes so far
    std::uint64_t lines_ = 0;
    std::uint64_t inner_lines_ = 0;  // LFs inside the open record's quotes
    Scan state_ = Scan::field_start;
};

}  // namespace linefit::batch
