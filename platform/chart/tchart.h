// The chart control that every chart component derives from: left and bottom axes, line,
// area, point and bar series, overlay labels, a background picture, mouse and resize events,
// conversion between pixels and axis values, and one painting routine shared by the screen,
// off-screen images and bitmap files.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "platform/chart/chart_axis.h"
#include "platform/chart/chart_label.h"
#include "platform/chart/chart_series.h"

class QPainter;

namespace chart {

struct SeriesHit {
  Series* series = nullptr;
  int index = -1;
};

class TChart : public QWidget {
 public:
  explicit TChart(QWidget* parent = nullptr);
  ~TChart() override;

  // Series draw in the order they were added; the chart owns them.
  Series* AddSeries(SeriesKind kind);
  void RemoveSeries(Series* series);
  int SeriesCount() const { return static_cast<int>(series_.size()); }
  Series* SeriesAt(int index) const;
  int IndexOfSeries(const Series* series) const;

  // Overlay labels; the chart owns them and their addresses stay valid.
  ChartLabel* AddLabel();
  // The room a label's text takes in its font; a line break in the text starts a new line.
  static QSize LabelTextSize(const ChartLabel& label);
  // Where a label's text is drawn: from its box's top left corner, at least the text's size.
  static QRect LabelRect(const ChartLabel& label);

  Axis& LeftAxis() { return left_; }
  Axis& BottomAxis() { return bottom_; }
  const Axis& LeftAxis() const { return left_; }
  const Axis& BottomAxis() const { return bottom_; }
  // Labels and titles of both axes in one colour (0x00BBGGRR), the charts' font colour.
  void SetAxisTextColour(std::uint32_t colour) {
    for (Axis* axis : {&left_, &bottom_}) {
      axis->labelColour = colour;
      axis->titleColour = colour;
    }
  }

  // Outer margins in percent of the chart's width (left, right) and height (top, bottom).
  void SetMargins(int left, int top, int right, int bottom);
  int MarginLeft() const { return marginLeft_; }
  int MarginTop() const { return marginTop_; }
  int MarginRight() const { return marginRight_; }
  int MarginBottom() const { return marginBottom_; }

  // Colour of the whole control, and the optional fill of the plot area drawn over the
  // background picture.
  void SetControlColour(std::uint32_t colour) { controlColour_ = colour; }
  std::uint32_t ControlColour() const { return controlColour_; }
  void SetBackColour(std::optional<std::uint32_t> colour) { backColour_ = colour; }
  std::optional<std::uint32_t> BackColour() const { return backColour_; }

  // The background picture is stretched over the whole chart, or over the plot area only.
  void SetBackImage(const QImage& image) { backImage_ = image; }
  void ClearBackImage() { backImage_ = QImage(); }
  const QImage& BackImage() const { return backImage_; }
  bool HasBackImage() const { return !backImage_.isNull(); }
  void SetBackImageInside(bool inside) { backImageInside_ = inside; }
  bool BackImageInside() const { return backImageInside_; }

  void SetDecimalSeparator(QChar separator) { decimalSeparator_ = separator; }

  // Fixes automatic axis ends from the shown series and places the plot area for a chart of
  // the given size, without painting. Pixel conversions use the last layout.
  void Layout(QSize size);
  QRect PlotRect() const { return plot_; }
  double XValue(double pixelX) const;
  double YValue(double pixelY) const;
  double XPixel(double value) const;
  double YPixel(double value) const;

  // The topmost shown series under a pixel of the last layout: near a line, on a pointer or
  // inside a bar. Clicks and the hand cursor look only at clickable series, so a figure drawn
  // over a clickable point does not swallow the click on it.
  SeriesHit HitTest(int x, int y, bool clickableOnly = false) const;

  // The room a mark's text takes in the series' marks font.
  static QSize MarkTextSize(const Series& series, const QString& text);
  // Where a mark's text of that size is drawn for a point of the series at (x, y) for the last
  // layout: centred over the point and standing on it, above its pointer when one is drawn.
  QRectF MarkRect(const Series& series, double x, double y, QSize textSize) const;

  // Values the axis labels (and grid lines) stand at for the last layout: multiples of the
  // increment, which grows through 1, 2 and 5 times a power of ten while labels would crowd.
  std::vector<double> LabelValues(const Axis& axis, bool vertical) const;

  // Qt holds a hidden widget's resize event back until it is shown, but charts are drawn
  // hidden too (report images). A size that onResize has not seen yet is reported here; the
  // chart calls it before painting, and a component before it places labels by its width.
  void SyncResize();

  // Paints the whole chart at the given size (lays it out first).
  void paint(QPainter& painter, QSize size);
  QImage RenderImage(QSize size);
  // Saves the chart at its widget size as a BMP file; false when it cannot be written.
  bool SaveToBitmapFile(const QString& path);

  // Events for the owner; pixel positions are in widget coordinates after a fresh layout.
  std::function<void(int x, int y, Qt::KeyboardModifiers shift)> onMouseMove;
  std::function<void()> onResize;
  std::function<void(Series* series, int index, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                     int x, int y)>
      onClickSeries;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FixAutomaticRanges();
  QString LabelText(const Axis& axis, double value) const;
  void PaintGrid(QPainter& painter);
  void PaintSeries(QPainter& painter, const Series& series);
  void PaintLine(QPainter& painter, const Series& series);
  void PaintArea(QPainter& painter, const Series& series);
  void PaintPoints(QPainter& painter, const Series& series);
  void PaintMarks(QPainter& painter, const Series& series);
  void PaintBars(QPainter& painter, const Series& series);
  void PaintAxes(QPainter& painter);
  void PaintLabels(QPainter& painter);
  bool HitsSeries(const Series& series, double x, double y, int* index) const;

  std::vector<std::unique_ptr<Series>> series_;
  std::vector<std::unique_ptr<ChartLabel>> labels_;
  Axis left_;
  Axis bottom_;
  int marginLeft_ = 3;
  int marginTop_ = 4;
  int marginRight_ = 3;
  int marginBottom_ = 4;
  std::uint32_t controlColour_ = 0xFFFFFF;
  std::optional<std::uint32_t> backColour_;
  QImage backImage_;
  bool backImageInside_ = false;
  QChar decimalSeparator_ = QLatin1Char('.');
  QRect plot_;
  QRect canvas_;            // the whole chart at the last layout
  int leftLabelWidth_ = 0;  // room the left axis labels took at the last layout
  QSize reportedSize_;      // the widget size onResize last saw
};

}  // namespace chart
