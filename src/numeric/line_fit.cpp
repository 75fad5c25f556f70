// The line fit: running sums, means, then slope and intercept, each operation checked for a
// fault as soon as it is done, as a trapping floating-point unit would.
#include "numeric/line_fit.h"

#include <cstddef>
#include <stdexcept>

#include "numeric/extended.h"
#include "numeric/math_fault.h"
#include "numeric/real_sums.h"

namespace linefit {
namespace {

// One checked step: the operation with its own flags, then the fault check of those flags,
// so that the first operation that faults ends the run.
template <typename Operation, typename... Operands>
auto checked(Operation operation, Operands... operands) {
    FpFlags flags = 0;
    const auto result = operation(operands..., flags);
    check_math_fault(flags);
    return result;
}

Extended widen(Real x) {
    return checked(extended_from_real, x);
}
Extended subtract(Extended a, Extended b) {
    return checked(extended_subtract, a, b);
}
Extended multiply(Extended a, Extended b) {
    return checked(extended_multiply, a, b);
}
Extended divide(Extended a, Extended b) {
    return checked(extended_divide, a, b);
}

// A store into a Real: the second rounding, where an overflow shows.
Real store(Extended x) {
    return checked(extended_to_real, x);
}

// The running sums: the term added in Extended to the sum and stored at once, checked as one
// step (only the store can overflow, and an invalid operand shows first).
Real add_and_store(Real term, Real sum) {
    return checked(real_sum, term, sum);
}
Real multiply_add_and_store(Real a, Real b, Real sum) {
    return checked(real_product_sum, a, b, sum);
}

}  // namespace

void fit_line(std::span<const Real> point_x, std::span<const Real> point_y, Integer point_count,
              Real& intercept, Real& slope) {
    const std::size_t count = point_count > 0 ? static_cast<std::size_t>(point_count) : 0;
    if (count > point_x.size() || count > point_y.size()) {
        throw std::out_of_range("fit_line: more points than the arrays hold");
    }

    // Running sums of x, y, x*x and x*y: each term added in Extended and stored at once.
    Real sum_x = 0;
    Real sum_y = 0;
    Real sum_xx = 0;
    Real sum_xy = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Real x = point_x[i];
        const Real y = point_y[i];
        sum_x = add_and_store(x, sum_x);
        sum_y = add_and_store(y, sum_y);
        sum_xx = multiply_add_and_store(x, x, sum_xx);
        sum_xy = multiply_add_and_store(x, y, sum_xy);
    }

    // Means of x and y: a count of zero makes 0/0 here.
    const Extended n = extended_from_integer(point_count);
    const Real mean_x = store(divide(widen(sum_x), n));
    const Real mean_y = store(divide(widen(sum_y), n));

    // Slope as numerator over denominator: both stay in Extended; the products use the stored
    // means.
    const Extended numerator = subtract(widen(sum_xy), multiply(widen(sum_x), widen(mean_y)));
    const Extended denominator = subtract(widen(sum_xx), multiply(widen(sum_x), widen(mean_x)));
    slope = store(divide(numerator, denominator));

    // Intercept: computed from the stored slope, not the Extended quotient.
    intercept = store(subtract(widen(mean_y), multiply(widen(slope), widen(mean_x))));
}

}  // namespace linefit
