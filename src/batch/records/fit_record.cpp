// Why a record has no fit.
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

}  // namespace linefit::batch
