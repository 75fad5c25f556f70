// Failure reports: the exact frames on standard error and the exit statuses, also when
// standard error refuses them. Each report ends the process, so each runs in a child of its
// own.
#include "runtime/run/reports.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "runtime/run/end_of_run.h"
#include "runtime/units/unit_table.h"
#include "support/case_names.h"
#include "support/child_run.h"

namespace linefit {
namespace {

using test::run_in_child;
using test::RunResult;

struct IoReportCase {
    const char* name;
    IoFailure kind;
    StatementKind statement;
    std::string unit_name;
    std::string report;
};

void PrintTo(const IoReportCase& c, std::ostream* os) {
    *os << c.name;
}

class IoFailureReport : public ::testing::TestWithParam<IoReportCase> {};

TEST_P(IoFailureReport, WritesItsFrameAndEndsWithStatusOne) {
    const IoReportCase& k = GetParam();
    const RunResult run = run_in_child({}, [&k] {
        Runtime rt;
        connect_console(rt);
        report_io_failure(rt, k.kind, k.statement, k.unit_name);
    });
    EXPECT_EQ(run.error, k.report);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.exit_status, EXIT_IO_FAILURE);
}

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
        EXPECT_FALSE(message.empty()) << io_failure_number(kind);
        EXPECT_EQ(message.find_first_of("\r\n"), std::string_view::npos);
    }
}

struct MathReportCase {
    MathFault kind;
    std::string report;
    int status;
};

void PrintTo(const MathReportCase& c, std::ostream* os) {
    *os << c.report.substr(0, 5);
}

std::string name_of(const MathReportCase& c) {
    return c.report.substr(0, 5);
}

class MathFaultReport : public ::testing::TestWithParam<MathReportCase> {};

TEST_P(MathFaultReport, WritesItsKindAndEndsWith128PlusItsNumber) {
    const MathReportCase& k = GetParam();
    const RunResult run = run_in_child({}, [&k] {
        Runtime rt;
        connect_console(rt);
        report_math_fault(rt, k.kind);
    });
    EXPECT_EQ(run.error, "\r\nrun-time error " + k.report.substr(0, 5) +
                             ": MATH\r\n- floating-point error: " + k.report.substr(6));
    EXPECT_EQ(run.exit_status, k.status);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MathFaultReport,
    ::testing::Values(MathReportCase{MathFault::invalid, "M6101 invalid\r\n", 129},
                      MathReportCase{MathFault::divide_by_zero, "M6103 divide by 0\r\n", 131},
                      MathReportCase{MathFault::overflow, "M6104 overflow\r\n", 132},
                      MathReportCase{MathFault::stack_underflow, "M6111 stack underflow\r\n", 139},
                      MathReportCase{MathFault::explicitly_generated,
                                     "M6112 explicitly generated\r\n", 140}),
    test::name_of_case);

TEST(Reports, EndTheRunWithTheirStatusWhenStandardErrorRefusesThem) {
    const RunResult run = run_in_child({}, [] {
        ::close(2);
        ::open("/dev/full", O_WRONLY);
        Runtime rt;
        connect_console(rt);
        report_io_failure(rt, IoFailure::file_not_found, StatementKind::open, "x");
    });
    EXPECT_EQ(run.exit_status, EXIT_IO_FAILURE);
    const RunResult closed = run_in_child({}, [] {
        ::close(2);
        Runtime rt;
        connect_console(rt);
        report_math_fault(rt, MathFault::overflow);
    });
    EXPECT_EQ(closed.exit_status, 132);
}

}  // namespace
}  // namespace linefit
