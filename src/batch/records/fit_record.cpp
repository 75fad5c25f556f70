// Why a record has no fit, and telling it.
#include "batch/records/fit_record.h"

#include <utility>

namespace linefit::batch {

namespace {

// The figures past the range of doubles, named and parted by commas; empty when none is.
std::string beyond_range(const FitFigures& figures) {
    const std::pair<const char*, const Figure*> named[] = {{"mean_x", &figures.mean_x},
                                                           {"mean_y", &figures.mean_y},
                                                           {"intercept", &figures.intercept},
                                                           {"slope", &figures.slope},
                                                           {"se_intercept", &figures.se_intercept},
                                                           {"se_slope", &figures.se_slope},
                                                           {"resid_sd", &figures.resid_sd}};
    std::string beyond;
    for (const auto& [name, figure] : named) {
        if (figure->state != FigureState::overflow) continue;
        beyond += (beyond.empty() ? "" : ", ") + std::string(name);
    }
    if (beyond.empty()) return "";
    return beyond + " beyond the range of a double";
}

}  // namespace

// The means exist with one point or all x equal too (only merged sums can put them past the
// largest double): then both are told.
std::string fit_problem(const FitFigures& figures) {
    std::string why;
    switch (figures.outcome) {
        case FitOutcome::no_points:
            return "no points";
        case FitOutcome::one_point:
            why = "only one point";
            break;
        case FitOutcome::all_x_equal:
            why = "all x values are equal";
            break;
        case FitOutcome::fitted:
            return beyond_range(figures);
    }
    const std::string beyond = beyond_range(figures);
    return beyond.empty() ? why : why + "; " + beyond;
}

void tell_fit_problem(const FitRecord& record, Diagnostics& messages) {
    if (record.error.empty()) return;
    const bool fitted = record.figures.outcome == FitOutcome::fitted;
    if (record.group && fitted) {
        messages.about_group(record.input, *record.group, record.error);
    } else if (record.group) {
        messages.no_fit(record.input, *record.group, record.error);
    } else if (fitted) {
        messages.about_file(record.input, record.error);
    } else {
        messages.no_fit(record.input, record.error);
    }
}

}  // namespace linefit::batch
