/*
 * Draws measured chromaticity points over a background picture, with the Planckian locus and the
 * iso-CCT lines and their temperature labels, in CIE 1931 x, y (mode 0) or u′, v′ (mode 1). The
 * constructor creates every series once; the plot methods only clear and refill them, converting
 * locus and iso-line points with ToModeCoordinates, while data points arrive already in mode
 * coordinates. After each change to the points or the widget size, PlaceIsoLabels moves each label
 * to a spot clear of the data points. A click on a data point switches between the full view and a
 * zoomed view cropped from the picture held in diagram_.
 */
#include "components/TCIE.h"

#include <QFont>
#include <QFontMetrics>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <vector>

#include "colour/color_result.h"
#include "components/readout_text.h"
#include "dataset/vocabulary.h"
#include "platform/chart/number_format.h"

namespace {
// Half the side of the zoom window in chart units: the zoomed view spans 0.004 on each axis, four
// steps of the 0.001 increment.
constexpr double kZoomHalfWidth = 0.002;
}  // namespace

// mode_ is still 0 here, so everything starts in CIE 1931 x, y; SetMode alone only stores the
// mode, and SetChartAxis and the two Plot…Series methods must run again for the new coordinates to
// appear.
TCIE::TCIE(QWidget* owner) : chart::TChart(owner) {
  locus_ = AddSeries(chart::SeriesKind::Line);
  data_ = AddSeries(chart::SeriesKind::Point);
  data_->pointer = chart::PointerStyle::Circle;
  data_->clickable = true;
  // Each iso line has a companion point series showing only its mark text, holding one point.
  for (int k = 0; k < kIsoLineCount; ++k) {
    isoLines_[k] = AddSeries(chart::SeriesKind::Line);
    chart::Series* label = AddSeries(chart::SeriesKind::Point);
    label->pointer = chart::PointerStyle::Hidden;
    label->marksVisible = true;
    label->marksColour = kBlack;
    isoLabels_[k] = label;
  }
  readout_ = AddLabel();
  readout_->colour = kWhite;
  readout_->visible = false;
  SetChartForm();
  SetChartAxis();
  PlotBlockBodySeries();
  PlotColorTempSeries();
  // Leaves the locus active and switches every iso line and label off.
  SetSeriesAllHide();
}

TCIE::~TCIE() = default;

void TCIE::SetChartForm() {
  setGeometry(0, 64, 600, 335);
  SetControlColour(0x262422);
  SetBackColour(std::nullopt);
  SetBackImageInside(true);
  SetMargins(4, 2, 8, 4);
  for (chart::Axis* axis : {&LeftAxis(), &BottomAxis()}) {
    axis->visible = true;
    axis->SetAutomatic(false);
    axis->lineColour = kBlack;
    axis->gridVisible = true;
    axis->gridColour = 0x7D7D7D;
    axis->gridDotted = true;
    axis->labelsVisible = true;
    axis->labelFontFamily = QStringLiteral("Arial");
    axis->labelFontPixels = 11;  // 8 pt
    axis->labelColour = kWhite;
    axis->titleFontPixels = 15;  // 11 pt
    axis->titleColour = kWhite;
  }
  BottomAxis().labelAreaSize = 10;
  LeftAxis().labelAreaSize = 16;
  SetChartLabel(QStringLiteral("x"), QStringLiteral("y"));
  // The readout sits 150 px left of the right edge; OnResizeChart keeps that distance.
  readout_->bounds = QRect(width() - 150, 4, 50, 20);
  onResize = [this]() { OnResizeChart(); };
  onMouseMove = [this](int x, int y, Qt::KeyboardModifiers shift) { OnCIEMouseMove(shift, x, y); };
  onClickSeries = [this](chart::Series* s, int index, Qt::MouseButton button,
                         Qt::KeyboardModifiers shift, int x,
                         int y) { OnDataSeriesClick(s, index, button, shift, x, y); };
}

chart::Series* TCIE::IsoLine(int k) const {
  return k >= 0 && k < kIsoLineCount ? isoLines_[k] : nullptr;
}

chart::Series* TCIE::IsoLabel(int k) const {
  return k >= 0 && k < kIsoLineCount ? isoLabels_[k] : nullptr;
}

void TCIE::SetMode(int mode) { mode_ = mode; }

void TCIE::SetChartAxis() {
  if (mode_ == 0) {
    // Both modes give the axes the same 8 : 9 proportion of x to y: 20/23 ≈ 0.870 over 45/46 ≈
    // 0.978, and 0.625 over 0.703125. Any other mode keeps the previous ranges and increment.
    BottomAxis().SetMinMax(0, static_cast<float>(20.0 / 23.0));
    LeftAxis().SetMinMax(0, static_cast<float>(45.0 / 46.0));
  } else if (mode_ == 1) {
    BottomAxis().SetMinMax(0, 0.625);
    LeftAxis().SetMinMax(0, 0.703125);
  }
  for (chart::Axis* axis : {&LeftAxis(), &BottomAxis()}) {
    if (mode_ == 0 || mode_ == 1) axis->increment = 0.1;
    // Set in every mode, which also undoes the zoomed view's three-decimal format when
    // OnDataSeriesClick restores the full view.
    axis->format = QString::fromLatin1(chart::kFormatOneDecimal);
    axis->visible = true;
  }
}

void TCIE::SetChartAxisManual(double yMin, double yMax, double yStep, double xMin, double xMax,
                              double xStep) {
  LeftAxis().SetMinMax(yMin, yMax);
  LeftAxis().increment = yStep;
  BottomAxis().SetMinMax(xMin, xMax);
  BottomAxis().increment = xStep;
}

void TCIE::SetChartLabel(const QString& bottomTitle, const QString& leftTitle) {
  BottomAxis().title = bottomTitle;
  LeftAxis().title = leftTitle;
}

void TCIE::ToModeCoordinates(double x, double y, double* a, double* b) const {
  if (mode_ == 1) {
    // Only mode 1 converts; mode 0 and any other value pass x, y through.
    XyToUvPrime(x, y, a, b);
  } else {
    *a = x;
    *b = y;
  }
}

void TCIE::PlotBlockBodySeries() {
  // Cleared first so repeated calls do not pile up points; outside modes 0 and 1 the locus stays
  // empty.
  locus_->Clear();
  if (mode_ != 0 && mode_ != 1) return;
  const double* xs = LocusX();
  const double* ys = LocusY();
  for (int i = 0; i < kLocusPointCount; ++i) {
    double a = 0, b = 0;
    ToModeCoordinates(xs[i], ys[i], &a, &b);
    locus_->Add(a, b, kBlack);
  }
}

void TCIE::PlotColorTempSeries() {
  for (int k = 0; k < kIsoLineCount; ++k) {
    isoLines_[k]->Clear();
    isoLabels_[k]->Clear();
    if (mode_ != 0 && mode_ != 1) continue;
    // Integer division picks the drawn part of the line: k = 0 gives b = 5 and j = 15..25, eleven
    // points; k = 10 gives b = 0 and j = 10..30, twenty-one points. PlaceIsoLabels walks the same
    // range.
    const int b = (11 - k) / 2;
    for (int j = b + 10; j <= 30 - b; ++j) {
      double x = 0, y = 0, p = 0, q = 0;
      IsoPoint(k, j, &x, &y);
      ToModeCoordinates(x, y, &p, &q);
      isoLines_[k]->Add(p, q, kBlack);
    }
    double p = 0, q = 0;
    ToModeCoordinates(IsoLabelX(k), IsoLabelY(k), &p, &q);
    isoLabels_[k]->Add(p, q, kWhite, QString::number(IsoTemperature(k)) + QLatin1Char('K'));
  }
  PlaceIsoLabels();
}

void TCIE::PlaceIsoLabels() {
  // Without a size the pixel mapping means nothing, and outside modes 0 and 1 the labels are
  // empty.
  if (width() <= 0 || height() <= 0 || (mode_ != 0 && mode_ != 1)) return;
  // Lays the chart out at the current size so XPixel and YPixel match what will be painted.
  Layout(size());
  QFont font;
  font.setPixelSize(std::max(1, isoLabels_[0]->marksFontPixels));
  const QFontMetrics metrics(font);
  // A point is drawn this far around its place.
  const double reach = data_->pointerSize + 1;
  // Places in pixels; a label is drawn as the marks are, centred over its place, standing on it.
  auto covers = [&](const QPointF& place, double w, double h) {
    // Example: a label 40 px wide and 14 px high at (200, 100) with reach 5 tests the box from
    // (175, 81) to (225, 105).
    const QRectF box =
        QRectF(place.x() - w / 2, place.y() - h, w, h).adjusted(-reach, -reach, reach, reach);
    for (const chart::ChartPoint& point : data_->Points())
      if (box.contains(XPixel(point.x), YPixel(point.y))) return true;
    return false;
  };
  auto pixel = [this](double x, double y) {
    double p = 0, q = 0;
    ToModeCoordinates(x, y, &p, &q);
    return QPointF(XPixel(p), YPixel(q));
  };
  constexpr int kSteps = 3;
  for (int k = 0; k < kIsoLineCount; ++k) {
    chart::Series* label = isoLabels_[k];
    if (label->Count() == 0) continue;
    // Text and colour are read before the series is cleared below, so the label keeps both.
    const QString text = label->Point(0).label;
    const std::uint32_t colour = label->Point(0).colour;
    const double w = metrics.horizontalAdvance(text);
    const double h = metrics.height();
    // Its own place first, then the points of its line nearest first, then steps of its own
    // size away from its place.
    const QPointF home = pixel(IsoLabelX(k), IsoLabelY(k));
    std::vector<QPointF> line;
    const int b = (11 - k) / 2;
    for (int j = b + 10; j <= 30 - b; ++j) {
      double x = 0, y = 0;
      IsoPoint(k, j, &x, &y);
      line.push_back(pixel(x, y));
    }
    std::sort(line.begin(), line.end(), [&home](const QPointF& a, const QPointF& c) {
      return QLineF(home, a).length() < QLineF(home, c).length();
    });
    // For the longest line this makes 1 + 21 + 12 = 34 candidates; the first one covering no point
    // wins, and if every one does the label stays at home.
    std::vector<QPointF> places = {home};
    places.insert(places.end(), line.begin(), line.end());
    for (int step = 1; step <= kSteps; ++step)
      for (const QPointF& offset : {QPointF(0, -step * h), QPointF(0, step * h),
                                    QPointF(-step * w, 0), QPointF(step * w, 0)})
        places.push_back(home + offset);
    QPointF chosen = home;
    for (const QPointF& place : places) {
      if (!covers(place, w, h)) {
        chosen = place;
        break;
      }
    }
    // The own place is kept exactly, as the diagram's figures give it.
    double p = 0, q = 0;
    if (chosen == home) {
      ToModeCoordinates(IsoLabelX(k), IsoLabelY(k), &p, &q);
    } else {
      // Any other place comes back from pixels, so it depends on the current size; OnResizeChart
      // runs the placement again.
      p = XValue(chosen.x());
      q = YValue(chosen.y());
    }
    label->Clear();
    label->Add(p, q, colour, text);
  }
}

void TCIE::PlotDataSeries(const float* x, const float* y, int n, const std::uint32_t* colours) {
  data_->Clear();
  // The points change after the chart was last painted, often with nothing else on screen moving.
  update();
  // With nothing to avoid, every label goes back to its own place.
  if (n <= 0 || x == nullptr || y == nullptr) {
    PlaceIsoLabels();
    return;
  }
  // Points are added as given, with no ToModeCoordinates; a null colours array makes them all
  // white.
  for (int i = 0; i < n; ++i) data_->Add(x[i], y[i], colours != nullptr ? colours[i] : kWhite);
  PlaceIsoLabels();
}

void TCIE::SetSeriesStatus(bool locus, const bool* isoLines) {
  locus_->active = locus;
  for (int k = 0; k < kIsoLineCount; ++k) {
    // A null isoLines turns every line and label off; a line and its label share one flag.
    const bool on = isoLines != nullptr && isoLines[k];
    isoLines_[k]->active = on;
    isoLabels_[k]->active = on;
  }
}

void TCIE::SetSeriesAllHide() {
  locus_->active = true;
  for (int k = 0; k < kIsoLineCount; ++k) {
    isoLines_[k]->active = false;
    isoLabels_[k]->active = false;
  }
}

void TCIE::SetBackImage(const QImage* image) {
  SetBackImageInside(true);
  // Only the pointer is kept: OnDataSeriesClick reads the picture again to restore or crop it, so
  // it must stay valid while set.
  diagram_ = image;
  if (image == nullptr) {
    ClearBackImage();
  } else {
    TChart::SetBackImage(*image);
  }
}

void TCIE::SetFontColor(std::uint32_t colour) { SetAxisTextColour(colour); }

void TCIE::ChangeShowXYLabel() {
  readoutOn_ = !readoutOn_;
  readout_->visible = readoutOn_;
  update();
}

void TCIE::OnResizeChart() {
  readout_->bounds.moveLeft(width() - 150);
  PlaceIsoLabels();
}

void TCIE::OnCIEMouseMove(Qt::KeyboardModifiers, int x, int y) {
  // readoutOn_ gates the updates, so a hidden readout keeps its last text.
  if (!readoutOn_) return;
  const double px = XValue(x);
  const double py = YValue(y);
  if (AboveValueAxis(*this, px, py)) return;
  readout_->text = ReadoutText(px, 4, py, 4);
  update();
}

void TCIE::ZoomInPicture(const QImage* source, QImage* target, int left, int top, int width,
                         int height) {
  if (target == nullptr) return;
  // A null target is left alone; a null or empty source, or a region with no area, gives a null
  // picture, which the caller tests with isNull.
  if (source == nullptr || source->isNull() || width <= 0 || height <= 0) {
    *target = QImage();
    return;
  }
  *target = source->copy(left, top, width, height);
}

void TCIE::OnDataSeriesClick(chart::Series* series, int valueIndex, Qt::MouseButton,
                             Qt::KeyboardModifiers, int, int) {
  // Clicks on other series, such as iso labels, or on out-of-range indices change nothing.
  if (series != data_ || valueIndex < 0 || valueIndex >= data_->Count()) return;
  zoomed_ = !zoomed_;
  if (!zoomed_) {
    if (diagram_ != nullptr) {
      TChart::SetBackImage(*diagram_);
    } else {
      ClearBackImage();
    }
    SetChartAxis();
    update();
    return;
  }
  const double px = data_->Point(valueIndex).x;
  const double py = data_->Point(valueIndex).y;
  const double w = diagram_ != nullptr ? diagram_->width() : 0;
  const double h = diagram_ != nullptr ? diagram_->height() : 0;
  const double X = BottomAxis().maximum;
  const double Y = LeftAxis().maximum;
  // The picture spans each axis from 0 to its maximum; without a usable span there is no
  // region to enlarge, and the zoomed view has no picture.
  const double sx = X > 0 ? w / X : 0;
  const double sy = Y > 0 ? h / Y : 0;
  const double d = kZoomHalfWidth;
  // Image rows grow downward while y grows upward, so the crop's top is measured from the axis
  // maximum down to py + d.
  ZoomInPicture(diagram_, &zoomImage_, TruncateToInt((px - d) * sx),
                TruncateToInt((Y - py + d) * sy), TruncateToInt(2 * d * sx),
                TruncateToInt(2 * d * sy));
  if (zoomImage_.isNull()) {
    ClearBackImage();
  } else {
    TChart::SetBackImage(zoomImage_);
  }
  // Three decimals because over a 0.004 window one-decimal labels would all read the same.
  SetChartAxisManual(py - d, py + d, 0.001, px - d, px + d, 0.001);
  LeftAxis().format = QString::fromLatin1(chart::kFormatThreeDecimals);
  BottomAxis().format = QString::fromLatin1(chart::kFormatThreeDecimals);
  update();
}
