// Sums stored into a Real: the general way, through Extended (the short way is inline in the
// header).
#include "numeric/real_sums.h"

namespace linefit {

Real extended_sum(Real a, Real b, FpFlags& flags) {
    const Extended x = extended_from_real(a, flags);
    const Extended y = extended_from_real(b, flags);
    return extended_to_real(extended_add(x, y, flags), flags);
}

Real extended_product_sum(Real a, Real b, Real c, FpFlags& flags) {
    const Extended x = extended_from_real(a, flags);
    const Extended y = extended_from_real(b, flags);
    const Extended z = extended_from_real(c, flags);
    return extended_to_real(extended_add(extended_multiply(x, y, flags), z, flags), flags);
}

}  // namespace linefit
