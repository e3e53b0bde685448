// The 323 lights on which the engine's math paths are held against each other: the standard
// lights, Planck and daylight across the CCT range, phosphor white LEDs, narrow lines and
// three-line mixes. All on the 1 nm grid, each with a name for failure messages.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "colour/illuminants.h"
#include "colour/tables.h"

namespace agreement {

struct Light {
  std::string name;
  std::vector<double> values;  // on GetWavelengthGrid1nm()
};

inline double Gaussian(double nm, double centre, double width) {
  const double d = (nm - centre) / width;
  return std::exp(-0.5 * d * d);
}

template <typename F>
Light OnGrid(const std::string& name, F f) {
  Light l{name, std::vector<double>(kGrid1nmCount)};
  for (int i = 0; i < kGrid1nmCount; ++i) l.values[i] = f(GetWavelengthGrid1nm()[i]);
  return l;
}

inline std::vector<Light> Lights() {
  std::vector<Light> lights;
  // 20 standard lights as the program stores them (single precision).
  for (int i = 0; i < kStandardLightCount; ++i) {
    std::vector<float> f(kGrid1nmCount);
    StandardIlluminant(i, f.data());
    lights.push_back(Light{GetStandardLightId(i), std::vector<double>(f.begin(), f.end())});
  }
  // 100 Planck radiators, 1600 K to 20000 K in equal ratios.
  for (int k = 0; k < 100; ++k) {
    const double t = 1600.0 * std::pow(20000.0 / 1600.0, k / 99.0);
    Light l{"Planck " + std::to_string(t) + " K", std::vector<double>(kGrid1nmCount)};
    PlanckSpectrum(GetWavelengthGrid1nm(), l.values.data(), kGrid1nmCount, t);
    lights.push_back(l);
  }
  // 50 daylight phases, 4000 K to 25000 K, resampled from the 5 nm basis.
  for (int k = 0; k < 50; ++k) {
    const double t = 4000.0 + k * (21000.0 / 49.0);
    double d5[kGrid5nmCount];
    DaylightSpectrum(GetWavelengthGrid5nm(), d5, kGrid5nmCount, t);
    Light l{"daylight " + std::to_string(t) + " K", std::vector<double>(kGrid1nmCount)};
    for (int i = 0; i < kGrid1nmCount; ++i) {
      const int j = i / 5;
      const double f = (i % 5) / 5.0;
      l.values[i] = j + 1 < kGrid5nmCount ? d5[j] + f * (d5[j + 1] - d5[j]) : d5[j];
    }
    lights.push_back(l);
  }
  // 108 white LEDs: blue die, broad phosphor, three blue shares.
  for (int blue = 440; blue <= 465; blue += 5) {
    for (int phosphor = 550; phosphor <= 600; phosphor += 10) {
      for (double share : {0.6, 1.2, 2.0}) {
        lights.push_back(OnGrid("LED " + std::to_string(blue) + "/" + std::to_string(phosphor) +
                                    " x" + std::to_string(share),
                                [=](double nm) {
                                  return share * Gaussian(nm, blue, 10.0) +
                                         Gaussian(nm, phosphor, 55.0);
                                }));
      }
    }
  }
  // 15 narrow lines, 400 nm to 680 nm.
  for (int centre = 400; centre <= 680; centre += 20) {
    lights.push_back(OnGrid("line " + std::to_string(centre) + " nm",
                            [=](double nm) { return Gaussian(nm, centre, 4.0); }));
  }
  // 30 three-line mixes of varying balance.
  for (int k = 0; k < 30; ++k) {
    const double red = 0.4 + 0.05 * k;
    const double green = 1.0 + 0.3 * std::sin(k);
    const double blue = 0.5 + 0.02 * k;
    const double width = 8.0 + (k % 5) * 4.0;
    lights.push_back(OnGrid("RGB mix " + std::to_string(k), [=](double nm) {
      return blue * Gaussian(nm, 455.0, width) + green * Gaussian(nm, 530.0, width) +
             red * Gaussian(nm, 625.0, width);
    }));
  }
  return lights;
}

}  // namespace agreement
