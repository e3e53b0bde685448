// A test spectrum for the chart and report tests: smooth, warm white, 380..780 nm in 1 nm steps.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

// A blue peak at 450 nm under a broad phosphor hump at 600 nm, scaled by k.
inline std::vector<float> WarmWhiteSpectrum(double k) {
  std::vector<float> s(401);
  for (int i = 0; i < 401; ++i) {
    const double w = 380 + i;
    const double blue = std::exp(-0.5 * std::pow((w - 450) / 12.0, 2));
    const double phosphor = std::exp(-0.5 * std::pow((w - 600) / 60.0, 2));
    s[static_cast<std::size_t>(i)] = static_cast<float>(k * (0.6 * blue + phosphor));
  }
  return s;
}
