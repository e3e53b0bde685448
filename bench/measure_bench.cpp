// One live measurement into a data set of 998 measured rows, with the stand-in device library
// answering at once: the evaluation of the spectrum, the stored rows, the grid refresh and the
// chart models (budget 100 ms on one core). The window stays hidden, so nothing is painted.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/core/program_paths.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/tests/fake_meterlink_control.h"
#include "app/tests/scoped_forms.h"
#include "bench/run_benchmarks.h"
#include "dataset/limits.h"
#include "dataset/measure_table.h"
#include "platform/ui/application.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"

namespace {

// The forms of the run, made on first use and freed at the end of main while the application
// still stands.
app_test::ScopedForms& Forms() {
  static app_test::ScopedForms forms;
  return forms;
}

constexpr int kPresentRows = 998;

std::vector<float> Spectrum(int r) {
  std::vector<float> s(kSpectrumWidth);
  const double peak = 560 + (r % 60);
  for (int i = 0; i < kSpectrumWidth; ++i) {
    const double w = 380 + i;
    s[static_cast<size_t>(i)] =
        static_cast<float>(0.6 * std::exp(-0.5 * std::pow((w - 450) / 12.0, 2)) +
                           std::exp(-0.5 * std::pow((w - peak) / 60.0, 2)));
  }
  return s;
}

THistoryForm* FormWithRows() {
  if (HistoryForm != nullptr) return HistoryForm;
  ui::SetScreenSizeOverride(QSize(1366, 768));
  Forms().Make(HistoryForm);
  THistoryForm* f = HistoryForm;
  std::vector<float> p(static_cast<size_t>(f->paramCount));
  for (int r = 0; r < kPresentRows; ++r) {
    for (int j = 0; j < f->paramCount; ++j)
      p[static_cast<size_t>(j)] = 80.0f + static_cast<float>(j % 15);
    p[2] = 2700.0f + static_cast<float>(r % 40) * 25.0f;
    if (!f->paramTable.PutRow(p, r) || !f->spectraTable.PutRow(Spectrum(r), r)) std::abort();
    f->measureTable->AddDeviceMeasurement(r, false, 1.7e9 + r, 24.5f, 40.0f, 3.0f, 0.1f, 100.0f,
                                          "KVZ-U1 SIM00001");
    f->rowFileNames.emplace_back();
    f->rowColors[static_cast<size_t>(r)] = 0x3060F0u + static_cast<std::uint32_t>(r);
  }
  f->rowCount = f->measuredCount = kPresentRows;
  f->dataPresent = 1;
  f->proSettings.automaticIntegration = 1;
  f->RefreshRows();
  f->PlotAllSpectra();
  return f;
}

void BM_MeasureClick(benchmark::State& state) {
  THistoryForm* f = FormWithRows();
  for (auto _ : state) {
    f->MeasureClick();
    state.PauseTiming();
    // The timer may not be resumed once a run has ended in error.
    if (f->measuredCount != kPresentRows + 1) {
      state.SkipWithError("no row was added");
      break;
    }
    // Back to 998 rows for the next measurement.
    f->measureTable->DeleteRow(kPresentRows);
    f->spectraTable.RemoveRows(kPresentRows, 1);
    f->paramTable.RemoveRows(kPresentRows, 1);
    f->rowFileNames.pop_back();
    f->measuredCount = f->rowCount = kPresentRows;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MeasureClick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ui::TApplication app(argc, argv);
  ui::SetScriptedMode(true);
  // The program folder holds the stand-in library under the name the program loads.
  QTemporaryDir folder;
  const std::filesystem::path dir(folder.path().toStdString());
  std::filesystem::create_symlink(FAKE_METERLINK_PATH, dir / "libmeterlink.so");
  SetProgramFolderForTest(dir);
  SetUserConfigFolderForTest(dir / "user");
  FakeMeterlink fake((dir / "libmeterlink.so").string());
  if (!fake.Loaded()) return 1;
  fake.SetSpectrum(Spectrum(7).data());
  fake.SetResultSlot(41, 100.0f);
  const int status = bench::RunBenchmarks(argc, argv);
  Forms().FreeAll();
  SetProgramFolderForTest(std::nullopt);
  SetUserConfigFolderForTest(std::nullopt);
  return status;
}
