// FitRecord: what the batch program reports of one input (and one group of it): its name, the
// count of its points and of its skipped lines, the figures of its fit, and, when it has no fit,
// why, in a few words; with --classic, also what the dialogue prints for the same input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "numeric/exact/exact_fit.h"
#include "numeric/exact/point_sums.h"

namespace linefit::batch {

// The dialogue's figures of an input, as the texts it prints: the count line's number and the
// intercept and slope ("2.399991E-01"), or the code of the report that ended its run
// ("M6101"). A text the dialogue did not print is empty.
struct ClassicFields {
    std::string n;
    std::string intercept;
    std::string slope;
    std::string error;
};

struct FitRecord {
    std::string input;                 // the name as given; "-" for standard input
    std::optional<std::string> group;  // the group's value, with a group column
    std::uint64_t n = 0;
    std::uint64_t skipped = 0;
    PointSums sums;           // the exact sums the figures come from
    bool sums_known = false;  // the input was read to its end: `sums` hold all its points
    FitFigures figures;
    std::string error;                     // empty when the input was fitted
    std::optional<ClassicFields> classic;  // with --classic: the same for every group of an input
};

}  // namespace linefit::batch
