// The main window's file commands on a full data set: exporting 999 selected rows (the CSV
// file only, no photos; budget 100 ms), deleting 500 of 999 rows with the grid refresh that
// follows (budget 100 ms), and computing 20 standard-light rows (budget 5 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QLineEdit>
#include <QListWidget>
#include <QSize>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/program_paths.h"
#include "app/dialogs/Option.h"
#include "app/dialogs/TCustMessageBox.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/tests/scoped_forms.h"
#include "bench/widget_bench_main.h"
#include "components/TCustBtn.h"
#include "dataset/measure_table.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"
#include "testing/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// There are 999 rows, one measured file each.
constexpr int kRows = 999;
// Each row of paramTable holds 57 values.
constexpr int kParams = 57;

class FullDataSet {
 public:
  // The folders and the screen override are set before the forms are made, and the export path
  // points at the export folder created just before.
  FullDataSet() {
    fs::create_directories(folder_ / "export");
    SetProgramFolderForTest(folder_);
    SetUserConfigFolderForTest(folder_ / "user");
    ui::SetScreenSizeOverride(QSize(1366, 768));
    ui::SetScriptedMode(true);
    forms_.Make(HistoryForm);
    forms_.Make(OptionForm);
    forms_.Make(MessageForm);
    OptionForm->path_edit->setText(QString::fromStdString((folder_ / "export").string()));
    HistoryForm->measureTable->SetDecimalSeparator('.');
    Fill();
  }
  // Undoes the constructor: the forms are freed first, then the screen override, the scripts and
  // both folder overrides are cleared.
  ~FullDataSet() {
    forms_.FreeAll();
    ui::ClearScreenSizeOverride();
    ui::ClearScripts();
    SetProgramFolderForTest(std::nullopt);
    SetUserConfigFolderForTest(std::nullopt);
  }

  // 999 measured rows of one file each, all selected, shown in the grid.
  void Fill() {
    THistoryForm& f = *HistoryForm;
    // Clearing measured rows asks first.
    if (f.measuredCount > 0)
      ui::PushModalScript([](QDialog&) { MessageForm->button1->titleLabel()->Click(); });
    // When a script was pushed above, it clicks button1 on the question this clear asks.
    f.reNew_btnClick();
    std::vector<float> row(kParams), spectrum(401);
    for (int r = 0; r < kRows; ++r) {
      f.measureTable->AddDeviceMeasurement(r, false, 1.7e9 + r, 23.5f, 40.0f, 1.5f, 0.02f, 120.0f,
                                           "KVT-1");
      for (int j = 0; j < kParams; ++j)
        row[static_cast<size_t>(j)] = static_cast<float>(1000 + 97.31 * std::sin(r * 0.37 + j));
      for (int i = 0; i < 401; ++i)
        spectrum[static_cast<size_t>(i)] = static_cast<float>(1.0 + std::sin(i * 0.01 + r));
      // A failed PutRow would leave a short data set, so the run stops instead of timing it.
      if (!f.paramTable.PutRow(row, r) || !f.spectraTable.PutRow(spectrum, r)) std::abort();
      f.rowSelected[static_cast<size_t>(r)] = 1;
    }
    // The counters are set by hand, and RefreshRows then shows all 999 rows in the grid.
    f.measuredCount = kRows;
    f.rowCount = kRows;
    f.dataPresent = 1;
    f.RefreshRows();
  }

 private:
  // temp_ is declared before folder_, so Root() already exists when folder_ is initialised, and
  // forms_ is destroyed before temp_.
  test_support::TempFolder temp_{"dovo_files_bench"};
  const fs::path folder_ = temp_.Root();
  app_test::ScopedForms forms_;
};

void BM_Export999Rows(benchmark::State& state) {
  FullDataSet data;
  for (auto _ : state) {
    // A script is pushed on every pass to click button1 of the message form on the modal dialog
    // the export brings up.
    ui::PushModalScript([](QDialog&) { MessageForm->button1->titleLabel()->Click(); });
    HistoryForm->ExportClick();
  }
}
BENCHMARK(BM_Export999Rows)->Unit(benchmark::kMillisecond);

void BM_Delete500Of999Rows(benchmark::State& state) {
  FullDataSet data;
  for (auto _ : state) {
    // The refill and the new selection are untimed; only Delete_btnClick is measured.
    state.PauseTiming();
    data.Fill();
    // Only even rows stay selected: 0, 2, ..., 998, which makes 500 rows.
    for (int r = 0; r < kRows; ++r) HistoryForm->rowSelected[static_cast<size_t>(r)] = r % 2 == 0;
    ui::PushModalScript([](QDialog&) { MessageForm->button1->titleLabel()->Click(); });
    state.ResumeTiming();
    HistoryForm->Delete_btnClick();
  }
}
BENCHMARK(BM_Delete500Of999Rows)->Unit(benchmark::kMillisecond);

void BM_AddTwentyStandardLights(benchmark::State& state) {
  FullDataSet data;
  HistoryForm->measuredCount = 0;
  for (int i = 0; i < 20; ++i) {
    // There are 20 lights with ids 0 to 19 and lux from 100 to 2000, and one list entry each.
    OptionForm->stdLightIds[static_cast<size_t>(i)] = i;
    OptionForm->stdLightLux[static_cast<size_t>(i)] = 100 * (i + 1);
    OptionForm->lstBox_UseStdIllumiant->addItem(QString::number(i));
  }
  for (auto _ : state) {
    HistoryForm->AddStandardLightRows();
    // Reading row 19 keeps the work from being optimised away.
    benchmark::DoNotOptimize(HistoryForm->paramTable.Row(19));
  }
}
BENCHMARK(BM_AddTwentyStandardLights)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
