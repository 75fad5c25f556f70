// Powers of ten as big integers.
#include "numeric/exact/big_integer.h"

#include <vector>

namespace linefit {

namespace {

// Powers below this are kept once computed, on each thread: the sums of a data file ask for
// the same few powers at every point that takes the general way, and a power at a large
// scale costs about as much as the product it serves. The largest, 10^4095, takes 1.7 KB.
constexpr unsigned KEPT_POWERS = 4096;

}  // namespace

BigInteger big_power_of_ten(unsigned exponent) {
    if (exponent >= KEPT_POWERS) return boost::multiprecision::pow(BigInteger(10), exponent);
    thread_local std::vector<BigInteger> kept;
    if (kept.size() <= exponent) kept.resize(exponent + 1);
    BigInteger& power = kept[exponent];
    if (power == 0) power = boost::multiprecision::pow(BigInteger(10), exponent);
    return power;
}

}  // namespace linefit
