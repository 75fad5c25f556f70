// The exact sums of an input (or of one group of it) as a line of text that any tool can
// carry, and back: a JSON object on one line,
//
//   {"linefit_batch_sums":1,"file":"data.csv","group":"north","n":3,"skipped":0,
//    "scale_x":1,"scale_y":2,"x":"60","y":"1230","xx":"1400","xy":"29670","yy":"5310000"}
//
// "linefit_batch_sums" names the kind of record and its version; "group" is there only for
// the records of a group column. A name that is not valid UTF-8 (which a JSON string cannot
// hold) is written with U+FFFD for its stray bytes, and its bytes follow in hexadecimal in
// "file_hex" or "group_hex", which a reader takes in place of the name: any name comes back
// as the same bytes. A record is read within bounds: nesting, and digits no honest record
// can have, are refused as they are read. The sums are decimal integers in strings (JSON numbers of
// that size would lose digits in most readers), counted in units of the scales: x in units of
// 10^-scale_x, y of 10^-scale_y, xx of 10^-2scale_x, xy of 10^-(scale_x+scale_y), yy of
// 10^-2scale_y. Records of parts of the same points merge, in any order, to the sums of the
// whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "batch/records/fit_record.h"
#include "numeric/exact/point_sums.h"

namespace linefit::batch {

// The version of the records written here; a record of another version is refused.
inline constexpr int SUMS_RECORD_VERSION = 1;

// The record's line, with its LF.
std::string sums_record(const FitRecord& record);

// What a line of a sums file holds: a record, or why it is not one.
struct SumsRecord {
    std::string problem;  // empty for a record
    std::string file;
    std::optional<std::string> group;
    std::uint64_t skipped = 0;
    PointSums sums;
};

SumsRecord read_sums_record(std::string_view line);

}  // namespace linefit::batch
