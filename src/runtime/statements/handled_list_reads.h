// The reads of a data file's loading loop: a run of list-directed READ statements on one
// unit, each with both outcomes handled, with no other statement among them. The unit is
// looked up, and the statements' frame set up, once for the run; each read() is then one
// READ as read_list makes it (runtime/statements/statement.h), with the same outcome and
// leaving the unit where read_list would: a failure is raised where it happens, passed up
// untouched and settled by the frame, which returns it as the statement's outcome. Inline,
// so that a loop of reads pays no call around each one.
#pragma once

#include <span>

#include "numeric/real.h"
#include "runtime/records/input_records.h"
#include "runtime/statements/statement_frame.h"
#include "runtime/values/list_read.h"
#include "runtime/vocabulary/io_failure.h"
#include "runtime/vocabulary/runtime.h"
#include "runtime/vocabulary/statement_types.h"

namespace linefit {

class HandledListReads {
  public:
    HandledListReads(Runtime& rt, UnitId unit);

    ReadStatus read(std::span<Real* const> items) {
        if (unit_ == nullptr)
            return settle_io_failure(rt_, raise_io_failure(IoFailure::read_failed));
        start_read(rt_, *unit_);
        const IoFailure failure = read_values_(*unit_, items);
        if (failure == IoFailure::none) {
            read_values_ = read_list_values_by<ValueScan::usual_numbers_first>;
            return ReadStatus::ok;
        }
        read_values_ = read_list_values_by<ValueScan::general_only>;
        return settle_io_failure(rt_, failure);
    }

  private:
    Runtime& rt_;
    Unit* unit_;  // none when the number is not connected: every read then fails
    // After a failed read the next one scans by the general rules alone: a file of words
    // would pay for every value's try as a number, a file of numbers pays for one value.
    IoFailure (*read_values_)(Unit&, std::span<Real* const>) =
        read_list_values_by<ValueScan::usual_numbers_first>;
};

}  // namespace linefit
