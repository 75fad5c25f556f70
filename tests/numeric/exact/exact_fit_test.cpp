// The figures of the fit against an exact reference that shares no code with the program:
// tools/make_fit_reference.py computes them with Python's fractions on centred sums (the
// program uses raw sums) and writes data/vectors/batch_fit.jsonl. Every data set is read
// three ways that must give the same bits: as the reader adds points (the fast way where it
// holds), the general way alone, and in parts whose sums are merged.
#include "numeric/exact/exact_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "numeric/exact/exact_sums.h"
#include "support/bit_patterns.h"
#include "support/exact_points.h"

namespace linefit {
namespace {

struct ReferenceCase {
    std::string name;
    std::string kind;
    std::string outcome;
    std::vector<std::string> x, y;
    nlohmann::json expected;
};

std::vector<ReferenceCase> reference_cases() {
    std::vector<ReferenceCase> cases;
    std::ifstream in(std::string(LINEFIT_TEST_DATA) + "/vectors/batch_fit.jsonl");
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json record = nlohmann::json::parse(line);
        cases.push_back({record["name"], record["kind"], record["outcome"], record["x"],
                         record["y"], record["expected"]});
    }
    return cases;
}

const char* outcome_name(FitOutcome outcome) {
    switch (outcome) {
        case FitOutcome::fitted:
            return "fitted";
        case FitOutcome::no_points:
            return "no_points";
        case FitOutcome::one_point:
            return "one_point";
        case FitOutcome::all_x_equal:
            return "all_x_equal";
    }
    return "?";
}

std::string shown(const Figure& figure) {
    switch (figure.state) {
        case FigureState::none:
            return "null";
        case FigureState::overflow:
            return "overflow";
        case FigureState::value:
            break;
    }
    return double_hex(figure.value);
}

void expect_figures(const FitFigures& figures, const ReferenceCase& c, const char* way) {
    EXPECT_EQ(outcome_name(figures.outcome), c.outcome) << way;
    const std::pair<const char*, const Figure*> named[] = {{"mean_x", &figures.mean_x},
                                                           {"mean_y", &figures.mean_y},
                                                           {"intercept", &figures.intercept},
                                                           {"slope", &figures.slope},
                                                           {"se_intercept", &figures.se_intercept},
                                                           {"se_slope", &figures.se_slope},
                                                           {"resid_sd", &figures.resid_sd},
                                                           {"r", &figures.r},
                                                           {"r2", &figures.r2}};
    for (const auto& [name, figure] : named) {
        const nlohmann::json& expected = c.expected[name];
        EXPECT_EQ(shown(*figure), expected.is_null() ? "null" : expected.get<std::string>())
            << name << ", " << way;
    }
}

// The points added as the batch reader adds them: short forms the fast way.
void add_as_read(ExactSums& sums, const std::string& x, const std::string& y) {
    ASSERT_TRUE(test::both_numbers(x, y)) << x << " " << y;
    test::add_as_read(sums, x, y);
}

class ExactReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ExactReference, EveryFigureIsTheNearestDouble) {
    const ReferenceCase& c = GetParam();
    ASSERT_EQ(c.x.size(), c.y.size());

    ExactSums as_read;
    for (std::size_t i = 0; i < c.x.size(); ++i)
        add_as_read(as_read, c.x[i], c.y[i]);
    expect_figures(fit_figures(as_read.total()), c, "as read");

    PointSums general;
    for (std::size_t i = 0; i < c.x.size(); ++i)
        add_point(general, big_decimal(c.x[i], '.'), big_decimal(c.y[i], '.'));
    expect_figures(fit_figures(general), c, "the general way");

    ExactSums parts[3];
    for (std::size_t i = 0; i < c.x.size(); ++i)
        add_as_read(parts[(i * 7) % 3], c.x[i], c.y[i]);
    ExactSums merged;
    for (int part : {2, 0, 1})
        merged.merge(parts[part]);
    expect_figures(fit_figures(merged.total()), c, "merged from parts");
}

INSTANTIATE_TEST_SUITE_P(DataSets, ExactReference, ::testing::ValuesIn(reference_cases()),
                         [](const auto& param_info) { return param_info.param.name; });

// NIST's certified values for the Norris data, to all 15 digits they give: each figure lies
// within half a unit of the 15th digit of the certified value (which is the exact value
// rounded to 15 digits), give or take the half unit in the last place of its own rounding.
TEST(ExactReference, NorrisToEveryCertifiedDigit) {
    for (const ReferenceCase& c : reference_cases()) {
        if (c.name != "norris") continue;
        ExactSums sums;
        for (std::size_t i = 0; i < c.x.size(); ++i)
            add_as_read(sums, c.x[i], c.y[i]);
        const FitFigures figures = fit_figures(sums.total());
        const std::pair<const Figure*, const char*> certified[] = {
            {&figures.intercept, "-0.262323073774029"},
            {&figures.slope, "1.00211681802045"},
            {&figures.se_intercept, "0.232818234301152"},
            {&figures.se_slope, "4.29796848199937E-04"},
            {&figures.resid_sd, "0.884796396144373"},
            {&figures.r2, "0.999993745883712"},
        };
        for (const auto& [figure, text] : certified) {
            const double value = std::strtod(text, nullptr);
            const double unit = std::pow(10.0, std::floor(std::log10(std::abs(value))) - 14);
            const double half_ulp = (std::nextafter(figure->value, INFINITY) - figure->value) / 2;
            EXPECT_LE(std::abs(figure->value - value), unit / 2 + half_ulp)
                << text << " against " << double_hex(figure->value);
        }
        return;
    }
    FAIL() << "no norris data set in the reference";
}

}  // namespace
}  // namespace linefit
