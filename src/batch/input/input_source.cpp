// The block loop over a byte range of a regular file.
#include "batch/input/input_source.h"

#include <algorithm>
#include <memory>
#include <string_view>

namespace linefit::batch {

namespace {

// Counts a block in the progress, and shows it when this reader does.
void count_block(ReadProgress* progress, bool shows, std::uint64_t bytes, const InputReader& reader,
                 std::uint64_t& points_counted) {
    if (progress == nullptr) return;
    progress->add(bytes, reader.points() - points_counted);
    points_counted = reader.points();
    if (shows) progress->show();
}

}  // namespace

platform::SystemError read_range(platform::Handle handle, std::uint64_t begin, std::uint64_t end,
                                 LineSplitter& splitter, InputReader& reader,
                                 ReadProgress* progress, bool shows) {
    const auto block = std::make_unique<char[]>(BLOCK_SIZE);
    std::uint64_t points_counted = reader.points();
    for (std::uint64_t at = begin; at < end;) {
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(BLOCK_SIZE, end - at));
        const platform::Transfer got = platform::read_bytes_at(handle, at, block.get(), wanted);
        if (got.error != platform::SystemError::none) return got.error;
        if (got.count == 0) break;
        splitter.feed(std::string_view(block.get(), static_cast<std::size_t>(got.count)), reader);
        if (reader.stopped()) return platform::SystemError::none;
        at += static_cast<std::uint64_t>(got.count);
        count_block(progress, shows, static_cast<std::uint64_t>(got.count), reader, points_counted);
    }
    splitter.finish(reader);
    return platform::SystemError::none;
}

}  // namespace linefit::batch
