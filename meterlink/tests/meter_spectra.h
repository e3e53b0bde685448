// Test light sources on the library's 1 nm grid: a blackbody, a narrow-band LED and two-line
// mixtures, scaled to realistic irradiance levels.
#pragma once

#include <cmath>
#include <vector>

#include "meterlink/colour/meter_tables.h"

namespace meterlink::testing {

// Blackbody at T kelvin, 380..780 nm, scaled so that its largest value is `peak`.
inline std::vector<float> PlanckLamp(double T, double peak = 50.0) {
  std::vector<double> d(kGrid1nm);
  double maximum = 0.0;
  for (int k = 0; k < kGrid1nm; ++k) {
    const double lambda = (380.0 + k) * 1e-9;
    d[static_cast<std::size_t>(k)] =
        1.0 / (std::pow(lambda, 5) * std::expm1(1.4388e-2 / (lambda * T)));
    maximum = std::fmax(maximum, d[static_cast<std::size_t>(k)]);
  }
  std::vector<float> f(kGrid1nm);
  for (int k = 0; k < kGrid1nm; ++k)
    f[static_cast<std::size_t>(k)] =
        static_cast<float>(d[static_cast<std::size_t>(k)] / maximum * peak);
  return f;
}

// Sum of Gaussian lines (centre nm, width sigma nm, height).
struct Line {
  double centre;
  double sigma;
  double height;
};

inline std::vector<float> Lines(std::initializer_list<Line> lines) {
  std::vector<float> f(kGrid1nm, 0.0f);
  for (int k = 0; k < kGrid1nm; ++k) {
    double v = 0.0;
    for (const Line& l : lines) {
      const double d = (380.0 + k - l.centre) / l.sigma;
      v += l.height * std::exp(-0.5 * d * d);
    }
    f[static_cast<std::size_t>(k)] = static_cast<float>(v);
  }
  return f;
}

// Every fifth value: the spectrum on the 5 nm grid.
inline std::vector<float> Every5nm(const std::vector<float>& s) {
  std::vector<float> f(kGrid5nm);
  for (int k = 0; k < kGrid5nm; ++k)
    f[static_cast<std::size_t>(k)] = s[static_cast<std::size_t>(5 * k)];
  return f;
}

}  // namespace meterlink::testing
