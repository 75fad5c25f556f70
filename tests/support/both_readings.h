// An input read both ways, plain lines in one walk and every line field by field, with all
// that the reader leaves behind: shared by the tests and the fuzz target that hold the walk to
// the field-by-field reading, sums, scales, counts, warnings and failures alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/input/input_reader.h"
#include "batch/input/line_splitter.h"
#include "batch/input/point_sink.h"
#include "batch/input/read_options.h"
#include "numeric/exact/point_sums.h"

namespace linefit::test {

struct ReaderOutcome {
    std::vector<std::string> groups;
    std::vector<std::uint64_t> skipped;
    std::vector<PointSums> sums;
    std::uint64_t points = 0;
    std::uint64_t skipped_lines = 0;
    std::string failure;
    std::uint64_t failure_line = 0;
    std::string messages;
};

// Takes the points and keeps none: a reader that hands its points on reads every line field by
// field, as it does for a picture.
class NoPoints final : public batch::PointSink {
  public:
    void point(std::uint64_t, double, double) override {}
};

// The input read in blocks of the given size (the whole at once for 0); by fields, every line
// is read field by field, none in one walk.
inline ReaderOutcome read_outcome(std::string_view text, const batch::ReadOptions& options,
                                  bool by_fields, std::size_t block = 0) {
    ReaderOutcome outcome;
    batch::Diagnostics messages(outcome.messages);
    batch::SkipReport report("data", options.quiet, messages);
    batch::InputReader reader(options, "data", report, messages);
    NoPoints no_points;
    if (by_fields) reader.hand_points_to(no_points);
    batch::LineSplitter splitter(4096);
    if (block == 0) block = text.size() + 1;
    for (std::size_t at = 0; at < text.size() && !reader.stopped(); at += block)
        splitter.feed(text.substr(at, block), reader);
    if (!reader.stopped()) splitter.finish(reader);
    report.summarize();
    for (batch::Group& group : reader.groups().groups()) {
        outcome.groups.push_back(group.name);
        outcome.skipped.push_back(group.skipped);
        outcome.sums.push_back(group.sums.total());
    }
    outcome.points = reader.points();
    outcome.skipped_lines = report.total();
    outcome.failure = reader.failure();
    outcome.failure_line = reader.failure_line();
    return outcome;
}

// The same integers at the same scales: what --sums would write the same way.
inline bool identical(const PointSums& a, const PointSums& b) {
    return a.count == b.count && a.scale_x == b.scale_x && a.scale_y == b.scale_y && a.x == b.x &&
           a.y == b.y && a.xx == b.xx && a.xy == b.xy && a.yy == b.yy;
}

inline bool same_outcome(const ReaderOutcome& a, const ReaderOutcome& b) {
    if (a.sums.size() != b.sums.size()) return false;
    for (std::size_t i = 0; i < a.sums.size(); ++i) {
        if (!identical(a.sums[i], b.sums[i])) return false;
    }
    return a.groups == b.groups && a.skipped == b.skipped && a.points == b.points &&
           a.skipped_lines == b.skipped_lines && a.failure == b.failure &&
           a.failure_line == b.failure_line && a.messages == b.messages;
}

}  // namespace linefit::test
