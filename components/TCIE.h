// The chromaticity diagram: measured points over a picture of the CIE 1931 (mode 0) or CIE 1976
// UCS (mode 1) diagram with the Planckian locus and eleven iso-CCT lines. A click on a point
// zooms into a small window around it; the next click restores the full view.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

#include "components/planckian_locus.h"
#include "platform/chart/tchart.h"

class TCIE : public chart::TChart {
 public:
  explicit TCIE(QWidget* owner = nullptr);
  ~TCIE() override;

  void SetMode(int mode);
  void SetChartAxis();
  void SetChartAxisManual(double yMin, double yMax, double yStep, double xMin, double xMax,
                          double xStep);
  void SetChartLabel(const QString& bottomTitle, const QString& leftTitle);
  void PlotBlockBodySeries();
  void PlotColorTempSeries();
  // n points (x[i], y[i]) in the current mode's coordinates; n <= 0 empties the series.
  void PlotDataSeries(const float* x, const float* y, int n, const std::uint32_t* colours);
  // isoLines holds 11 flags in the order of the iso temperatures.
  void SetSeriesStatus(bool locus, const bool* isoLines);
  void SetSeriesAllHide();
  // The picture fills the plot area; the image is only referenced and stays the caller's.
  void SetBackImage(const QImage* image);
  void SetFontColor(std::uint32_t colour);
  void ChangeShowXYLabel();
  void OnResizeChart();
  void OnCIEMouseMove(Qt::KeyboardModifiers shift, int x, int y);
  void OnDataSeriesClick(chart::Series* series, int valueIndex, Qt::MouseButton button,
                         Qt::KeyboardModifiers shift, int x, int y);
  // target := the region (left, top, width, height) of source; parts outside the source are
  // black, and an empty region gives an empty picture.
  void ZoomInPicture(const QImage* source, QImage* target, int left, int top, int width,
                     int height);
  void SetChartForm();

  int Mode() const { return mode_; }
  bool ReadoutOn() const { return readoutOn_; }
  bool Zoomed() const { return zoomed_; }
  const QImage* DiagramImage() const { return diagram_; }
  const QImage& ZoomImage() const { return zoomImage_; }
  chart::Series* LocusSeries() const { return locus_; }
  chart::Series* DataSeries() const { return data_; }
  chart::Series* IsoLine(int k) const;
  chart::Series* IsoLabel(int k) const;
  const chart::ChartLabel& ReadoutLabel() const { return *readout_; }

 private:
  // Converts CIE 1931 x, y into the current mode's coordinates.
  void ToModeCoordinates(double x, double y, double* a, double* b) const;
  // Moves each iso-temperature label along its line, from its own place to the nearest place
  // where its text covers none of the plotted points.
  void PlaceIsoLabels();

  int mode_ = 0;
  bool readoutOn_ = false;
  bool zoomed_ = false;
  const QImage* diagram_ = nullptr;
  QImage zoomImage_;
  chart::Series* locus_ = nullptr;
  chart::Series* data_ = nullptr;
  chart::Series* isoLines_[kIsoLineCount] = {};
  chart::Series* isoLabels_[kIsoLineCount] = {};
  chart::ChartLabel* readout_ = nullptr;
};
