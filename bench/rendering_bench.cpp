// Speed of full spectrum evaluations (colour rendering, TM-30 and TLCI included) on realistic
// lights, and of the costly steps alone. Budget: under 50 µs per full evaluation on one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "colour/color_result.h"
#include "colour/fast/simd_path.h"
#include "colour/illuminants.h"
#include "colour/numeric.h"
#include "colour/rendering.h"
#include "colour/tables.h"
#include "colour/tlci.h"
#include "colour/tm30.h"

namespace {

enum Light { kFluorescent = 0, kWhiteLed = 1, kIncandescent = 2 };

std::vector<double> MakeLight(int light) {
  std::vector<double> s(kGrid1nmCount);
  const double* grid = GetWavelengthGrid1nm();
  switch (light) {
    case kFluorescent: {  // CIE F2, cool white
      std::vector<float> f(kGrid1nmCount);
      StandardIlluminant(9, f.data());
      FloatsToDoubles(f.data(), s.data(), kGrid1nmCount);
      break;
    }
    case kWhiteLed:  // blue die plus a broad yellow phosphor, about 5000 K
      for (int i = 0; i < kGrid1nmCount; ++i) {
        const double blue = (grid[i] - 450.0) / 10.0;
        const double phosphor = (grid[i] - 565.0) / 55.0;
        s[i] = 1.2 * std::exp(-0.5 * blue * blue) + std::exp(-0.5 * phosphor * phosphor);
      }
      break;
    default:  // CIE A
      PlanckSpectrum(grid, s.data(), kGrid1nmCount, 2856.0);
      break;
  }
  return s;
}

const char* LightName(int light) {
  switch (light) {
    case kFluorescent:
      return "fluorescent F2";
    case kWhiteLed:
      return "white LED";
    default:
      return "incandescent A";
  }
}

void BM_FullEvaluation(benchmark::State& state) {
  const std::vector<double> s = MakeLight(static_cast<int>(state.range(0)));
  state.SetLabel(LightName(static_cast<int>(state.range(0))));
  ColorResult result;
  for (auto _ : state) {
    ComputeColorResult(GetWavelengthGrid1nm(), s.data(), kGrid1nmCount, 0, &result);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_FullEvaluation)
    ->DenseRange(kFluorescent, kIncandescent)
    ->Unit(benchmark::kMicrosecond);

// The same on the SSE2 path that processors without AVX2 take (narrower vectors, no fused
// multiply-add).
void BM_FullEvaluationBaselinePath(benchmark::State& state) {
  const SimdPath initial = ActiveSimdPath();
  SetSimdPath(SimdPath::kBaseline);
  BM_FullEvaluation(state);
  SetSimdPath(initial);
}
BENCHMARK(BM_FullEvaluationBaselinePath)
    ->DenseRange(kFluorescent, kIncandescent)
    ->Unit(benchmark::kMicrosecond);

// The same with the C library's pow, exp, log, atan2, cos and sin one element at a time: the
// evaluation before the vector rows, measured beside them.
void BM_FullEvaluationScalarPath(benchmark::State& state) {
  const SimdPath initial = ActiveSimdPath();
  SetSimdPath(SimdPath::kScalar);
  BM_FullEvaluation(state);
  SetSimdPath(initial);
}
BENCHMARK(BM_FullEvaluationScalarPath)
    ->DenseRange(kFluorescent, kIncandescent)
    ->Unit(benchmark::kMicrosecond);

// The steps alone, on the fluorescent light at its own CCT.
struct Fluorescent {
  std::vector<double> s1 = MakeLight(kFluorescent);
  double s5[kGrid5nmCount];
  double xbar[kGrid5nmCount], ybar[kGrid5nmCount], zbar[kGrid5nmCount];
  double cct = 4230.0;
  Fluorescent() {
    for (int i = 0; i < kGrid5nmCount; ++i) {
      s5[i] = s1[5 * i];
      xbar[i] = GetCmf2X()[5 * i];
      ybar[i] = GetCmf2Y()[5 * i];
      zbar[i] = GetCmf2Z()[5 * i];
    }
  }
};

void BM_CriCqsGamut(benchmark::State& state) {
  const Fluorescent f;
  const double* grid = GetWavelengthGrid5nm();
  double r[16], q[15], g[3];
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        ComputeCri(grid, f.s5, kGrid5nmCount, f.cct, f.xbar, f.ybar, f.zbar, r));
    benchmark::DoNotOptimize(
        ComputeCqs(grid, f.s5, kGrid5nmCount, f.cct, f.xbar, f.ybar, f.zbar, q));
    ComputeGamutIndices(grid, f.s5, kGrid5nmCount, f.cct, f.xbar, f.ybar, f.zbar, g);
    benchmark::DoNotOptimize(g);
  }
}
BENCHMARK(BM_CriCqsGamut)->Unit(benchmark::kMicrosecond);

void BM_Tm30(benchmark::State& state) {
  const Fluorescent f;
  Tm30Result result;
  for (auto _ : state) {
    ComputeTm30(GetWavelengthGrid5nm(), f.s5, kGrid5nmCount, static_cast<float>(f.cct), &result);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_Tm30)->Unit(benchmark::kMicrosecond);

void BM_Tlci(benchmark::State& state) {
  const Fluorescent f;
  double qa = 0.0;
  for (auto _ : state) {
    ComputeTlci(GetWavelengthGrid1nm(), f.s1.data(), kGrid1nmCount, f.cct, &qa);
    benchmark::DoNotOptimize(qa);
  }
}
BENCHMARK(BM_Tlci)->Unit(benchmark::kMicrosecond);

}  // namespace
