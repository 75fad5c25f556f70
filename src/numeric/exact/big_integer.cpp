// Powers of ten as big integers.
#include "numeric/exact/big_integer.h"

namespace linefit {

BigInteger big_power_of_ten(unsigned exponent) {
    return boost::multiprecision::pow(BigInteger(10), exponent);
}

}  // namespace linefit
