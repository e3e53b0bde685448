// Draws each chart with sample data into PNG files, for a look by eye: into the folder given as
// the first argument, else the current folder. Exits with 1 when a file cannot be written.
#include <QApplication>
#include <QDir>
#include <cmath>
#include <vector>

#include "colour/color_result.h"
#include "colour/illuminants.h"
#include "colour/tables.h"
#include "colour/tm30.h"
#include "components/TCIE.h"
#include "components/TColorCorTemp.h"
#include "components/THistogram.h"
#include "components/TRadar.h"
#include "components/TSpectrum.h"
#include "components/TTM30Histogram.h"
#include "components/diagram_pictures.h"

namespace {

// Builds the shared wavelength axis, one value per index from 380 nm upward in 1 nm steps, so
// index 0 is 380 and index 100 is 480; kGrid1nmCount sets both the length and the last wavelength.
std::vector<float> Grid() {
  std::vector<float> w(kGrid1nmCount);
  for (int i = 0; i < kGrid1nmCount; ++i) w[static_cast<size_t>(i)] = 380.0f + i;
  return w;
}

// A white LED: a blue peak and a broad phosphor hump.
std::vector<float> LedSpectrum(double scale, double phosphorPeak) {
  // Each sample is scale times a narrow blue Gaussian (centre 450 nm, width 10) plus 0.7 times a
  // wide hump (width 50) at phosphorPeak; at 450 nm with a peak of 560 and scale 12 this gives 12
  // × (1 + 0.7 × e^-2.42) ≈ 12.75.
  std::vector<float> s(kGrid1nmCount);
  for (int i = 0; i < kGrid1nmCount; ++i) {
    const double nm = 380 + i;
    const double blue = std::exp(-0.5 * std::pow((nm - 450) / 10, 2));
    const double hump = 0.7 * std::exp(-0.5 * std::pow((nm - phosphorPeak) / 50, 2));
    s[static_cast<size_t>(i)] = static_cast<float>(scale * (blue + hump));
  }
  return s;
}

// Set once in main before the first Save; every file name is joined onto it.
QDir outputFolder;
// Starts true and is cleared by the first failed write, never set back; main's exit code is read
// from it.
bool allSaved = true;

// Resizing before rendering keeps the widget's layout in step with the image size asked of
// RenderImage.
void Save(chart::TChart& c, QSize size, const QString& name) {
  c.resize(size);
  // The save comes before "&& allSaved", so it still runs after an earlier failure and every chart
  // is written that can be.
  allSaved = c.RenderImage(size).save(outputFolder.filePath(name), "PNG") && allSaved;
}

}  // namespace

int main(int argc, char** argv) {
  // Must be set before QApplication is built, since the platform plugin is chosen then; it lets
  // the program run without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // argv[1] is taken as a path in the local 8-bit encoding; with no argument the current folder is
  // used.
  outputFolder = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
  const std::vector<float> grid = Grid();
  // Three LED curves of falling strength whose phosphor hump moves to longer wavelengths, so the
  // series are easy to tell apart.
  std::vector<std::vector<float>> spectra = {LedSpectrum(12, 560), LedSpectrum(8, 600),
                                             LedSpectrum(5, 620)};
  // rows holds raw pointers into spectra's buffers, so spectra must not grow or be reassigned
  // while rows is in use.
  std::vector<const float*> rows;
  for (auto& s : spectra) rows.push_back(s.data());
  // One colour and one visibility flag per series; both arrays must hold at least the three series
  // plotted.
  const std::uint32_t colours[] = {0x00FFFF, 0xFF00FF, 0x00FF00};
  const bool shown[] = {true, true, true};

  TSpectrum spectrum;
  spectrum.SetxAxisInfo(grid.data(), kGrid1nmCount);
  spectrum.SetSeriesNumber(3);
  spectrum.PlotSpectrumDataSeries(grid.data(), rows.data(), 3, colours);
  spectrum.SetBackImage(nullptr);
  spectrum.SetMode(0);
  spectrum.SetSpectrumDataMode(shown);
  spectrum.PlotSpectrumColor(rows[0]);
  Save(spectrum, QSize(700, 420), "spectrum_mode0.png");
  spectrum.SetMode(1);
  spectrum.SetSpectrumDataMode(shown);
  Save(spectrum, QSize(700, 420), "spectrum_mode1.png");
  spectrum.SetMode(2);
  spectrum.SetSpectrumDataMode(shown);
  // The picture is given by address, so it has to outlive every render that uses it.
  const QImage dark = MakeChartBackground(ChartLook::Dark, QSize(700, 420));
  spectrum.SetBackImage(&dark);
  spectrum.SetFontColor(0xFFFFFF);
  Save(spectrum, QSize(700, 420), "spectrum_mode2_dark.png");

  for (int mode = 0; mode < 2; ++mode) {
    for (ChartLook look : {ChartLook::Dark, ChartLook::White}) {
      // The diagram picture is 600 × 660 while the chart is saved at 600 × 600; each mode and look
      // gets its own picture and a fresh chart.
      const QImage picture = MakeCieDiagramPicture(mode, look, QSize(600, 660));
      TCIE cie;
      cie.SetMode(mode);
      cie.SetChartAxis();
      cie.SetBackImage(&picture);
      if (mode == 1) cie.SetChartLabel("u'", "v'");
      if (look == ChartLook::White) {
        cie.SetControlColour(0xFFFFFF);
        cie.SetFontColor(0);
      }
      cie.PlotBlockBodySeries();
      cie.PlotColorTempSeries();
      // Every iso line is switched on so the saved picture shows all of them together with the
      // locus.
      bool iso[kIsoLineCount];
      for (bool& b : iso) b = true;
      cie.SetSeriesStatus(true, iso);
      // The sample points are in xy; for mode 1 they are turned into u'v' so they land inside that
      // mode's axes.
      float xs[3] = {0.3127f, 0.45f, 0.38f};
      float ys[3] = {0.3290f, 0.41f, 0.37f};
      if (mode == 1) {
        for (int i = 0; i < 3; ++i) {
          double u = 0, v = 0;
          XyToUvPrime(xs[i], ys[i], &u, &v);
          xs[i] = static_cast<float>(u);
          ys[i] = static_cast<float>(v);
        }
      }
      cie.PlotDataSeries(xs, ys, 3, colours);
      Save(cie, QSize(600, 600),
           QString("cie_mode%1_%2.png").arg(mode).arg(look == ChartLook::Dark ? "dark" : "white"));
      // Only the dark mode-0 chart is also saved zoomed: Layout fixes the pixel mapping at the
      // current size, then a left click on point 0 zooms around it.
      if (mode == 0 && look == ChartLook::Dark) {
        cie.Layout(cie.size());
        cie.OnDataSeriesClick(cie.DataSeries(), 0, Qt::LeftButton, Qt::NoModifier, 0, 0);
        Save(cie, QSize(600, 600), "cie_mode0_zoomed.png");
      }
    }
  }

  for (int mode = 0; mode < 2; ++mode) {
    for (int chartMode = 0; chartMode < 2; ++chartMode) {
      TColorCorTemp cct;
      cct.SetSeriesColor(0);
      cct.SetchartMode(chartMode);
      cct.PlotChartInit();
      cct.SetMode(mode);
      cct.PlotChart(4000, 0);
      float x = 0.381f, y = 0.377f;
      // The sample centre follows chartMode: converted to u'v' when chartMode is 1, kept in xy
      // otherwise.
      if (chartMode == 1) {
        double u = 0, v = 0;
        XyToUvPrime(x, y, &u, &v);
        x = static_cast<float>(u);
        y = static_cast<float>(v);
      }
      cct.PlotCCTSampleCenterP(0, &x, &y, colours, 1);
      Save(cct, QSize(500, 420), QString("cct_mode%1_chart%2.png").arg(mode).arg(chartMode));
    }
  }
  TColorCorTemp all;
  all.PlotChartInit();
  all.SetMode(0);
  all.PlotChart(0, 1);
  Save(all, QSize(500, 420), "cct_all_quadrangles.png");

  // Fifteen values, the last of them negative, shared by the radar and the bar histogram; the
  // string is passed as the chart's caption.
  const float rValues[15] = {97, 95, 88, 96, 94, 92, 93, 85, 60, 82, 95, 70, 97, 98, -5.2f};
  TRadar radar;
  radar.SetMode(0);
  radar.RadarInit();
  radar.PlotRadar(rValues, "Ra 92");
  Save(radar, QSize(500, 420), "radar.png");
  THistogram histogram;
  histogram.SetMode(0);
  histogram.PlotHistogram(rValues, "Ra 92 Re 88");
  Save(histogram, QSize(500, 420), "histogram.png");

  float bins[16];
  // Sixteen bin values between 55 and 95 for the first TM-30 picture, then 99 values between 45
  // and 95 drawn after SetMode(1).
  for (int i = 0; i < 16; ++i) bins[i] = 75 + 20 * std::sin(i * 0.4f);
  float ces[99];
  for (int i = 0; i < 99; ++i) ces[i] = 70 + 25 * std::sin(i * 0.13f);
  TTM30Histogram tm30;
  tm30.PlotChartInit();
  tm30.PlotHistogram(bins, "");
  Save(tm30, QSize(600, 360), "tm30_bins.png");
  tm30.SetMode(1);
  tm30.PlotHistogram(ces, "");
  Save(tm30, QSize(600, 360), "tm30_ces.png");
  // Exit code 1 means at least one PNG could not be written.
  return allSaved ? 0 : 1;
}
