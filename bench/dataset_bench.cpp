// Loading a folder of 1000 one-point measurement files into the data set, evaluation included:
// 999 of them fill the data set to its kMaxSavedRows rows and the last one is left out as one
// row too many, as a user who picks the whole folder sees it. Budget: under 1 s for the whole
// load.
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
#include "dataset/limits.h"
#include "dataset/measure_table.h"

namespace {

constexpr int kFiles = 1000;
static_assert(kFiles == kMaxSavedRows + 1, "one file more than the data set holds");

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
  for (int n = 0; n < kFiles; ++n) {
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
    // Files load in list order, so the one left out is the last.
    const bool lastLeftOut = result.failed.size() == 1 && result.failed[0].path == paths.back() &&
                             result.failed[0].error == MeterFileError::kTooManyRows;
    if (result.loadedFiles != kMaxSavedRows || table.GetRowCount() != kMaxSavedRows ||
        !lastLeftOut) {
      state.SkipWithError("the data set did not take 999 files and leave out the last");
      break;
    }
    benchmark::DoNotOptimize(params.Row(kMaxSavedRows - 1));
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadThousandMeterFiles)->Unit(benchmark::kMillisecond);

}  // namespace
