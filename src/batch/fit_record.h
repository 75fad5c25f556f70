// FitRecord: what the batch program reports of one input (and one group of it): its name, the
// count of its points and of its skipped lines, the figures of its fit, and, when it has no fit,
// why, in a few words.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "numeric/exact_fit.h"

namespace linefit::batch {

struct FitRecord {
    std::string input;                 // the name as given; "-" for standard input
    std::optional<std::string> group;  // the group's value, with a group column
    std::uint64_t n = 0;
    std::uint64_t skipped = 0;
    FitFigures figures;
    std::string error;  // empty when the input was fitted
};

}  // namespace linefit::batch
