// The statement frame: which failures come back to a read statement, and as what.
#include "runtime/statements/statement_frame.h"

#include <gtest/gtest.h>

#include "support/case_names.h"

namespace linefit {
namespace {

struct FlagCase {
    const char* name;
    bool handles_end;
    bool handles_error;
    IoFailure failure;
    int raw;
};

void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << c.name;
}

class HandledFailure : public ::testing::TestWithParam<FlagCase> {};

TEST_P(HandledFailure, ComesBackAsRawResult) {
    const FlagCase c = GetParam();
    Runtime rt;
    begin_statement(rt, StatementKind::read, ReadFlags{c.handles_end, c.handles_error});
    const IoFailure raised = raise_io_failure(c.failure);
    EXPECT_EQ(settle_io_failure(rt, raised), c.raw);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, HandledFailure,
    ::testing::Values(
        FlagCase{"end_of_file_under_end_flag", true, false, IoFailure::unexpected_end_of_file, -1},
        FlagCase{"end_of_file_under_error_flag", false, true, IoFailure::unexpected_end_of_file,
                 -1},
        FlagCase{"end_of_file_under_both", true, true, IoFailure::unexpected_end_of_file, -1},
        FlagCase{"bad_number_under_error_flag", false, true, IoFailure::invalid_number, 6103},
        FlagCase{"failed_read_under_both", true, true, IoFailure::read_failed, 6500}),
    test::case_name);

TEST(ReadStatusFromRaw, MapsTheThreeOutcomes) {
    EXPECT_EQ(read_status_from_raw(0), ReadStatus::ok);
    EXPECT_EQ(read_status_from_raw(-1), ReadStatus::end_of_file);
    EXPECT_EQ(read_status_from_raw(6103), ReadStatus::error);
}

}  // namespace
}  // namespace linefit
