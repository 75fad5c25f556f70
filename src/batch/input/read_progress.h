// ReadProgress: a line on standard error that tells how far the reading of a long input has
// come (bytes and points so far, and the rate), rewritten in place and cleared at the end.
// It appears only once an input has taken more than SHOW_AFTER milliseconds, and is rewritten
// at most every REWRITE_EVERY; the caller makes one only when standard error is a terminal.
// The readers of a file's parts add to it from their threads; only the thread that reads the
// file's first part shows it (between its blocks), so that it never cuts into a message that
// thread is writing.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace linefit::batch {

class ReadProgress {
  public:
    using Clock = std::function<std::uint64_t()>;        // milliseconds, never going back
    using Sink = std::function<void(std::string_view)>;  // writes the bytes as they are

    static constexpr std::uint64_t SHOW_AFTER = 1000;
    static constexpr std::uint64_t REWRITE_EVERY = 250;

    ReadProgress(std::string_view input, Clock clock, Sink sink);

    // Counts what a reader has read since its last call; from any thread.
    void add(std::uint64_t bytes, std::uint64_t points) {
        bytes_.fetch_add(bytes, std::memory_order_relaxed);
        points_.fetch_add(points, std::memory_order_relaxed);
    }

    // Shows or rewrites the line when it is due.
    void show();

    // Clears the line, if it was shown.
    void clear();

  private:
    std::string text(std::uint64_t now) const;

    std::string input_;  // as shown in messages
    Clock clock_;
    Sink sink_;
    std::uint64_t started_;
    std::uint64_t shown_at_ = 0;
    std::size_t shown_width_ = 0;  // 0 while nothing is shown
    std::atomic<std::uint64_t> bytes_{0};
    std::atomic<std::uint64_t> points_{0};
};

}  // namespace linefit::batch
