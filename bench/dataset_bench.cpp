// Loading a folder of 1000 one-point measurement files into the data set, evaluation included.
// Budget: under 1 s for the whole load.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "colour/color_result.h"
#include "dataset/float_row_table.h"
#include "dataset/measure_table.h"

namespace {

// One measurement file as a meter writes it: descriptive keys and one data point.
std::string OnePointFile(int n) {
  // Built with += only: GCC 12 warns falsely about long operator+ chains at -O3.
  std::string text = "{\"product_name\":\"Lamp ";
  text += std::to_string(n);
  text +=
      "\",\"manufacturer\":\"Acme\",\"temperature\":23.5,\"humidity\":\"41\","
      "\"withBackgroundLight\":false,\"device_name\":\"KVX-1\",\n\"data_points\":[\n"
      "{\"timestamp\":";
  text += std::to_string(1700000000 + n);
  text +=
      ",\"lux\":{\"lux\":512.5,\"fc\":47.6},\"integrationTime\":100,\"flickerPercent\":3.5,"
      "\"flickerIndex\":0.02,\"flickerFrequency\":100,\"spectrumPoints\":[";
  for (int i = 0; i < 401; ++i) {
    const double d = (i - 180 - n % 50) / 90.0;
    char value[32];
    std::snprintf(value, sizeof value, "%.6g", 0.05 + 2.0 / (1.0 + d * d));
    if (i > 0) text += ',';
    text += '"';
    text += std::to_string(380 + i);
    text += "\":";
    text += value;
  }
  text += "]}\n]}\n";
  return text;
}

void BM_LoadThousandMeterFiles(benchmark::State& state) {
  char pattern[] = "/tmp/dovo-dataset-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path folder = pattern;
  std::vector<std::string> paths;
  for (int n = 0; n < 1000; ++n) {
    paths.push_back((folder / ("m" + std::to_string(n) + ".TXT")).string());
    std::ofstream(paths.back(), std::ios::binary) << OnePointFile(n);
  }

  std::vector<int> ids(kParamCount);
  std::iota(ids.begin(), ids.end(), 0);
  for (auto _ : state) {
    CMeasureTable table;
    table.SetParamMap(ids.data(), kParamCount);
    FloatRowTable params;
    FloatRowTable spectra;
    params.Init(250, kParamCount, 250, kParamCount, 0, kParamCount, false);
    spectra.Init(250, 401, 250, 401, 0, 401, false);
    const MeterLoadResult result = table.LoadJsonFiles(paths, &params, &spectra);
    if (result.loadedFiles != 1000 || table.GetRowCount() != 1000) {
      state.SkipWithError("not every file was loaded");
      break;
    }
    benchmark::DoNotOptimize(params.Row(999));
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadThousandMeterFiles)->Unit(benchmark::kMillisecond);

}  // namespace
