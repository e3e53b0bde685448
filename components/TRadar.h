// Radar diagram of the fifteen special colour-rendering values R1..R15 (mode 0) or Q1..Q15
// (mode 1), each value's spoke in its test sample's colour, with a caption at the top right.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>

#include "platform/chart/tchart.h"

inline constexpr int kRadarValueCount = 15;
inline constexpr int kRadarGridSeriesCount = 18;

class TRadar : public chart::TChart {
 public:
  explicit TRadar(QWidget* owner = nullptr);
  ~TRadar() override;

  void SetMode(int mode);
  void RadarInit();
  // The spoke names, placed together with the value labels that stand beyond them.
  void PlotRadarLabel();
  // values holds 15 floats; a negative or not-a-number value draws at the centre.
  void PlotRadar(const float* values, const QString& caption);
  void SetSeriesColor(std::uint32_t polygon, std::uint32_t grid);
  void SetFontColor(std::uint32_t colour);
  void SetBackImage(const QImage* image);
  void ClearBackImage();
  void SetVisible(bool visible);
  void OnResizeChart();
  void SetChartForm();

  // The point at radius r in direction k (k x 24 degrees clockwise from the top).
  static void DirectionPoint(int k, double r, double* x, double* y);
  // Half the span of both axes: 130, or more where the labels need the room.
  double HalfSpan() const { return halfSpan_; }

  int Mode() const { return mode_; }
  std::uint32_t PolygonColour() const { return polygonColour_; }
  std::uint32_t GridColour() const { return gridColour_; }
  chart::Series* GridSeries(int i) const;
  chart::Series* PolygonSeries(int i) const;
  chart::Series* ValueSpoke(int i) const;
  chart::Series* SpokeLabels() const { return spokeLabels_; }
  chart::Series* ValueLabels() const { return valueLabels_; }
  const chart::ChartLabel& Caption() const { return *caption_; }

 private:
  // Places the names and the value labels for the chart's size: each name on its spoke clear of
  // the ring, each value on its spoke beyond its name, out of the other labels' way, all within
  // the chart and clear of the caption, shrinking the diagram, then the labels' font, where they
  // need the room.
  void PlaceLabels();
  // Finds each name's and value label's place at the axes' present span (the points of
  // direction k go to names[k] and values[k]) and counts the labels that found none: a text over
  // another one, over the caption or cut at the chart's edge.
  int MisplacedLabels(QPointF* names, QPointF* values) const;
  // How far a box of pixels lies from the centre, in axis units: 0 when it holds the centre.
  double DistanceFromCentre(const QRectF& box) const;
  // Whether a text box leaves the outer ring and its line free.
  bool ClearOfRing(const QRectF& box) const;
  // The sample name of direction k: R1..R15 in mode 0, Q1..Q15 otherwise.
  QString NameText(int k) const;
  void SetHalfSpan(double halfSpan);
  void SetLabelFontPixels(int pixels);

  int mode_ = 0;
  std::uint32_t polygonColour_ = 0xE1AB83;
  std::uint32_t gridColour_ = 0x646464;
  chart::Series* grid_[kRadarGridSeriesCount] = {};
  chart::Series* polygon_[kRadarValueCount] = {};
  chart::Series* spokes_[kRadarValueCount] = {};
  chart::Series* spokeLabels_ = nullptr;
  chart::Series* valueLabels_ = nullptr;
  chart::ChartLabel* caption_ = nullptr;
  QString valueTexts_[kRadarValueCount];
  double halfSpan_ = 130;
};
