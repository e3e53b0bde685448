// The library computes the program's colour quantities again in single precision; for the same
// spectrum its values agree with the program's double-precision engine to single-precision
// tolerance. (Duv, whose method differs, is checked against its own worked cases elsewhere;
// CQS and TM-30, whose integration and sample data differ, only on smooth spectra.)
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "colour/color_result.h"
#include "colour/illuminants.h"
#include "colour/numeric.h"
#include "colour/rendering.h"
#include "colour/tables.h"
#include "colour/tlci.h"
#include "colour/tm30.h"
#include "meterlink/colour/meter_colour.h"
#include "meterlink/colour/meter_tables.h"
#include "meterlink/tests/meter_spectra.h"

namespace meterlink {
namespace {

struct Source {
  std::string name;
  std::vector<float> spectrum;
  // CQS and TM-30 integrate by Simpson 3/8 here where the engine sums plainly: for smooth
  // spectra the scores agree closely, for the mercury lines of fluorescent lamps they part by
  // a few points.
  bool smooth = true;
};

std::vector<float> Standard(int index, float scale) {
  std::vector<float> s(kGrid1nm);
  StandardIlluminant(index, s.data());
  for (float& v : s) v *= scale;
  return s;
}

std::vector<Source> Sources() {
  return {
      {"Planck 2856 K", testing::PlanckLamp(2856.0)},
      {"Planck 4000 K", testing::PlanckLamp(4000.0)},
      {"D65", Standard(5, 0.3f)},
      {"F2", Standard(9, 1.5f), false},
      {"F11", Standard(18, 1.5f), false},
      {"white LED", testing::Lines({{450.0, 10.0, 30.0}, {560.0, 50.0, 22.0}, {630.0, 25.0, 8.0}})},
  };
}

TEST(MeterEngineAgreementTest, ChromaticityCctAndRenderingMatchTheEngine) {
  for (const Source& src : Sources()) {
    SCOPED_TRACE(src.name);
    std::vector<float> meter(kMeterResultSlots);
    ASSERT_EQ(ComputeMeterResult(MeterGrid1nm(), src.spectrum.data(), kGrid1nm, meter.data()), 0);

    std::vector<double> values(kGrid1nmCount);
    FloatsToDoubles(src.spectrum.data(), values.data(), kGrid1nmCount);
    ColorResult engine{};
    ComputeColorResult(GetWavelengthGrid1nm(), values.data(), kGrid1nmCount, 0, &engine);

    EXPECT_NEAR(meter[slot::kX], engine[kParamCieX], 2e-6);
    EXPECT_NEAR(meter[slot::kY], engine[kParamCieY], 2e-6);
    EXPECT_NEAR(meter[slot::kUPrime], engine[kParamCieUp], 2e-6);
    EXPECT_NEAR(meter[slot::kVPrime], engine[kParamCieVp], 2e-6);
    EXPECT_NEAR(meter[slot::kCct], engine[kParamCct], engine[kParamCct] * 2e-5);
    EXPECT_NEAR(meter[slot::kIlluminance], engine[kParamLux], engine[kParamLux] * 1e-5);
    EXPECT_NEAR(meter[slot::kPhotonFlux], engine[kParamPpfd380], engine[kParamPpfd380] * 1e-5);
    EXPECT_NEAR(meter[slot::kSpRatio], engine[kParamSpRatio], engine[kParamSpRatio] * 1e-5);
    EXPECT_NEAR(meter[slot::kPeak], engine[kParamPeakWavelength], 1e-9);
    EXPECT_NEAR(meter[slot::kFwhm], engine[kParamFwhm], 1e-3);
    EXPECT_NEAR(meter[slot::kDominant], engine[kParamDominantWavelength], 1e-2);
    EXPECT_NEAR(meter[slot::kPurity] * 100.0, engine[kParamPurity], 1e-3);

    // Rendering on the 5 nm spectrum at the engine's CCT.
    double s5[kGrid5nmCount], xbar[kGrid5nmCount], ybar[kGrid5nmCount], zbar[kGrid5nmCount];
    for (int k = 0; k < kGrid5nmCount; ++k) {
      s5[k] = values[static_cast<std::size_t>(5 * k)];
      xbar[k] = GetCmf2X()[5 * k];
      ybar[k] = GetCmf2Y()[5 * k];
      zbar[k] = GetCmf2Z()[5 * k];
    }
    const double cct = engine[kParamCct];
    double r[16] = {};
    const double ra =
        ComputeCri(GetWavelengthGrid5nm(), s5, kGrid5nmCount, cct, xbar, ybar, zbar, r);
    EXPECT_NEAR(meter[slot::kRa], ra, 0.01);
    EXPECT_NEAR(meter[slot::kRe], r[15], 0.01);
    for (int i = 0; i < 15; ++i) EXPECT_NEAR(meter[slot::kR1 + i], r[i], 0.02) << "R" << i + 1;
    if (src.smooth) {
      double q[15] = {};
      const double qa =
          ComputeCqs(GetWavelengthGrid5nm(), s5, kGrid5nmCount, cct, xbar, ybar, zbar, q);
      EXPECT_NEAR(meter[slot::kCqsQa], qa, 0.5);
      for (int i = 0; i < 15; ++i) EXPECT_NEAR(meter[slot::kQ1 + i], q[i], 0.5) << "Q" << i + 1;
      // TM-30 likewise integrates by Simpson 3/8 and holds the TM-30-15 samples; for smooth
      // spectra both change Rf and Rg by hundredths.
      Tm30Result tm{};
      ComputeTm30(GetWavelengthGrid5nm(), s5, kGrid5nmCount, static_cast<float>(cct), &tm);
      EXPECT_NEAR(meter[slot::kRf], tm[kTm30Rf], 0.25);
      EXPECT_NEAR(meter[slot::kRg], tm[kTm30Rg], 0.25);
    }
    double tlci = -1.0;
    ComputeTlci(GetWavelengthGrid5nm(), s5, kGrid5nmCount, cct, &tlci);
    EXPECT_NEAR(meter[slot::kTlci], tlci, 0.5);
    double g[3] = {};
    ComputeGamutIndices(GetWavelengthGrid5nm(), s5, kGrid5nmCount, cct, xbar, ybar, zbar, g);
    EXPECT_NEAR(meter[slot::kGai], g[0], g[0] * 1e-4);
    EXPECT_NEAR(meter[slot::kGaiBb8], g[1], g[1] * 1e-4);
    EXPECT_NEAR(meter[slot::kGaiBb15], g[2], g[2] * 1e-4);
  }
}

}  // namespace
}  // namespace meterlink
