// Reading a file in parts on threads.
#include "batch/input/file_parts.h"

#include <algorithm>
#include <exception>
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

// A sink that hands records to a reader until its layout is settled, and notes how many lines
// the splitter had ended by then.
struct LayoutWatch {
    InputReader& reader;
    const LineSplitter& splitter;
    std::uint64_t settled_lines = 0;

    void line(std::string_view text, std::uint64_t number) {
        if (settled_lines != 0) return;
        reader.line(text, number);
        if (reader.layout_settled()) settled_lines = splitter.lines();
    }
    void overlong(std::uint64_t number) {
        if (settled_lines == 0) reader.overlong(number);
    }
};

// Where the layout is settled: the offset just after the record that settles it, read from the
// file's start by a reader that says nothing and whose points are dropped; the file's size
// when no record settles it before the end, or the reader stops first.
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
    LineSplitter splitter(LONGEST_LINE, true, QuotedFields::span_lines);
    LayoutWatch watch{reader, splitter};
    std::uint64_t settled_at = source.size();
    std::uint64_t at = 0;         // the block's offset
    std::uint64_t line_ends = 0;  // LFs before the block
    const platform::SystemError failed =
        source.each_block({0, source.size()}, [&](std::string_view bytes) {
            splitter.feed(bytes, watch);
            if (reader.stopped()) return false;
            if (watch.settled_lines == 0) {
                line_ends +=
                    static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
                at += bytes.size();
                return true;
            }
            // The settling record's LF is in this block: the record was handed on when it came.
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                if (bytes[i] == '\n' && ++line_ends == watch.settled_lines) {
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

// While the parts are read side by side, a later part holds at most this much of one open
// record: a part that meets a longer record pauses there, and goes on alone once the threads
// are done, so that the whole run holds one record of up to LONGEST_LINE at a time, however
// many threads read.
constexpr std::size_t HELD_SIDE_BY_SIDE = std::size_t{1} << 20;

// Where the reading of one part stands: its splitter, the bytes still to read, and what
// stopped it.
struct PartReading {
    explicit PartReading(bool at_input_start)
        : splitter(LONGEST_LINE, at_input_start, QuotedFields::span_lines) {}

    LineSplitter splitter;
    std::uint64_t next = 0;  // the next byte to read
    std::uint64_t end = 0;   // the part's end (UINT64_MAX: the file's end)
    bool paused = false;     // it holds more than HELD_SIDE_BY_SIDE of an open record
    bool dropped = false;    // its start fell inside a record; an earlier part read it
    platform::SystemError error = platform::SystemError::none;
};

// Reads the part's bytes from where it stands to its end into the reader, pausing when its
// splitter holds more than `most_held` bytes of an open record.
void read_on(const InputSource& source, PartReading& part, InputReader& reader,
             std::size_t most_held, ReadProgress* progress, bool shows = false) {
    LineFeed<InputReader> feed(part.splitter, reader, progress, shows);
    part.paused = false;
    part.error = source.each_block({part.next, part.end}, [&](std::string_view block) {
        part.next += block.size();
        if (!feed.take(block)) return false;
        part.paused = part.splitter.held() > most_held && part.next < part.end;
        return !part.paused;
    });
}

// One later part of the file and what reading it left.
struct LaterPart {
    LaterPart(const ReadOptions& options, std::string_view input, const InputLayout& layout)
        : report(options.quiet), reader(options, input, report, silent, layout), reading(false) {}

    std::string unsaid;  // a later part's reader says nothing; this is never written
    Diagnostics silent{unsaid};
    SkipReport report;
    InputReader reader;
    PartReading reading;
};

// Reads the parts that paused, and the parts whose start fell inside a quoted field that runs
// over line ends: a part that ends inside an open record (its splitter holds it at the part's
// end) goes on over the next part's bytes, which is dropped, so that every record is read
// whole by one reader, as on one thread. Part 0 is the first; the last part still reading
// gets the file's last record.
void read_the_rest(const InputSource& source, PartReading& first, InputReader& reader,
                   std::vector<std::unique_ptr<LaterPart>>& parts, ReadProgress* progress) {
    PartReading* current = &first;
    InputReader* current_reader = &reader;
    const auto settled = [&] {
        return current->error != platform::SystemError::none || current_reader->stopped();
    };
    if (current->paused) read_on(source, *current, *current_reader, LONGEST_LINE, progress);
    for (const auto& part : parts) {
        if (settled()) return;
        if (current->splitter.open()) {
            part->reading.dropped = true;
            current->end = part->reading.end;
            read_on(source, *current, *current_reader, LONGEST_LINE, nullptr);
            continue;
        }
        current = &part->reading;
        current_reader = &part->reader;
        if (current->paused) read_on(source, *current, *current_reader, LONGEST_LINE, progress);
    }
    if (!settled()) current->splitter.finish(*current_reader);
}

// Takes over the later parts, in order, into the first part's reader and report.
platform::SystemError take_over(std::vector<std::unique_ptr<LaterPart>>& parts,
                                std::uint64_t first_lines, InputReader& reader,
                                SkipReport& report) {
    std::uint64_t lines_before = first_lines;
    for (const auto& part : parts) {
        if (reader.stopped()) break;
        if (part->reading.dropped) continue;
        if (part->reading.error != platform::SystemError::none) return part->reading.error;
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
        lines_before += part->reading.splitter.lines();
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
    // What a thread throws (an allocation that fails) is kept and thrown again on this thread
    // once every thread has ended, so the run ends with its message rather than an abort.
    std::vector<std::unique_ptr<LaterPart>> parts;
    std::vector<std::thread> threads;
    std::vector<std::exception_ptr> failures(starts.size());
    for (std::size_t k = 1; k < starts.size(); ++k) {
        LaterPart& part = *parts.emplace_back(std::make_unique<LaterPart>(options, input, layout));
        part.reading.next = starts[k];
        part.reading.end = k + 1 < starts.size() ? starts[k + 1] : UINT64_MAX;
        const auto read = [&source, &part, progress, &failure = failures[k]] {
            try {
                read_on(source, part.reading, part.reader, HELD_SIDE_BY_SIDE, progress);
            } catch (...) {
                failure = std::current_exception();
            }
        };
        try {
            threads.emplace_back(read);
        } catch (const std::system_error&) {
            read();  // no thread to be had: read it here
        }
    }
    PartReading first(true);
    first.end = starts.size() > 1 ? starts[1] : UINT64_MAX;
    try {
        read_on(source, first, reader, LONGEST_LINE, progress, true);
    } catch (...) {
        failures[0] = std::current_exception();
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);

    // Step 3: the parts that paused or whose start fell inside a record, one at a time.
    read_the_rest(source, first, reader, parts, progress);
    if (progress != nullptr) progress->clear();
    if (first.error != platform::SystemError::none) return first.error;

    // Step 4: the later parts taken over in order.
    return take_over(parts, first.splitter.lines(), reader, report);
}

}  // namespace linefit::batch
