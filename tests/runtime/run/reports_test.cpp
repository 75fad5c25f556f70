// Failure reports: the exact frames on standard error and the exit statuses, also when
// standard error refuses them. Each report ends its run, which comes back to the protected
// call with the report's status and code.
#include "runtime/run/reports.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/run/protected_run.h"
#include "support/case_names.h"
#include "support/console_capture.h"

namespace linefit {
namespace {

using test::PrintTo;

using test::ConsoleCapture;

// One failure with the statement and unit it is reported for, and the whole frame expected on
// standard error. The code is not stored separately, because the test cuts it out of the frame
// text.
struct IoReportCase {
    const char* name;
    IoFailure kind;
    StatementKind statement;
    std::string unit_name;
    std::string report;
};

class IoFailureReport : public ::testing::TestWithParam<IoReportCase> {};

// The report never returns to its caller, so it runs inside run_protected, which turns the ended
// run into a RunOutcome that can be examined.
TEST_P(IoFailureReport, WritesItsFrameAndEndsWithStatusOne) {
    const IoReportCase& k = GetParam();
    ConsoleCapture c;
    const RunOutcome outcome =
        run_protected(c.rt, [&] { report_io_failure(c.rt, k.kind, k.statement, k.unit_name); });
    EXPECT_EQ(c.error.written(), k.report);
    // Standard output must stay empty, as a report belongs on standard error alone.
    EXPECT_EQ(c.bytes(), "");
    EXPECT_EQ(outcome.status, EXIT_IO_FAILURE);
    // The frame starts with a line break (2 characters) and "run-time error " (15), so the code is
    // the 5 characters from index 17, such as F6501.
    EXPECT_EQ(report_code_text(outcome.report).view(), k.report.substr(17, 5));
}

// The statement kind decides the shape of the first line. StatementKind::none gives the bare code
// without a colon or unit, as in SetUp, while an OPEN with an empty name still shows its
// parentheses, as "OPEN()".
INSTANTIATE_TEST_SUITE_P(
    Frames, IoFailureReport,
    ::testing::Values(
        IoReportCase{"Read", IoFailure::unexpected_end_of_file, StatementKind::read, "CON",
                     "\r\nrun-time error F6501: READ(CON)\r\n- no more input to read\r\n"},
        IoReportCase{
            "Write", IoFailure::disk_full, StatementKind::write, "CON",
            "\r\nrun-time error F6422: WRITE(CON)\r\n- no space is left for the output\r\n"},
        IoReportCase{"Open", IoFailure::file_not_found, StatementKind::open, "pts.dat",
                     "\r\nrun-time error F6416: OPEN(pts.dat)\r\n- the file was not found\r\n"},
        IoReportCase{
            "Close", IoFailure::access_denied, StatementKind::close, "DATA",
            "\r\nrun-time error F6414: CLOSE(DATA)\r\n- access to the file was refused\r\n"},
        IoReportCase{"SetUp", IoFailure::out_of_memory, StatementKind::none, "",
                     "\r\nrun-time error F6700\r\n- there is not enough memory\r\n"},
        IoReportCase{"EmptyOpenName", IoFailure::unexpected_end_of_file, StatementKind::open, "",
                     "\r\nrun-time error F6501: OPEN()\r\n- no more input to read\r\n"}),
    test::case_name);

// The kinds are listed by hand, so a new IoFailure is covered here only once it is added to the
// list.
TEST(IoFailureReport, EveryKindHasAPlainMessage) {
    for (const IoFailure kind : {IoFailure::integer_overflow,
                                 IoFailure::invalid_integer,
                                 IoFailure::malformed_mantissa,
                                 IoFailure::invalid_number,
                                 IoFailure::real_overflow,
                                 IoFailure::repeated_base_mark,
                                 IoFailure::invalid_base,
                                 IoFailure::line_too_long,
                                 IoFailure::invalid_open,
                                 IoFailure::access_denied,
                                 IoFailure::file_not_found,
                                 IoFailure::too_many_open_files,
                                 IoFailure::too_many_units,
                                 IoFailure::write_denied,
                                 IoFailure::disk_full,
                                 IoFailure::read_failed,
                                 IoFailure::unexpected_end_of_file,
                                 IoFailure::zero_repeat_count,
                                 IoFailure::repeat_count_pending,
                                 IoFailure::wrong_value_form,
                                 IoFailure::out_of_memory}) {
        const std::string_view message = io_failure_message(kind);
        // The number is printed on a failure because the loop gives no other sign of which kind
        // was being checked.
        EXPECT_FALSE(message.empty()) << io_failure_number(kind);
        // The frame puts its own line breaks around the message, so a break inside the text would
        // split the report's second line.
        EXPECT_EQ(message.find_first_of("\r\n"), std::string_view::npos);
    }
}

struct MathReportCase {
    MathFault kind;
    // Holds the code, one space, then the fault's words with their line end. For "M6103 divide by
    // 0\r\n", substr(0, 5) is the code and substr(6) is the tail of the frame.
    std::string report;
    int status;
};

// The code serves as the test name: it differs from case to case and has only letters and digits,
// which a GoogleTest parameter name needs. The full text has spaces and line breaks.
std::string name_of(const MathReportCase& c) {
    return c.report.substr(0, 5);
}

class MathFaultReport : public ::testing::TestWithParam<MathReportCase> {};

TEST_P(MathFaultReport, WritesItsKindAndEndsWith128PlusItsNumber) {
    const MathReportCase& k = GetParam();
    ConsoleCapture c;
    // Unlike report_io_failure, this call hands back the outcome itself, so no protected call is
    // needed around it.
    const RunOutcome outcome = report_math_fault(c.rt, k.kind);
    EXPECT_EQ(c.error.written(), "\r\nrun-time error " + k.report.substr(0, 5) +
                                     ": MATH\r\n- floating-point error: " + k.report.substr(6));
    EXPECT_EQ(outcome.status, k.status);
    EXPECT_EQ(report_code_text(outcome.report).view(), k.report.substr(0, 5));
}

// The status is 128 plus the code's distance from 6100: M6103 gives 128 + 3 = 131, and M6112 gives
// 128 + 12 = 140.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MathFaultReport,
    ::testing::Values(MathReportCase{MathFault::invalid, "M6101 invalid\r\n", 129},
                      MathReportCase{MathFault::divide_by_zero, "M6103 divide by 0\r\n", 131},
                      MathReportCase{MathFault::overflow, "M6104 overflow\r\n", 132},
                      MathReportCase{MathFault::stack_underflow, "M6111 stack underflow\r\n", 139},
                      MathReportCase{MathFault::explicitly_generated,
                                     "M6112 explicitly generated\r\n", 140}),
    test::case_name);

// Losing the report text must not change how the run ends. Both kinds of report are tried under
// each refusal, one after the other on the same runtime, so the second run also starts after an
// earlier one has failed.
TEST(Reports, EndTheRunWithTheirStatusWhenStandardErrorRefusesThem) {
    for (const platform::SystemError refusal :
         {platform::SystemError::device_full, platform::SystemError::invalid}) {
        ConsoleCapture c;
        c.error.refusing_writes(refusal);
        EXPECT_EQ(run_protected(c.rt,
                                [&] {
                                    report_io_failure(c.rt, IoFailure::file_not_found,
                                                      StatementKind::open, "x");
                                })
                      .status,
                  EXIT_IO_FAILURE);
        // Here the fault is thrown rather than reported directly, which shows that run_protected
        // itself turns a MathFaultError into the status, 128 + 4 for overflow.
        EXPECT_EQ(run_protected(c.rt, [] { throw MathFaultError{MathFault::overflow}; }).status,
                  132);
    }
}

TEST(ReportCodeText, IsTheCodeAsTheReportShowsIt) {
    EXPECT_EQ(report_code_text({'F', 6500}).view(), "F6500");
    EXPECT_EQ(report_code_text({'M', 6101}).view(), "M6101");
    // A value-initialized report carries no code and gives empty text, not a letter followed by
    // zeros.
    EXPECT_EQ(report_code_text({}).view(), "");
}

}  // namespace
}  // namespace linefit
