// The line fit: results to the bit for well-posed and degenerate point sets, the fault that
// ends a fit and what it leaves written, and the reference cases.
#include "numeric/line_fit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "numeric/math_fault.h"
#include "support/bit_patterns.h"
#include "support/case_names.h"
#include "support/json_lines.h"

namespace linefit {
namespace {

using test::PrintTo;

// Left in both results before a fit, to see which of them a fault left unwritten.
constexpr std::uint32_t UNTOUCHED = 0x7FC0DEAD;

struct FitOutcome {
    std::optional<MathFault> fault;
    std::uint32_t slope = UNTOUCHED;
    std::uint32_t intercept = UNTOUCHED;
};

FitOutcome run_fit(const std::vector<Real>& x, const std::vector<Real>& y, Integer count) {
    Real intercept = real_from_bits(UNTOUCHED);
    Real slope = real_from_bits(UNTOUCHED);
    FitOutcome outcome;
    try {
        fit_line(x, y, count, intercept, slope);
    } catch (const MathFaultError& e) {
        outcome.fault = e.kind;
    }
    outcome.slope = real_bits(slope);
    outcome.intercept = real_bits(intercept);
    return outcome;
}

FitOutcome run_fit(const std::vector<Real>& x, const std::vector<Real>& y) {
    return run_fit(x, y, static_cast<Integer>(x.size()));
}

struct FitCase {
    const char* name;
    std::vector<Real> x;
    std::vector<Real> y;
    std::uint32_t slope;
    std::uint32_t intercept;
};

class LineFitResult : public ::testing::TestWithParam<FitCase> {};

TEST_P(LineFitResult, GivesTheseBits) {
    const FitCase& c = GetParam();
    const FitOutcome outcome = run_fit(c.x, c.y);
    ASSERT_FALSE(outcome.fault.has_value());
    EXPECT_EQ(bits_hex(outcome.slope), bits_hex(c.slope));
    EXPECT_EQ(bits_hex(outcome.intercept), bits_hex(c.intercept));
}

INSTANTIATE_TEST_SUITE_P(
    Points, LineFitResult,
    ::testing::Values(
        FitCase{"exact_line", {1, 2, 3}, {2, 4, 6}, 0x40000000, 0x00000000},
        // The means are rounded to Real before use: not 13/14 and 1/2.
        FitCase{"rounded_means", {1, 2, 4}, {1, 3, 4}, 0x3F6DB6D8, 0x3F00000B},
        FitCase{"decimal_data",
                {1, 2, 3, 4, 5},
                {2.2f, 4.1f, 6.3f, 7.9f, 10.1f},
                0x3FFAE14A,
                0x3E75C250},
        // A single point whose x*x is inexact in Real leaves a residue as denominator.
        FitCase{"one_inexact_point", {0.1f}, {0.3f}, 0xBF8BA2E9, 0x3ED1745E}));

struct FaultCase {
    const char* name;
    std::vector<Real> x;
    std::vector<Real> y;
    MathFault fault;
    bool slope_written;
};

class LineFitFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(LineFitFault, EndsTheFitThere) {
    const FaultCase& c = GetParam();
    const FitOutcome outcome = run_fit(c.x, c.y);
    ASSERT_TRUE(outcome.fault.has_value());
    EXPECT_EQ(*outcome.fault, c.fault);
    EXPECT_EQ(outcome.slope != UNTOUCHED, c.slope_written);
    EXPECT_EQ(bits_hex(outcome.intercept), bits_hex(UNTOUCHED));
}

INSTANTIATE_TEST_SUITE_P(
    Degenerate, LineFitFault,
    ::testing::Values(
        FaultCase{"no_points", {}, {}, MathFault::invalid, false},
        FaultCase{"same_point_twice", {2, 2}, {3, 3}, MathFault::invalid, false},
        FaultCase{"one_exact_point", {3}, {5}, MathFault::invalid, false},
        // mean_y is the Real nearest to 4/3, so the numerator is not zero.
        FaultCase{"all_x_equal", {1, 1, 1}, {1, 1, 2}, MathFault::divide_by_zero, false},
        // 3 * y is not a Real, so the numerator keeps a residue.
        FaultCase{"one_point_inexact_y", {3}, {0.1f}, MathFault::divide_by_zero, false}));

INSTANTIATE_TEST_SUITE_P(
    Overflow, LineFitFault,
    ::testing::Values(
        FaultCase{"first_square_too_large", {2e19f, 1e19f}, {1, 2}, MathFault::overflow, false},
        FaultCase{"sum_of_y_too_large", {1, 2}, {3e38f, 3e38f}, MathFault::overflow, false},
        FaultCase{"slope_too_large", {1, 2}, {-3e38f, 3e38f}, MathFault::overflow, false},
        // The slope 3e38 is stored; mean_y - slope * mean_x is not.
        FaultCase{"intercept_too_large", {1, 2}, {-1.5e38f, 1.5e38f}, MathFault::overflow, true}));

TEST(LineFit, ReadsOnlyTheFirstPointCountPoints) {
    const std::vector<Real> x{1, 2, 3, 1e30f};
    const std::vector<Real> y{2, 4, 6, -1e30f};
    const FitOutcome outcome = run_fit(x, y, 3);
    ASSERT_FALSE(outcome.fault.has_value());
    EXPECT_EQ(bits_hex(outcome.slope), bits_hex(0x40000000));
    EXPECT_EQ(bits_hex(outcome.intercept), bits_hex(0x00000000));
}

TEST(LineFit, NegativeCountIsNoPointsAtAll) {
    const FitOutcome outcome = run_fit({1}, {1}, -5);
    ASSERT_TRUE(outcome.fault.has_value());
    // The count itself divides: 0 / -5 is a quiet zero, so the fault comes from 0/0 later.
    EXPECT_EQ(*outcome.fault, MathFault::invalid);
}

TEST(LineFit, SubnormalPointsPassSilently) {
    // x*x underflows to zero in every sum; the fit carries on with what is left.
    const FitOutcome outcome = run_fit({real_from_bits(0x00000001), 1}, {1, 2});
    EXPECT_FALSE(outcome.fault.has_value());
}

TEST(LineFit, RefusesACountPastTheArrays) {
    const std::vector<Real> x{1, 2};
    Real intercept = 0;
    Real slope = 0;
    EXPECT_THROW(fit_line(x, x, 3, intercept, slope), std::out_of_range);
}

std::vector<Real> reals_from_hex(const std::vector<std::string>& patterns) {
    std::vector<Real> values;
    for (const std::string& p : patterns) {
        values.push_back(real_from_bits(static_cast<std::uint32_t>(std::stoul(p, nullptr, 16))));
    }
    return values;
}

TEST(LineFitReference, EveryCaseGivesItsBitsOrFault) {
    const auto records =
        test::read_json_lines(std::string(LINEFIT_TEST_DATA) + "/vectors/fit.jsonl");
    ASSERT_FALSE(records.empty());
    for (const nlohmann::json& r : records) {
        if (r.value("ambiguous", false)) continue;
        const std::vector<Real> x = reals_from_hex(r.at("x_bits").get<std::vector<std::string>>());
        const std::vector<Real> y = reals_from_hex(r.at("y_bits").get<std::vector<std::string>>());
        const FitOutcome outcome =
            run_fit(x, y, static_cast<Integer>(r.at("count").get<long long>()));
        if (r.at("result").get<std::string>() == "fault") {
            ASSERT_TRUE(outcome.fault.has_value()) << r.dump();
            EXPECT_EQ(static_cast<int>(*outcome.fault), r.at("fault").get<long long>()) << r.dump();
        } else {
            ASSERT_FALSE(outcome.fault.has_value()) << r.dump();
            EXPECT_EQ(bits_hex(outcome.slope), r.at("slope_bits").get<std::string>()) << r.dump();
            EXPECT_EQ(bits_hex(outcome.intercept), r.at("intercept_bits").get<std::string>())
                << r.dump();
        }
    }
}

}  // namespace
}  // namespace linefit
