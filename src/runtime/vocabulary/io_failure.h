// IoFailure: every failure a statement can raise, each carrying the four-digit number that
// run-time reports show. A failure is a status value: the layer that meets it returns it
// through raise_io_failure, each layer above passes it up untouched, and only the statement
// frame turns it into a ReadStatus or a report.
#pragma once

#include <cstdint>

namespace linefit {

enum class [[nodiscard]] IoFailure : std::uint16_t{
    none = 0,
    integer_overflow = 6100,
    invalid_integer = 6101,
    malformed_mantissa = 6102,
    invalid_number = 6103,
    real_overflow = 6104,
    repeated_base_mark = 6302,
    invalid_base = 6303,
    line_too_long = 6407,
    invalid_open = 6412,
    access_denied = 6414,
    file_not_found = 6416,
    too_many_open_files = 6417,
    too_many_units = 6418,
    write_denied = 6421,
    disk_full = 6422,
    read_failed = 6500,
    unexpected_end_of_file = 6501,
    zero_repeat_count = 6502,
    repeat_count_pending = 6503,
    wrong_value_form = 6504,
    // Never raised: a unit's buffers are part of the program's fixed data, so no memory is
    // ever asked for. Kept as a number of the report table the manual documents.
    out_of_memory = 6700,
};

constexpr int io_failure_number(IoFailure kind) {
    return static_cast<int>(kind);
}

// Where a failure is met: the one place a failure starts its way up. It records nothing, so
// the way up costs no more than the returns it takes: a data file may hold millions of bad
// values, and each of them takes this way.
constexpr IoFailure raise_io_failure(IoFailure kind) {
    return kind;
}

// Passes a failure up to the caller untouched: `LINEFIT_FORWARD_FAILURE(next_char(u, c));`
// returns from the enclosing function when the call failed and goes on when it did not.
#define LINEFIT_FORWARD_FAILURE(call)                       \
    do {                                                    \
        if (const ::linefit::IoFailure forwarded_ = (call); \
            forwarded_ != ::linefit::IoFailure::none) {     \
            return forwarded_;                              \
        }                                                   \
    } while (false)

}  // namespace linefit
