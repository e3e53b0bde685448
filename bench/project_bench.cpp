// Saving and loading a project of 999 measured rows, the most a project file holds.
// Budget: under 50 ms each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "colour/color_result.h"
#include "dataset/float_row_table.h"
#include "dataset/measure_table.h"
#include "dataset/project_file.h"

namespace {

// The four parts a project file holds. SaveProjectFile takes them together, and LoadProjectFile
// fills them together.
struct Project {
  CMeasureTable table;
  FloatRowTable spectra;
  FloatRowTable params;
  ProjectHeader header;
};

// Gives a project its empty shape: a parameter map where column i maps to parameter i, a spectra
// table with 401 values per row, a parameter table with kParamCount values per row, and every
// parameter marked shown. Both the saved and the loaded project go through it, so a load starts
// from the same shape the save wrote.
void Prepare(Project* p) {
  std::vector<int> ids(kParamCount);
  std::iota(ids.begin(), ids.end(), 0);
  p->table.SetParamMap(ids.data(), kParamCount);
  p->spectra.Init(250, 401, 250, 401, 0, 401, false);
  p->params.Init(250, kParamCount, 250, kParamCount, 0, kParamCount, false);
  p->header.paramShown.fill(1);
}

// 999 live measurements with notes, spectra and parameter rows.
void Fill(Project* p) {
  Prepare(p);
  std::vector<float> spectrum(401);
  std::vector<float> values(kParamCount);
  // Rows differ from one another. Every third row gets the flag, and the time is 1700000000 + r.
  // Spectrum value i is 0.001 × (i + r), so row 2, value 10 is 0.012. Parameter j is j × r, so row
  // 0 is all zeros.
  for (int r = 0; r < 999; ++r) {
    p->table.AddDeviceMeasurement(r, r % 3 == 0, 1700000000 + r, 22.5f, 45, 4.5f, 0.03f, 100,
                                  "KVX-0042");
    p->table.SetFileValue(kColNotes, r, u"Office luminaire, second floor, east wing");
    for (int i = 0; i < 401; ++i)
      spectrum[static_cast<size_t>(i)] = 0.001f * static_cast<float>(i + r);
    for (int j = 0; j < kParamCount; ++j)
      values[static_cast<size_t>(j)] = static_cast<float>(j * r);
    // Fill has no benchmark state to report through, so a row that is refused stops the process.
    if (!p->spectra.PutRow(spectrum, r) || !p->params.PutRow(values, r)) std::abort();
  }
  p->header.rowCount = 999;
}

// The process id keeps concurrent bench processes apart. Within one process, both benchmarks use
// the same path one after the other, and each removes the file at its end.
std::string TempPath() {
  return (std::filesystem::temp_directory_path() /
          ("dovo-project-bench-" + std::to_string(::getpid()) + ".dat"))
      .string();
}

void BM_SaveProject999Rows(benchmark::State& state) {
  Project project;
  Fill(&project);
  const std::string path = TempPath();
  // Each iteration overwrites the same file. A nonzero return from SaveProjectFile counts as a
  // failed save.
  for (auto _ : state) {
    if (SaveProjectFile(path, project.header, project.table, project.spectra, project.params)) {
      state.SkipWithError("save failed");
      break;
    }
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveProject999Rows)->Unit(benchmark::kMillisecond);

void BM_LoadProject999Rows(benchmark::State& state) {
  Project project;
  Fill(&project);
  const std::string path = TempPath();
  // Saved once before the loop, so the loop times only loading.
  if (SaveProjectFile(path, project.header, project.table, project.spectra, project.params)) {
    state.SkipWithError("save failed");
    return;
  }
  for (auto _ : state) {
    // A fresh project each iteration, so every load starts from empty tables. Its construction and
    // Prepare are inside the timed loop.
    Project loaded;
    Prepare(&loaded);
    if (LoadProjectFile(path, &loaded.header, &loaded.table, &loaded.spectra, &loaded.params) ||
        loaded.table.GetRowCount() != 999) {
      state.SkipWithError("load failed");
      break;
    }
    // Touching the last row keeps the load's result in use.
    benchmark::DoNotOptimize(loaded.params.Row(998));
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadProject999Rows)->Unit(benchmark::kMillisecond);

}  // namespace
