// FitRecord: what the batch program reports of one input (and one group of it): its name, the
// count of its points and of its skipped lines, the figures of its fit, and, when it has no fit,
// why, in a few words; with --classic, also what the dialogue prints for the same input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "batch/input/classic_fields.h"
#include "batch/output/diagnostics.h"
#include "numeric/exact/exact_fit.h"
#include "numeric/exact/point_sums.h"

namespace linefit::batch {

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

// The words for a fit that has no line, or a figure past the range of doubles; empty for a
// fit with every figure it should have.
std::string fit_problem(const FitFigures& figures);

// Tells a record's problem, if it has one, of its input or its group: "no fit: WHY" when it has
// no line, else the problem alone.
void tell_fit_problem(const FitRecord& record, Diagnostics& messages);

}  // namespace linefit::batch
