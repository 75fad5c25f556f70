// Reading a file in parts on threads.
#include "batch/input/file_parts.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "batch/input/input_source.h"
#include "batch/input/line_splitter.h"

namespace linefit::batch {

namespace {

// The offset just after the first LF at or after `from`; the file's size when there is none.
std::uint64_t next_line_start(const InputSource& source, std::uint64_t from,
                              platform::SystemError& error) {
    std::uint64_t found = source.size();
    std::uint64_t at = from;
    const platform::SystemError failed =
        source.each_block({from, source.size()}, [&](std::string_view block) {
            if (const std::size_t lf = block.find('\n'); lf != std::string_view::npos) {
                found = at + lf + 1;
                return false;
            }
            at += block.size();
            return true;
        });
    if (failed != platform::SystemError::none) {
        error = failed;
        return source.size();
    }
    return found;
}

// A sink that hands lines to a reader until its layout is settled, and notes that line.
struct LayoutWatch {
    InputReader& reader;
    std::uint64_t settled_line = 0;

    void line(std::string_view text, std::uint64_t number) {
        if (settled_line != 0) return;
        reader.line(text, number);
        if (reader.layout_settled()) settled_line = number;
    }
    void overlong(std::uint64_t number) {
        if (settled_line == 0) reader.overlong(number);
    }
};

// Where the layout is settled: the offset just after the line that settles it, read from the
// file's start by a reader that says nothing and whose points are dropped; the file's size
// when no line settles it before the end.
std::uint64_t layout_end(const InputSource& source, const ReadOptions& options,
                         std::string_view input, InputLayout& layout,
                         platform::SystemError& error) {
    ReadOptions silent_options = options;
    silent_options.strict = false;
    silent_options.quiet = true;
    std::string dropped;
    Diagnostics silent(dropped);
    SkipReport report(input, true, silent);
    InputReader reader(silent_options, input, report, silent);
    LineSplitter splitter;
    LayoutWatch watch{reader};
    std::uint64_t settled_at = source.size();
    std::uint64_t at = 0;         // the block's offset
    std::uint64_t line_ends = 0;  // LFs before the block
    const platform::SystemError failed =
        source.each_block({0, source.size()}, [&](std::string_view bytes) {
            splitter.feed(bytes, watch);
            if (watch.settled_line == 0) {
                line_ends +=
                    static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
                at += bytes.size();
                return true;
            }
            // The settling line's LF is in this block: the line was handed on when it came.
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                if (bytes[i] == '\n' && ++line_ends == watch.settled_line) {
                    layout = reader.layout();
                    settled_at = at + i + 1;
                    break;
                }
            }
            return false;
        });
    if (failed != platform::SystemError::none) {
        error = failed;
        return source.size();
    }
    return settled_at;
}

// One later part of the file and what reading it left.
struct LaterPart {
    LaterPart(const ReadOptions& options, std::string_view input, const InputLayout& layout)
        : report(options.quiet),
          reader(options, input, report, silent, layout),
          splitter(LONGEST_LINE, false) {}

    std::string unsaid;  // a later part's reader says nothing; this is never written
    Diagnostics silent{unsaid};
    SkipReport report;
    InputReader reader;
    LineSplitter splitter;
    platform::SystemError error = platform::SystemError::none;
};

// The part's bytes into its reader, on the calling thread or on a new one.
void read_part(const InputSource& source, ByteRange range, LaterPart& part,
               ReadProgress* progress) {
    part.error = source.read_lines(part.splitter, part.reader, range, progress);
}

// Takes over the later parts, in order, into the first part's reader and report.
platform::SystemError take_over(std::vector<std::unique_ptr<LaterPart>>& parts,
                                std::uint64_t first_lines, InputReader& reader,
                                SkipReport& report) {
    std::uint64_t lines_before = first_lines;
    for (const auto& part : parts) {
        if (reader.stopped()) break;
        if (part->error != platform::SystemError::none) return part->error;
        report.absorb(part->report, lines_before);
        for (Group& group : part->reader.groups().groups()) {
            Group& into = reader.groups().find_or_add(group.name);
            into.sums.merge(group.sums);
            into.skipped += group.skipped;
        }
        if (part->reader.stopped()) {
            reader.fail_at(lines_before + part->reader.failure_line(),
                           part->reader.failure_reason());
        }
        lines_before += part->splitter.lines();
    }
    return platform::SystemError::none;
}

}  // namespace

std::vector<std::uint64_t> even_cuts(std::uint64_t size, unsigned threads) {
    const std::uint64_t parts = std::min<std::uint64_t>(threads, size / SMALLEST_PART);
    std::vector<std::uint64_t> cuts;
    for (std::uint64_t k = 1; k < parts; ++k)
        cuts.push_back(size / parts * k);
    return cuts;
}

platform::SystemError read_in_parts(const InputSource& source,
                                    const std::vector<std::uint64_t>& cuts,
                                    const ReadOptions& options, std::string_view input,
                                    InputReader& reader, SkipReport& report,
                                    ReadProgress* progress) {
    // Step 1: where each part starts: after the layout is settled, at a line start.
    std::vector<std::uint64_t> starts{0};
    platform::SystemError error = platform::SystemError::none;
    InputLayout layout;
    if (!cuts.empty()) {
        const std::uint64_t settled = layout_end(source, options, input, layout, error);
        for (const std::uint64_t cut : cuts) {
            const std::uint64_t start =
                cut <= settled ? settled : next_line_start(source, cut, error);
            if (start < source.size() && start > starts.back()) starts.push_back(start);
        }
    }
    if (error != platform::SystemError::none) return error;

    // Step 2: each later part on a thread of its own, the first on this one.
    std::vector<std::unique_ptr<LaterPart>> parts;
    std::vector<std::thread> threads;
    for (std::size_t k = 1; k < starts.size(); ++k) {
        const ByteRange range{starts[k], k + 1 < starts.size() ? starts[k + 1] : UINT64_MAX};
        LaterPart& part = *parts.emplace_back(std::make_unique<LaterPart>(options, input, layout));
        try {
            threads.emplace_back(read_part, std::cref(source), range, std::ref(part), progress);
        } catch (const std::system_error&) {
            read_part(source, range, part, progress);  // no thread to be had: read it here
        }
    }
    LineSplitter first;
    const platform::SystemError first_error = source.read_lines(
        first, reader, {0, starts.size() > 1 ? starts[1] : UINT64_MAX}, progress, true);
    for (std::thread& thread : threads)
        thread.join();
    if (progress != nullptr) progress->clear();
    if (first_error != platform::SystemError::none) return first_error;

    // Step 3: the later parts taken over in order.
    return take_over(parts, first.lines(), reader, report);
}

}  // namespace linefit::batch
