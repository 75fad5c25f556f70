// The statement frame: which failures come back to a read statement, and as what.
#include "runtime/statements/statement_frame.h"

#include <gtest/gtest.h>

#include "support/case_names.h"

namespace linefit {
namespace {

using test::PrintTo;

// Pairs the two outcomes a read statement says it handles with one failure, and gives the status
// the statement should then return.
struct FlagCase {
    const char* name;
    bool handles_end;
    bool handles_error;
    IoFailure failure;
    ReadStatus status;
};

class HandledFailure : public ::testing::TestWithParam<FlagCase> {};

// The flags reach settle_io_failure only through the runtime, where begin_statement leaves them,
// so the statement must be begun before the failure is settled. No protected call surrounds this,
// so each case needs a failure that its flags let come back.
TEST_P(HandledFailure, ComesBackAsTheStatementsOutcome) {
    const FlagCase c = GetParam();
    Runtime rt;
    begin_statement(rt, StatementKind::read, ReadFlags{c.handles_end, c.handles_error});
    EXPECT_EQ(settle_io_failure(rt, raise_io_failure(c.failure)), c.status);
}

// The status follows the failure, not the flag that caught it: end of file under the error flag
// alone still comes back as end_of_file, never as error.
INSTANTIATE_TEST_SUITE_P(
    Flags, HandledFailure,
    ::testing::Values(FlagCase{"end_of_file_under_end_flag", true, false,
                               IoFailure::unexpected_end_of_file, ReadStatus::end_of_file},
                      FlagCase{"end_of_file_under_error_flag", false, true,
                               IoFailure::unexpected_end_of_file, ReadStatus::end_of_file},
                      FlagCase{"end_of_file_under_both", true, true,
                               IoFailure::unexpected_end_of_file, ReadStatus::end_of_file},
                      FlagCase{"bad_number_under_error_flag", false, true,
                               IoFailure::invalid_number, ReadStatus::error},
                      FlagCase{"failed_read_under_both", true, true, IoFailure::read_failed,
                               ReadStatus::error}),
    test::case_name);

}  // namespace
}  // namespace linefit
