// The soft floor of the CQS and TM-30 scores on a number type T: 10·ln(e^(x/10) + 1), about x
// well above 0 and about 0 well below it, so that no score goes negative.
#pragma once

#include <cmath>

namespace kernels {

template <typename T>
T SoftFloor(T x) {
  return T(10) * std::log(std::exp(x / T(10)) + T(1));
}

}  // namespace kernels
