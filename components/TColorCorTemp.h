// The CCT chart: measured points against the ANSI C78.377 quadrangles (mode 0) or the SDCM
// ellipses (mode 1), in CIE 1931 x, y (chart mode 0) or CIE 1976 u', v' (chart mode 1), with
// the part of the Planckian locus that crosses the shown figure.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

#include "platform/chart/tchart.h"

inline constexpr int kAnsiCctCount = 8;
inline constexpr int kSdcmCentreCount = 6;
inline constexpr int kSdcmStepCount = 3;
inline constexpr int kEllipsePointCount = 600;

class TColorCorTemp : public chart::TChart {
 public:
  explicit TColorCorTemp(QWidget* owner = nullptr);
  ~TColorCorTemp() override;

  void SetSeriesColor(std::uint32_t colour);
  void SetchartMode(int chartMode);
  void SetXYLabel(const QString& bottomTitle, const QString& leftTitle);
  void SetMode(int mode);
  void PlotChartInit();
  void PlotChart(int cct, int showAll);
  void PlotCCTSampleCenterP(int unused, const float* xs, const float* ys,
                            const std::uint32_t* colours, int n);
  // Index of the nominal CCT nearest to cct: table 0 the ANSI list, table 1 the SDCM list.
  int FindCloseCT(int table, int cct) const;
  void SetBackImage(const QImage* image);
  void ClearBackImage();
  void SetFontColor(std::uint32_t colour);
  void ChangeShowXYLabel();
  void OnCCTMouseMove(Qt::KeyboardModifiers shift, int x, int y);
  void OnResizeChart();

  void PlotSSL(chart::Series* first, chart::Series* second, int type);
  void PlotSDCM(int centre);
  void PlotEllipseSDCM(int centre, int step, int stepIndex);
  // 600 points of the ellipse of a centre at step SDCM, in CIE 1931 x, y.
  void EllipsePoint(int centre, int step, float* xs, float* ys) const;
  void PlotCCTANSI(int cct, int showAll);
  void PlotCCTSDCM(int cct, int showAll);
  void PlotBlockbody(int showAll);
  void SetChartForm();

  int Mode() const { return mode_; }
  int ChartMode() const { return chartMode_; }
  int NearestIndex() const { return nearest_; }
  std::uint32_t FigureColour() const { return figureColour_; }
  bool ReadoutOn() const { return readoutOn_; }
  chart::Series* SampleSeries() const { return samples_; }
  chart::Series* LocusPart() const { return locusPart_; }
  // Arc a of the ellipse of centre c at step index s: series c x 9 + s x 3 + a.
  chart::Series* EllipseArc(int index) const;
  // Polylines 2k and 2k + 1 outline the quadrangle of nominal CCT k.
  chart::Series* Quadrangle(int index) const;
  const chart::ChartLabel& ReadoutLabel() const { return *readout_; }
  const chart::ChartLabel& StepLabel(int s) const { return *stepLabels_[s]; }

  static int AnsiCct(int k);
  static int SdcmCct(int c);
  // Corner (0..3) of the quadrangle of nominal CCT k, CIE 1931 x, y.
  static void AnsiCorner(int k, int corner, double* x, double* y);

 private:
  void SetStepLabelsVisible(bool visible);

  int mode_ = 0;
  int chartMode_ = 0;
  int nearest_ = 0;
  std::uint32_t figureColour_ = 0;
  bool readoutOn_ = false;
  chart::Series* samples_ = nullptr;
  chart::Series* locusPart_ = nullptr;
  chart::Series* arcs_[kSdcmCentreCount * 9] = {};
  chart::Series* quads_[kAnsiCctCount * 2] = {};
  chart::ChartLabel* readout_ = nullptr;
  chart::ChartLabel* stepLabels_[kSdcmStepCount] = {};
};
