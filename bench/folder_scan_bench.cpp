// Refreshing the folder picker's check list over a folder of 1000 one-point measurement files,
// each a single line of about 8 KB, so every file is read to its end. Budget: under 250 ms on
// one core.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/core/measurement_scan.h"

namespace {

// One data point and its spectrum on one line, as the meters' compact export writes it.
std::string OneLineFile(int n) {
  std::string text = "{\"version\":\"1.2\",\"manufacturer\":\"Acme\",\"agent\":\"app\",";
  text += "\"device_name\":\"KVX-1\",\"notes\":\"\",\"measurement_type\":\"single\",";
  text += "\"product_name\":\"Lamp ";
  text += std::to_string(n);
  text += "\",\"data_points\":[{\"timestamp\":";
  text += std::to_string(1700000000 + n);
  text += ",\"integration_time\":100,\"temperature\":23.5,\"spectrumPoints\":[";
  for (int i = 0; i < 401; ++i) {
    char value[32];
    std::snprintf(value, sizeof value, "%.10f", 0.05 + (i % 97) / 50.0 + n * 1e-4);
    if (i > 0) text += ',';
    text += '"';
    text += std::to_string(380 + i);
    text += "\":";
    text += value;
  }
  text += "]}]}\n";
  return text;
}

void BM_RefreshThousandFiles(benchmark::State& state) {
  char pattern[] = "/tmp/dovo-scan-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path folder = pattern;
  std::size_t bytes = 0;
  for (int n = 0; n < 1000; ++n) {
    const std::string text = OneLineFile(n);
    bytes += text.size();
    std::ofstream(folder / ("m" + std::to_string(n) + ".TXT"), std::ios::binary) << text;
  }
  state.counters["file_bytes"] = static_cast<double>(bytes) / 1000.0;
  for (auto _ : state) {
    const std::vector<MeasurementEntry> entries = ScanMeasurementFolder(folder, false);
    if (entries.size() != 1000) {
      state.SkipWithError("not every file was recognised");
      break;
    }
    benchmark::DoNotOptimize(entries.data());
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RefreshThousandFiles)->Unit(benchmark::kMillisecond);

}  // namespace
