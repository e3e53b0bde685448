// Drawing cost of the charts: a full relative view of 1000 spectra painted into a screen-sized
// image (budget: under 100 ms), the hit test that runs on every mouse move over it, and the
// CIE diagram picture made at start-up.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

#include "bench/widget_bench_main.h"
#include "components/TSpectrum.h"
#include "components/diagram_pictures.h"

namespace {

constexpr int kSpectra = 1000;
// With the grid filled as 380 + i, these 401 points run from 380 to 780 in steps of 1.
constexpr int kPoints = 401;
const QSize kScreen(1366, 768);

// Builds 1000 bell-shaped series and gives them to one chart, ready for painting or hit tests.
struct ThousandSpectra {
  ThousandSpectra() {
    for (int i = 0; i < kPoints; ++i) grid.push_back(380.0f + i);
    rows.assign(kSpectra, std::vector<float>(kPoints));
    for (int r = 0; r < kSpectra; ++r) {
      for (int i = 0; i < kPoints; ++i) {
        // The peak moves with r % 200 and the height with r % 7; for r = 205 the peak is at 455
        // and the height is 3.
        const double peak = 450 + (r % 200);
        rows[r][i] =
            static_cast<float>((1 + r % 7) * std::exp(-0.5 * std::pow((380 + i - peak) / 40.0, 2)));
      }
      // rows was sized once before this loop, so these pointers hold as long as rows is not
      // resized.
      pointers.push_back(rows[r].data());
      // Each colour is the low 24 bits of r times a fixed multiplier, XORed with 0x00FFFF, so r =
      // 0 gives 0x00FFFF.
      colours.push_back(0x00FFFF ^ static_cast<std::uint32_t>(r * 2654435761u & 0xFFFFFF));
    }
    shown.assign(kSpectra, 1);
    chart.resize(kScreen);
    chart.SetxAxisInfo(grid.data(), kPoints);
    chart.SetSeriesNumber(kSpectra);
    chart.PlotSpectrumDataSeries(grid.data(), pointers.data(), kSpectra, colours.data());
    chart.SetMode(1);
    // The char buffer of ones is handed over as the per-series flags, which marks all 1000 spectra
    // as shown.
    chart.SetSpectrumDataMode(reinterpret_cast<const bool*>(shown.data()));
  }
  std::vector<float> grid;
  std::vector<std::vector<float>> rows;
  std::vector<const float*> pointers;
  std::vector<std::uint32_t> colours;
  std::vector<char> shown;
  TSpectrum chart;
};

void BM_PaintThousandSpectra(benchmark::State& state) {
  // The data and the image are built before the loop, so only the paint is timed.
  ThousandSpectra data;
  QImage image(kScreen, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    data.chart.paint(painter, kScreen);
    painter.end();
    // Reading the image bits keeps the painting from being optimised away.
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PaintThousandSpectra)->Unit(benchmark::kMillisecond);

void BM_HitTestThousandSpectra(benchmark::State& state) {
  ThousandSpectra data;
  // The chart is laid out for the screen size once, outside the timed loop and before any hit
  // test.
  data.chart.Layout(kScreen);
  int x = 200;
  for (auto _ : state) {
    benchmark::DoNotOptimize(data.chart.HitTest(x, 400));
    // x sweeps 200, 207, ... up to 1201 and then starts again at 200, so calls land across the
    // plot width.
    x = x >= 1200 ? 200 : x + 7;
  }
}
BENCHMARK(BM_HitTestThousandSpectra)->Unit(benchmark::kMicrosecond);

void BM_CieDiagramPicture(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(MakeCieDiagramPicture(0, ChartLook::Dark, QSize(600, 660)));
  }
}
BENCHMARK(BM_CieDiagramPicture)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
