// Cost of the data grid: the refresh every producer of rows runs, over a full data set of 999
// rows and 57 parameters (budget: under 30 ms), and one paint of the whole grid on a 1920 x 1080
// screen (budget: under 20 ms).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/tests/scoped_forms.h"
#include "bench/widget_bench_main.h"
#include "dataset/measure_table.h"
#include "dataset/vocabulary.h"
#include "platform/ui/screen.h"

namespace {

constexpr int kRows = 999;
constexpr int kParams = 57;
const QSize kScreen(1920, 1080);

// The main window with 999 live-measured rows of varied values.
struct FullDataSet {
  FullDataSet() {
    ui::SetScreenSizeOverride(kScreen);
    forms_.Make(HistoryForm);
    THistoryForm& f = *HistoryForm;
    std::vector<float> row(kParams);
    for (int r = 0; r < kRows; ++r) {
      f.measureTable->AddDeviceMeasurement(r, false, 1.7e9 + r, 23.5f, 40.0f, 1.5f, 0.02f, 120.0f,
                                           r % 2 == 0 ? "KVT-1" : "KVX-1");
      for (int j = 0; j < kParams; ++j) {
        row[static_cast<size_t>(j)] =
            j % 13 == 0 ? kMissingValue
                        : static_cast<float>((j + 1) * 97.31 * std::sin(r * 0.37 + j) + 3000);
      }
      if (!f.paramTable.PutRow(row, r)) std::abort();
    }
    f.measuredCount = kRows;
    f.rowCount = kRows;
    f.dataPresent = 1;
    f.limitFlags[kLimitMarksFlag] = 1;
    for (int j = 0; j < kParams; j += 3) {
      f.limitFlags[static_cast<size_t>(j)] = 1;
      f.upperLimits[static_cast<size_t>(j)] = 3500;
      f.lowerLimits[static_cast<size_t>(j)] = 2500;
    }
  }
  ~FullDataSet() {
    forms_.FreeAll();
    ui::ClearScreenSizeOverride();
  }

  app_test::ScopedForms forms_;
};

void BM_RefreshRows(benchmark::State& state) {
  FullDataSet data;
  for (auto _ : state) {
    HistoryForm->RefreshRows();
    benchmark::DoNotOptimize(HistoryForm->DataGrid->Cell(5, 1).size());
  }
}
BENCHMARK(BM_RefreshRows)->Unit(benchmark::kMillisecond);

void BM_PaintGrid(benchmark::State& state) {
  FullDataSet data;
  HistoryForm->RefreshRows();
  HistoryForm->DataGrid->resize(kScreen);
  QImage image(kScreen, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setFont(HistoryForm->DataGrid->font());
    HistoryForm->DataGrid->PaintCells(painter, image.rect());
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PaintGrid)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
