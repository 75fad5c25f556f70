// BigInteger: the exact integers of the batch fit's general way, and the powers of ten it
// scales by. Boost.Multiprecision's cpp_int is header-only and gives the same values on every
// target; only the time it takes depends on the machine's word.
#pragma once

#include <boost/multiprecision/cpp_int.hpp>

namespace linefit {

using BigInteger = boost::multiprecision::cpp_int;

// 10^exponent, exponent >= 0.
BigInteger big_power_of_ten(unsigned exponent);

}  // namespace linefit
