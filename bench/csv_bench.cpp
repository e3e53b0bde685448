// Splitting a CSV text whose fields open a double quote and never close it: a file chosen by
// mistake, or a damaged export. Budget: a 10 MB text under 100 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "dataset/csv_file.h"

namespace {

// `"a,` repeated up to the given size: every field opens a quote that nothing closes.
std::string UnclosedQuotes(std::size_t bytes) {
  std::string text;
  text.reserve(bytes + 3);
  while (text.size() < bytes) text += "\"a,";
  return text;
}

void BM_SplitUnclosedQuotes(benchmark::State& state) {
  const std::string text = UnclosedQuotes(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const std::vector<CsvRecord> records = SplitCsvRecords(text, ',');
    benchmark::DoNotOptimize(records.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SplitUnclosedQuotes)->Arg(120'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

// Export-like lines: quoted names with delimiters and doubled quotes inside, and numbers. The
// quoted fields all close, so this is the splitter's ordinary path.
void BM_SplitWellFormed(benchmark::State& state) {
  std::string text;
  while (text.size() < 10'000'000) {
    for (int i = 0; i < 200; ++i) text += "\"lamp, \"\"A\"\"\",123.4567,";
    text += "\r\n";
  }
  for (auto _ : state) {
    const std::vector<CsvRecord> records =
        SplitCsvRecords(text, ',', kMaxCsvFieldsPerLine, 1u << 20);
    benchmark::DoNotOptimize(records.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SplitWellFormed)->Unit(benchmark::kMillisecond);

}  // namespace
