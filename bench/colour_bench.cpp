// Speed of one spectrum evaluation on the 1 nm grid.
#include <benchmark/benchmark.h>

#include <vector>

#include "colour/color_result.h"
#include "colour/illuminants.h"
#include "colour/tables.h"

namespace {

void BM_ComputeColorResult(benchmark::State& state) {
  std::vector<double> values(kGrid1nmCount);
  // The 4000 K spectrum is made once, so only the evaluation is timed.
  PlanckSpectrum(GetWavelengthGrid1nm(), values.data(), kGrid1nmCount, 4000.0);
  // The one result object is filled on every pass and passed to DoNotOptimize, so the work is
  // kept.
  ColorResult result;
  for (auto _ : state) {
    ComputeColorResult(GetWavelengthGrid1nm(), values.data(), kGrid1nmCount, 0, &result);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_ComputeColorResult);

}  // namespace
