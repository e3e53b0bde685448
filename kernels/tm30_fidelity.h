// The fidelity score of IES TM-30 from a colour difference ΔE' in CAM02-UCS on a number type T,
// beside the CAM02 steps of cam02.h: 10·ln(e^((100 - 7.54·ΔE')/10) + 1), the score
// 100 - 7.54·ΔE' with a soft floor at 0. The scaling factor is single precision like the
// model's other fixed constants.
#pragma once

#include "kernels/soft_floor.h"

namespace kernels {

template <typename T>
inline constexpr T kFidelityScale = T(7.54f);

// 100 - 7.54·ΔE': the score before its soft floor.
template <typename T>
T UnscaledFidelity(T deltaE) {
  return T(100) - kFidelityScale<T> * deltaE;
}

// 10·ln(e^(x/10) + 1): about x well above 0, about 0 well below it.
template <typename T>
T FidelitySoftFloor(T x) {
  return SoftFloor(x);
}

template <typename T>
T FidelityScore(T deltaE) {
  return FidelitySoftFloor(UnscaledFidelity(deltaE));
}

}  // namespace kernels
