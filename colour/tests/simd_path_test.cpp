#include "colour/fast/simd_path.h"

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

namespace {

// Puts the path chosen at start back when a test ends.
class SimdPathTest : public testing::Test {
 protected:
  void TearDown() override { SetSimdPath(initial_); }
  const SimdPath initial_ = ActiveSimdPath();
};

struct Light {
  std::string name;
  std::vector<double> wavelengths;
  std::vector<double> values;
};

std::vector<Light> Lights() {
  const double* g1 = GetWavelengthGrid1nm();
  const std::vector<double> grid(g1, g1 + kGrid1nmCount);
  std::vector<Light> lights;
  auto onGrid = [&](const std::string& name, auto f) {
    Light l{name, grid, std::vector<double>(kGrid1nmCount)};
    for (int i = 0; i < kGrid1nmCount; ++i) l.values[i] = f(grid[i]);
    lights.push_back(l);
  };
  std::vector<float> f2(kGrid1nmCount);
  StandardIlluminant(9, f2.data());
  onGrid("fluorescent F2", [&](double w) { return f2[static_cast<int>(w) - 380]; });
  onGrid("white LED", [](double w) {
    const double blue = (w - 450.0) / 10.0, phosphor = (w - 565.0) / 55.0;
    return 1.2 * std::exp(-0.5 * blue * blue) + std::exp(-0.5 * phosphor * phosphor);
  });
  std::vector<double> planck(kGrid1nmCount);
  PlanckSpectrum(g1, planck.data(), kGrid1nmCount, 2856.0);
  onGrid("incandescent A", [&](double w) { return planck[static_cast<int>(w) - 380]; });
  onGrid("narrow band at 520 nm", [](double w) {
    const double d = (w - 520.0) / 4.0;
    return std::exp(-0.5 * d * d);
  });
  Light offGrid{"off-grid 2 nm steps", {}, {}};
  for (double w = 360.0; w <= 800.0; w += 2.0) {
    offGrid.wavelengths.push_back(w);
    offGrid.values.push_back(1.0 + 0.5 * std::sin(w / 40.0));
  }
  lights.push_back(offGrid);
  return lights;
}

// Everything the engine computes for a light, as raw doubles.
std::vector<double> EvaluateEverything(const Light& l) {
  const int count = static_cast<int>(l.values.size());
  std::vector<double> all;
  ColorResult r;
  ComputeColorResult(l.wavelengths.data(), l.values.data(), count, 0, &r);
  all.insert(all.end(), r.values, r.values + kColorResultCount);
  // TM-30 and TLCI also at CCTs inside their blend bands, and the rendering methods apart.
  for (double cct : {r[kParamCct], 3800.0, 5000.0}) {
    Tm30Result t;
    ComputeTm30(l.wavelengths.data(), l.values.data(), count, static_cast<float>(cct), &t);
    all.insert(all.end(), t.values, t.values + kTm30ResultCount);
    double qa = -1.0;
    ComputeTlci(l.wavelengths.data(), l.values.data(), count, cct, &qa);
    all.push_back(qa);
    double s5[kGrid5nmCount], x[kGrid5nmCount], y[kGrid5nmCount], z[kGrid5nmCount];
    ResampleLinear(l.wavelengths.data(), l.values.data(), count, GetWavelengthGrid5nm(), s5,
                   kGrid5nmCount);
    for (int i = 0; i < kGrid5nmCount; ++i) {
      x[i] = GetCmf2X()[5 * i];
      y[i] = GetCmf2Y()[5 * i];
      z[i] = GetCmf2Z()[5 * i];
    }
    RenderingIndices ri{};
    ComputeRenderingIndices(GetWavelengthGrid5nm(), s5, kGrid5nmCount, cct, x, y, z, &ri);
    all.push_back(ri.ra);
    all.push_back(ri.qa);
    all.insert(all.end(), ri.r, ri.r + 16);
    all.insert(all.end(), ri.q, ri.q + 15);
    all.insert(all.end(), ri.g, ri.g + 3);
  }
  const double white[3] = {95.047, 100.0, 108.883};
  const double samples[][3] = {{19.31, 23.93, 10.14}, {95.047, 100.0, 108.883}, {0.0, 0.0, 0.0}};
  for (const auto& sample : samples) {
    double ucs[3];
    Cam02Ucs(white, sample, ucs);
    all.insert(all.end(), ucs, ucs + 3);
  }
  return all;
}

TEST_F(SimdPathTest, BaselineIsAlwaysAvailableAndAvx2OnlyWhereSupported) {
  EXPECT_TRUE(SimdPathSupported(SimdPath::kBaseline));
  EXPECT_TRUE(SetSimdPath(SimdPath::kBaseline));
  EXPECT_EQ(ActiveSimdPath(), SimdPath::kBaseline);
  const bool avx2 = SimdPathSupported(SimdPath::kAvx2);
  EXPECT_EQ(SetSimdPath(SimdPath::kAvx2), avx2);
  EXPECT_EQ(ActiveSimdPath(), avx2 ? SimdPath::kAvx2 : SimdPath::kBaseline);
}

// Each vector path differs from the plain evaluation (the scalar path) in the last digits only:
// every value within 1e-12, relative, or absolute under 1, here also for TM-30 and TLCI at CCTs
// inside their blend bands, the rendering methods on their own and CAM02-UCS of single samples.
TEST_F(SimdPathTest, VectorPathsAgreeWithThePlainEvaluation) {
  for (const Light& l : Lights()) {
    SCOPED_TRACE(l.name);
    ASSERT_TRUE(SetSimdPath(SimdPath::kScalar));
    const std::vector<double> plain = EvaluateEverything(l);
    // Not a vacuous comparison: the light is rated.
    EXPECT_GT(plain[kParamCieX], 0.0);
    for (SimdPath path : {SimdPath::kBaseline, SimdPath::kAvx2}) {
      if (!SetSimdPath(path)) continue;  // no AVX2 on this processor
      const std::vector<double> fast = EvaluateEverything(l);
      ASSERT_EQ(plain.size(), fast.size());
      for (size_t i = 0; i < plain.size(); ++i) {
        if (std::isnan(plain[i]) && std::isnan(fast[i])) continue;
        const double scale = std::fmax(1.0, std::fmax(std::fabs(plain[i]), std::fabs(fast[i])));
        ASSERT_LE(std::fabs(plain[i] - fast[i]) / scale, 1e-12)
            << "path " << static_cast<int>(path) << ", value " << i << ": " << plain[i]
            << " against " << fast[i];
      }
    }
  }
}

}  // namespace
