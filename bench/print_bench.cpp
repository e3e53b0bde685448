// Cost of the report command from the confirmed print setup dialog to the finished PDF: the
// four chart images rendered in memory, the report filled, paginated and written. One selected
// row gives the one-page report (budget: under 300 ms), 999 selected rows the multi-measurement
// report of about 175 pages (budget: under 4 s).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/dialogs/Option.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/reports/PrintSet.h"
#include "app/reports/ReportForm.h"
#include "app/reports/TimeReport.h"
#include "app/tests/scoped_forms.h"
#include "bench/widget_bench_main.h"
#include "components/TCustBtn.h"
#include "dataset/measure_table.h"
#include "platform/report/report.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"

namespace {

constexpr int kRows = 999;
constexpr int kParams = 57;
constexpr int kPreviewButton = 6;

// The main window with 999 measured rows, every form the report command uses, and the report
// written to a PDF file in place of the preview.
struct ReportSetup {
  explicit ReportSetup(int selected) {
    ui::SetScreenSizeOverride(QSize(1920, 1080));
    ui::SetScriptedMode(true);
    forms_.Make(HistoryForm);
    forms_.Make(OptionForm);
    forms_.Make(ReportForm);
    forms_.Make(TimeReportForm);
    forms_.Make(PrintForm);
    THistoryForm& f = *HistoryForm;
    std::vector<float> params(kParams);
    std::vector<float> spectrum(401);
    for (int r = 0; r < kRows; ++r) {
      f.measureTable->AddDeviceMeasurement(r, false, 1.7e9 + r, 23.5f, 40.0f, 1.5f, 0.02f, 120.0f,
                                           "KVT-1");
      for (int j = 0; j < kParams; ++j) {
        params[static_cast<size_t>(j)] =
            static_cast<float>((j + 1) * 7.31 * std::sin(r * 0.37 + j) + 80);
      }
      params[0] = 0.40f + 0.00002f * r;
      params[1] = 0.39f;
      params[2] = 4000.0f + r;
      params[7] = 0.22f;
      params[8] = 0.50f;
      if (!f.paramTable.PutRow(params, r)) std::abort();
      for (int i = 0; i < 401; ++i) {
        const double w = 380 + i;
        spectrum[static_cast<size_t>(i)] = static_cast<float>(
            (1 + 0.001 * r) * (0.6 * std::exp(-0.5 * std::pow((w - 450) / 12.0, 2)) +
                               std::exp(-0.5 * std::pow((w - 600) / 60.0, 2))));
      }
      if (!f.spectraTable.PutRow(spectrum, r)) std::abort();
      f.rowColors[static_cast<size_t>(r)] = 0x2040F0u + static_cast<std::uint32_t>(r);
    }
    f.measuredCount = kRows;
    f.rowCount = kRows;
    f.dataPresent = 1;
    f.RefreshRows();
    for (int r = 0; r < selected; ++r) f.rowSelected[static_cast<size_t>(r)] = 1;
    path = dir.filePath("report.pdf");
    f.reportOutput = [this](const report::CompositeReport& reports, bool) {
      QString error;
      written = report::WritePdf(report::Paginate(reports), path, &error);
    };
  }
  ~ReportSetup() {
    forms_.FreeAll();
    ui::ClearScreenSizeOverride();
  }

  // One report command whose dialog is confirmed with preview at once.
  bool Run() {
    written = false;
    ui::PushModalScript(
        [](QDialog&) { PrintForm->buttons[kPreviewButton]->titleLabel()->Click(); });
    HistoryForm->PrintReportClick();
    return written;
  }

  QTemporaryDir dir;
  QString path;
  bool written = false;
  app_test::ScopedForms forms_;
};

void BM_PrintReport(benchmark::State& state) {
  ReportSetup setup(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!setup.Run()) {
      state.SkipWithError("the report was not written");
      break;
    }
  }
}
BENCHMARK(BM_PrintReport)->Arg(1)->Arg(kRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
