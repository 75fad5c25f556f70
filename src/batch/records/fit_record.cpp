// Why a record has no fit, and telling it.
#include "batch/records/fit_record.h"

#include <utility>

namespace linefit::batch {

std::string fit_problem(const FitFigures& figures) {
    switch (figures.outcome) {
        case FitOutcome::no_points:
            return "no points";
        case FitOutcome::one_point:
            return "only one point";
        case FitOutcome::all_x_equal:
            return "all x values are equal";
        case FitOutcome::fitted:
            break;
    }
    const std::pair<const char*, const Figure*> named[] = {{"intercept", &figures.intercept},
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
