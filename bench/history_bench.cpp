// The main window's chart pages and map on a full data set: selecting one row of 999 (the
// plots of a grid selection and the TM-30 computation, budget 5 ms), every spectrum handed to
// the chart plus one paint of the six charts at 1366 x 768 (budget 100 ms), and the map
// switched on with 100 located files until the markers stand in the real web engine (budget
// 1 s; the timer's waits are left out, its steps run back to back).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/core/program_paths.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/tests/scoped_forms.h"
#include "bench/run_benchmarks.h"
#include "components/TCIE.h"
#include "components/TColorCorTemp.h"
#include "components/THistogram.h"
#include "components/TRadar.h"
#include "components/TSpectrum.h"
#include "components/TTM30Histogram.h"
#include "dataset/measure_table.h"
#include "dataset/vocabulary.h"
#include "platform/ui/application.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"
#include "platform/ui/timer.h"
#include "platform/web/hosted_map_view.h"
#include "platform/web/map_view_loader.h"
#include "platform/web/tests/headless_web_engine.h"

extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n";
}

namespace {

// The forms of the run, made on first use and freed at the end of main while the application
// still stands.
app_test::ScopedForms& Forms() {
  static app_test::ScopedForms forms;
  return forms;
}

constexpr int kRows = 999;

THistoryForm* FullForm() {
  if (HistoryForm != nullptr) return HistoryForm;
  ui::SetScreenSizeOverride(QSize(1366, 768));
  Forms().Make(HistoryForm);
  THistoryForm* f = HistoryForm;
  std::vector<float> p(57), s(401);
  for (int r = 0; r < kRows; ++r) {
    const double peak = 560 + (r % 60);
    for (int i = 0; i < 401; ++i) {
      const double w = 380 + i;
      s[static_cast<size_t>(i)] =
          static_cast<float>(0.6 * std::exp(-0.5 * std::pow((w - 450) / 12.0, 2)) +
                             std::exp(-0.5 * std::pow((w - peak) / 60.0, 2)));
    }
    for (int j = 0; j < 57; ++j) p[static_cast<size_t>(j)] = 80.0f + static_cast<float>(j % 15);
    p[0] = 0.40f + 0.0001f * static_cast<float>(r % 50);
    p[1] = 0.39f;
    p[7] = 0.22f;
    p[8] = 0.50f;
    p[2] = 2700.0f + static_cast<float>(r % 40) * 25.0f;
    if (!f->paramTable.PutRow(p, r) || !f->spectraTable.PutRow(s, r)) std::abort();
    f->rowColors[static_cast<size_t>(r)] = 0x3060F0u + static_cast<std::uint32_t>(r);
    f->rowSelected[static_cast<size_t>(r)] = 1;
  }
  f->rowCount = f->measuredCount = kRows;
  f->dataPresent = 1;
  f->PlotAllSpectra();
  f->SetupCIEChart();
  return f;
}

void BM_SelectRow(benchmark::State& state) {
  THistoryForm* f = FullForm();
  int r = 0;
  for (auto _ : state) {
    f->gridRow = r + 1;
    f->PlotSpectrumRow(r);
    f->PlotCIEPoints(r);
    f->PlotCCTChart(r);
    f->PlotCRIChart(r);
    f->PlotTM30Chart(r);
    r = (r + 37) % kRows;
  }
}
BENCHMARK(BM_SelectRow)->Unit(benchmark::kMillisecond);

void BM_AllSpectraAndSixCharts(benchmark::State& state) {
  THistoryForm* f = FullForm();
  f->multiDataMode = 1;
  chart::TChart* charts[] = {f->spectrumChart, f->cieChart,  f->cctChart,
                             f->radar,         f->histogram, f->tm30Chart};
  for (auto _ : state) {
    f->PlotAllSpectra();
    f->PlotSpectrumRow(0);
    for (chart::TChart* c : charts) {
      const QSize size = c->size().isEmpty() ? QSize(400, 300) : c->size();
      QImage image = c->RenderImage(size);
      benchmark::DoNotOptimize(image.constBits());
    }
  }
  f->multiDataMode = 0;
}
BENCHMARK(BM_AllSpectraAndSixCharts)->Unit(benchmark::kMillisecond);

int MarkerCount(QWebEngineView* view) {
  std::optional<int> count;
  view->page()->runJavaScript(QStringLiteral("markers.getLayers().length"),
                              [&](const QVariant& v) { count = v.toInt(); });
  WaitUntil([&] { return count.has_value(); }, 30000, 5);
  return count.value_or(-1);
}

void BM_MapWithHundredFiles(benchmark::State& state) {
  THistoryForm* f = FullForm();
  CMeasureTable& t = *f->measureTable;
  if (t.GetFileCount() == 0) {
    for (int i = 0; i < 100; ++i) {
      t.AddDeviceMeasurement(i, false, 0, kMissingValue, kMissingValue, kMissingValue,
                             kMissingValue, kMissingValue, "dev");
      const std::string lat = std::to_string(40 + (i % 10) * 0.5);
      const std::string lon = std::to_string(-3 + (i / 10) * 0.7);
      t.SetFileValue(kColLatitude, i, std::u16string(lat.begin(), lat.end()));
      t.SetFileValue(kColLongitude, i, std::u16string(lon.begin(), lon.end()));
    }
    // The map view module stands beside the program, with the map pages.
    f->mapViewFactory = [](QWidget* parent) { return web::LoadMapView(parent, DOVO_MAP_DIR); };
    f->GPS_BtnClick();
  }
  auto* hosted = dynamic_cast<web::HostedMapView*>(f->tWebBrowser);
  QWebEngineView* view = hosted != nullptr ? hosted->EngineView() : nullptr;
  if (view == nullptr) {
    state.SkipWithError("no map view module");
    return;
  }
  for (auto _ : state) {
    f->scanState = 0;
    f->Scan_TimerTimer();  // load the page
    WaitUntil([&] { return f->Scan_Timer->Enabled(); }, 30000, 5);
    f->Scan_TimerTimer();  // markers
    f->Scan_TimerTimer();  // centre
    if (MarkerCount(view) != 100) {
      state.SkipWithError("markers missing");
      break;
    }
  }
}
BENCHMARK(BM_MapWithHundredFiles)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  PrepareHeadlessWebEngine();
  ui::TApplication app(argc, argv);
  ui::SetScriptedMode(true);
  SetProgramFolderForTest(std::filesystem::path(DOVO_MAP_DIR));
  SetUserConfigFolderForTest(std::filesystem::temp_directory_path() / "dovo_history_bench");
  const int status = bench::RunBenchmarks(argc, argv);
  Forms().FreeAll();
  return status;
}
