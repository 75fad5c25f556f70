// The progress line.
#include "batch/input/read_progress.h"

#include <utility>

#include "batch/output/diagnostics.h"
#include "batch/output/text_escapes.h"

namespace linefit::batch {

namespace {

// "23.4 MB": bytes in decimal units, one decimal.
std::string megabytes(double bytes) {
    // Adding 0.5 before the cast rounds to the nearest tenth: 23,460,000 bytes give 234.6 + 0.5 =
    // 235.1, cut to 235 and written as "23.5 MB".
    const auto tenths = static_cast<std::uint64_t>(bytes / 1e5 + 0.5);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

}  // namespace

// The start time is read through the member clock_, not the parameter, which has been moved from
// by then; this relies on clock_ being declared before started_ in the class.
ReadProgress::ReadProgress(std::string_view input, Clock clock, Sink sink)
    : input_(shown_text(input, 40)),
      clock_(std::move(clock)),
      sink_(std::move(sink)),
      started_(clock_()) {}

std::string ReadProgress::text(std::uint64_t now) const {
    const auto bytes = static_cast<double>(bytes_.load(std::memory_order_relaxed));
    const std::uint64_t elapsed = now - started_;
    // The clock counts milliseconds, hence the factor 1000; a zero elapsed time would divide by
    // zero, so the rate is then 0.
    const double rate = elapsed == 0 ? 0 : bytes * 1000 / static_cast<double>(elapsed);
    return program_line(input_ + ": " + megabytes(bytes) + ", " +
                        std::to_string(points_.load(std::memory_order_relaxed)) + " points, " +
                        megabytes(rate) + "/s");
}

void ReadProgress::show() {
    const std::uint64_t now = clock_();
    if (now - started_ < SHOW_AFTER) return;
    // A width of 0 means nothing stands on the terminal, so the first showing does not wait for
    // the rewrite interval.
    if (shown_width_ != 0 && now - shown_at_ < REWRITE_EVERY) return;
    std::string line = text(now);
    const std::size_t width = shown_width(line);
    // Blanks over what a longer line before left, then back to the end of this one.
    if (width < shown_width_) {
        // When 50 columns shrink to 46, four blanks wipe the old tail and four backspaces bring
        // the cursor back.
        const std::size_t pad = shown_width_ - width;
        line += std::string(pad, ' ') + std::string(pad, '\b');
    }
    sink_("\r" + line);
    shown_at_ = now;
    shown_width_ = width;
}

void ReadProgress::clear() {
    if (shown_width_ == 0) return;
    sink_("\r" + std::string(shown_width_, ' ') + "\r");
    shown_width_ = 0;
}

}  // namespace linefit::batch
