// --merge: the records of exact sums in the inputs (files of --sums output, or standard
// input), merged into one record for each group (or one for all, without groups), with the
// figures of all their points: any split of the points, merged in any order, gives the same
// bits as reading them whole. A line that is not a valid record is told as "FILE:LINE:
// REASON" and left out (the first five of each input; after them, how many were left out in
// all); the other records are still merged. A record whose counts would carry the merged
// counts past 2^64 - 1 is left out in the same way. Blank lines are passed over.
// A merged record names the file that all its records name, or "*" when they name several.
#pragma once

#include <string>
#include <vector>

#include "batch/output/diagnostics.h"
#include "batch/records/fit_record.h"

namespace linefit::batch {

struct MergedSums {
    std::vector<FitRecord> records;  // in the order in which their groups first appear
    bool all_read = true;            // every input was read, and every line was a record
};

MergedSums merge_sums(const std::vector<std::string>& inputs, Diagnostics& messages);

}  // namespace linefit::batch
