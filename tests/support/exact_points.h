// Points into exact sums as the batch reader adds them (the short form the fast way, anything
// longer the general way), and figures compared bit for bit: shared by the tests, the fuzz
// target and the long check that hold the fast way of the exact sums to the general way.
#pragma once

#include <string_view>

#include "numeric/exact/exact_decimal.h"
#include "numeric/exact/exact_fit.h"
#include "numeric/exact/exact_sums.h"
#include "numeric/real.h"

namespace linefit::test {

// True when both texts are numbers in range (either form).
inline bool both_numbers(std::string_view x, std::string_view y) {
    const DecimalKind x_kind = scan_decimal(x, '.').kind;
    const DecimalKind y_kind = scan_decimal(y, '.').kind;
    return (x_kind == DecimalKind::short_form || x_kind == DecimalKind::long_form) &&
           (y_kind == DecimalKind::short_form || y_kind == DecimalKind::long_form);
}

// Adds the point (x, y), two number texts, as the batch reader adds it.
inline void add_as_read(ExactSums& sums, std::string_view x, std::string_view y) {
    const DecimalScan x_scan = scan_decimal(x, '.');
    const DecimalScan y_scan = scan_decimal(y, '.');
    if (x_scan.kind == DecimalKind::short_form && y_scan.kind == DecimalKind::short_form) {
        sums.add(x_scan.value, y_scan.value);
    } else {
        sums.add(big_decimal(x, '.'), big_decimal(y, '.'));
    }
}

inline bool same_figure(const Figure& a, const Figure& b) {
    return a.state == b.state &&
           (a.state != FigureState::value || double_bits(a.value) == double_bits(b.value));
}

inline bool same_figures(const FitFigures& a, const FitFigures& b) {
    return a.outcome == b.outcome && same_figure(a.mean_x, b.mean_x) &&
           same_figure(a.mean_y, b.mean_y) && same_figure(a.intercept, b.intercept) &&
           same_figure(a.slope, b.slope) && same_figure(a.se_intercept, b.se_intercept) &&
           same_figure(a.se_slope, b.se_slope) && same_figure(a.resid_sd, b.resid_sd) &&
           same_figure(a.r, b.r) && same_figure(a.r2, b.r2);
}

}  // namespace linefit::test
