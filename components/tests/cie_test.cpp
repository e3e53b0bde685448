/*
 * Checks the TCIE chromaticity chart on a fresh 600 × 600 widget per test: its starting series and
 * axes, how SetSeriesStatus shows the locus and iso lines, how SetMode 1 redraws every figure in
 * u'v', and how data points are stored. Further tests render the chart and drive clicks, mouse
 * moves, resizes and paints through Qt to check label placement, zooming into the background
 * diagram, the coordinate readout and repainting. Pixel checks call Layout or RenderImage first,
 * so XPixel and YPixel match the widget size. A point click toggles zoom: the first zooms around
 * the point and the next restores the full axes and picture.
 */
#include "components/TCIE.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPointF>
#include <QRectF>
#include <QResizeEvent>
#include <cmath>
#include <vector>

#include "colour/color_result.h"
#include "components/diagram_pictures.h"
#include "platform/chart/chart_colour.h"
#include "platform/chart/number_format.h"

namespace {

// Points on iso line k: j from b + 10 to 30 - b with b = (11 - k) / 2.
int IsoPointCount(int k) { return 21 - 2 * ((11 - k) / 2); }

// Gives every test a fresh chart at a fixed 600 × 600 size, so pixel positions and zoom crops are
// the same each run.
struct CieChart : ::testing::Test {
  CieChart() { chart.resize(600, 600); }
  TCIE chart;
};

// The iso lines start hidden yet already filled, so showing one later needs no replot.
TEST_F(CieChart, StartsWithTheLocusShownAndEveryIsoLineHidden) {
  EXPECT_EQ(chart.Mode(), 0);
  EXPECT_FALSE(chart.ReadoutOn());
  EXPECT_FALSE(chart.Zoomed());
  EXPECT_TRUE(chart.LocusSeries()->active);
  EXPECT_EQ(chart.LocusSeries()->Count(), kLocusPointCount);
  // Ascending x: the hottest point comes first.
  EXPECT_NEAR(chart.LocusSeries()->Point(0).x, 0.24261, 4e-5);
  EXPECT_EQ(chart.DataSeries()->Count(), 0);
  EXPECT_EQ(chart.DataSeries()->pointer, chart::PointerStyle::Circle);
  for (int k = 0; k < kIsoLineCount; ++k) {
    EXPECT_FALSE(chart.IsoLine(k)->active) << k;
    EXPECT_FALSE(chart.IsoLabel(k)->active) << k;
    EXPECT_EQ(chart.IsoLine(k)->Count(), IsoPointCount(k)) << k;
  }
  // Both maxima are compared exactly after rounding through float, so the chart must store them in
  // single precision; plain 20.0 / 23.0 in double would fail.
  EXPECT_EQ(chart.BottomAxis().maximum, static_cast<double>(static_cast<float>(20.0 / 23.0)));
  EXPECT_EQ(chart.LeftAxis().maximum, static_cast<double>(static_cast<float>(45.0 / 46.0)));
  EXPECT_EQ(chart.BottomAxis().format, chart::kFormatOneDecimal);
  EXPECT_EQ(chart.BottomAxis().title, "x");
  EXPECT_EQ(chart.LeftAxis().title, "y");
  EXPECT_EQ(chart.ControlColour(), 0x262422u);
  EXPECT_FALSE(chart.ReadoutLabel().visible);
}

// The end points, turned into 1960 uv, must lie twice the half span apart; for the 6500 K line (k
// = 6) that is 0.04, to within 1e-9.
TEST_F(CieChart, IsoLinesSpanTheirDistanceAndCarryTheTemperature) {
  const struct {
    int k;
    double halfSpan;
    const char* label;
  } cases[] = {
      {0, 0.0125, "2000K"}, {2, 0.015, "3200K"}, {6, 0.02, "6500K"}, {10, 0.025, "10000K"}};
  for (const auto& c : cases) {
    const chart::Series* line = chart.IsoLine(c.k);
    double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    XyToUv1960(line->Point(0).x, line->Point(0).y, &u0, &v0);
    XyToUv1960(line->Point(line->Count() - 1).x, line->Point(line->Count() - 1).y, &u1, &v1);
    EXPECT_NEAR(std::hypot(u1 - u0, v1 - v0), 2 * c.halfSpan, 1e-9) << c.k;
    ASSERT_EQ(chart.IsoLabel(c.k)->Count(), 1);
    EXPECT_EQ(chart.IsoLabel(c.k)->Point(0).label, c.label);
    EXPECT_FLOAT_EQ(chart.IsoLabel(c.k)->Point(0).x, IsoLabelX(c.k));
  }
  // The label series hides its pointer but shows its marks, so only the temperature text is drawn.
  EXPECT_EQ(chart.IsoLabel(0)->pointer, chart::PointerStyle::Hidden);
  EXPECT_TRUE(chart.IsoLabel(0)->marksVisible);
}

// The first argument switches the locus and the array switches each iso line together with its
// label.
TEST_F(CieChart, SeriesStatusShowsExactlyTheFlaggedLines) {
  bool none[kIsoLineCount] = {};
  chart.SetSeriesStatus(false, none);
  EXPECT_FALSE(chart.LocusSeries()->active);
  for (int k = 0; k < kIsoLineCount; ++k) EXPECT_FALSE(chart.IsoLine(k)->active);

  bool only6500[kIsoLineCount] = {};
  only6500[6] = true;
  chart.SetSeriesStatus(true, only6500);
  EXPECT_TRUE(chart.LocusSeries()->active);
  for (int k = 0; k < kIsoLineCount; ++k) {
    EXPECT_EQ(chart.IsoLine(k)->active, k == 6) << k;
    EXPECT_EQ(chart.IsoLabel(k)->active, k == 6) << k;
  }
  EXPECT_EQ(chart.IsoLine(6)->Count(), IsoPointCount(6));  // showing never refills

  // SetSeriesAllHide hides the iso lines but leaves the locus shown.
  chart.SetSeriesAllHide();
  EXPECT_TRUE(chart.LocusSeries()->active);
  EXPECT_FALSE(chart.IsoLine(6)->active);
}

TEST_F(CieChart, UcsModeConvertsEveryFigureAndKeepsTheCounts) {
  chart.SetMode(1);
  chart.SetChartAxis();
  chart.PlotBlockBodySeries();
  chart.PlotColorTempSeries();
  // In u'v' the maxima are exact binary fractions, so they can be compared with EXPECT_EQ.
  EXPECT_EQ(chart.BottomAxis().maximum, 0.625);
  EXPECT_EQ(chart.LeftAxis().maximum, 0.703125);
  ASSERT_EQ(chart.LocusSeries()->Count(), kLocusPointCount);
  double u = 0, v = 0;
  // The table's first entry ends up as the series' last point, matching points kept in ascending
  // x.
  XyToUvPrime(LocusX()[0], LocusY()[0], &u, &v);  // 1000 K, the largest u'
  const chart::ChartPoint& last = chart.LocusSeries()->Point(kLocusPointCount - 1);
  EXPECT_DOUBLE_EQ(last.x, u);
  EXPECT_DOUBLE_EQ(last.y, v);
  for (int k = 0; k < kIsoLineCount; ++k) EXPECT_EQ(chart.IsoLine(k)->Count(), IsoPointCount(k));
  XyToUvPrime(IsoLabelX(3), IsoLabelY(3), &u, &v);
  EXPECT_DOUBLE_EQ(chart.IsoLabel(3)->Point(0).x, u);
}

// An unknown mode leaves the ranges from the last known mode (0.625 from mode 1) and plots no
// locus, iso line or label point.
TEST_F(CieChart, AnotherModeLeavesFiguresEmptyAndRangesAlone) {
  chart.SetMode(1);
  chart.SetChartAxis();
  chart.SetMode(5);
  chart.SetChartAxis();
  chart.PlotBlockBodySeries();
  chart.PlotColorTempSeries();
  EXPECT_EQ(chart.BottomAxis().maximum, 0.625);
  EXPECT_EQ(chart.LocusSeries()->Count(), 0);
  for (int k = 0; k < kIsoLineCount; ++k) {
    EXPECT_EQ(chart.IsoLine(k)->Count(), 0);
    EXPECT_EQ(chart.IsoLabel(k)->Count(), 0);
  }
}

// A count of zero or less empties the series instead of keeping older points.
TEST_F(CieChart, DataPointsCarryTheirColoursAndNoneEmptiesTheSeries) {
  const float xs[2] = {0.31f, 0.45f};
  const float ys[2] = {0.33f, 0.41f};
  const std::uint32_t colours[2] = {0x0000FF, 0x00FF00};
  chart.PlotDataSeries(xs, ys, 2, colours);
  ASSERT_EQ(chart.DataSeries()->Count(), 2);
  EXPECT_FLOAT_EQ(chart.DataSeries()->Point(1).y, 0.41f);
  EXPECT_EQ(chart.DataSeries()->Point(1).colour, 0x00FF00u);
  chart.PlotDataSeries(xs, ys, 0, colours);
  EXPECT_EQ(chart.DataSeries()->Count(), 0);
  chart.PlotDataSeries(xs, ys, -3, colours);
  EXPECT_EQ(chart.DataSeries()->Count(), 0);
}

// With every iso line shown, a point plotted on a label's own place moves that label along its
// line until its text covers no point; with the points gone it returns to its place.
TEST_F(CieChart, IsoLabelsStandOffThePlottedPoints) {
  // Runs for xy and for u'v' because each mode places the labels at different coordinates.
  for (int mode : {0, 1}) {
    chart.SetMode(mode);
    chart.SetChartAxis();
    chart.PlotColorTempSeries();
    const bool all[kIsoLineCount] = {true, true, true, true, true, true,
                                     true, true, true, true, true};
    chart.SetSeriesStatus(true, all);
    std::vector<float> xs, ys;
    std::vector<QPointF> homes;
    for (int k = 0; k < kIsoLineCount; ++k) {
      const chart::ChartPoint& home = chart.IsoLabel(k)->Point(0);
      homes.emplace_back(home.x, home.y);
      // Just under the label's place, where the text stands on it.
      xs.push_back(static_cast<float>(home.x));
      ys.push_back(static_cast<float>(home.y));
    }
    // A null colour array is accepted.
    chart.PlotDataSeries(xs.data(), ys.data(), static_cast<int>(xs.size()), nullptr);
    // Rendering places the labels, so their positions are read only after this.
    chart.RenderImage(chart.size());
    QFont font;
    font.setPixelSize(chart.IsoLabel(0)->marksFontPixels);
    const QFontMetrics m(font);
    for (int k = 0; k < kIsoLineCount; ++k) {
      const chart::ChartPoint& label = chart.IsoLabel(k)->Point(0);
      const double w = m.horizontalAdvance(label.label);
      // The box is the label text in the marks font, centred on the label's x and ending at its y.
      const QRectF box(chart.XPixel(label.x) - w / 2, chart.YPixel(label.y) - m.height(), w,
                       m.height());
      for (const chart::ChartPoint& p : chart.DataSeries()->Points())
        EXPECT_FALSE(box.contains(chart.XPixel(p.x), chart.YPixel(p.y)))
            << "mode " << mode << ": " << label.label.toStdString() << " covers a point";
      // Every label sits on a point at first, so each one must have moved.
      EXPECT_NE(QPointF(label.x, label.y), homes[static_cast<size_t>(k)]) << k;
    }
    // Null arrays with a count of zero clear the points, and every label returns to the spot saved
    // in homes.
    chart.PlotDataSeries(nullptr, nullptr, 0, nullptr);
    for (int k = 0; k < kIsoLineCount; ++k)
      EXPECT_EQ(QPointF(chart.IsoLabel(k)->Point(0).x, chart.IsoLabel(k)->Point(0).y),
                homes[static_cast<size_t>(k)])
          << k;
  }
}

TEST_F(CieChart, PointClicksZoomIntoThePictureAndTheNextClickRestores) {
  const QImage picture = MakeCieDiagramPicture(0, ChartLook::Dark, QSize(600, 660));
  chart.SetBackImage(&picture);
  const float xs[2] = {0.3127f, 0.45f};
  const float ys[2] = {0.3290f, 0.41f};
  const std::uint32_t colours[2] = {0xFFFFFF, 0xFFFFFF};
  chart.PlotDataSeries(xs, ys, 2, colours);

  chart.OnDataSeriesClick(chart.DataSeries(), 1, Qt::LeftButton, Qt::NoModifier, 0, 0);
  ASSERT_TRUE(chart.Zoomed());
  // The stored points came from floats, so the expected centre is the float value widened to
  // double.
  const double px = 0.45f, py = 0.41f;
  EXPECT_DOUBLE_EQ(chart.BottomAxis().minimum, px - 0.002);
  EXPECT_DOUBLE_EQ(chart.BottomAxis().maximum, px + 0.002);
  EXPECT_DOUBLE_EQ(chart.LeftAxis().minimum, py - 0.002);
  EXPECT_DOUBLE_EQ(chart.LeftAxis().increment, 0.001);
  EXPECT_EQ(chart.LeftAxis().format, chart::kFormatThreeDecimals);
  // The enlarged region is the part of the picture around the clicked point.
  const double sx = 600 / static_cast<double>(static_cast<float>(20.0 / 23.0));
  const double sy = 660 / static_cast<double>(static_cast<float>(45.0 / 46.0));
  const QRect region(static_cast<int>((px - 0.002) * sx),
                     static_cast<int>((45.0f / 46.0f - py + 0.002) * sy),
                     static_cast<int>(0.004 * sx), static_cast<int>(0.004 * sy));
  EXPECT_EQ(chart.ZoomImage(), picture.copy(region));
  EXPECT_EQ(chart.BackImage(), chart.ZoomImage());

  // A click on any data point while zoomed restores the full range, the one-decimal format and the
  // original picture.
  chart.OnDataSeriesClick(chart.DataSeries(), 0, Qt::LeftButton, Qt::NoModifier, 0, 0);
  EXPECT_FALSE(chart.Zoomed());
  EXPECT_EQ(chart.BottomAxis().minimum, 0);
  EXPECT_EQ(chart.BottomAxis().maximum, static_cast<double>(static_cast<float>(20.0 / 23.0)));
  EXPECT_EQ(chart.LeftAxis().format, chart::kFormatOneDecimal);
  EXPECT_EQ(chart.BackImage(), picture);
}

// The press lands on the 6500 K line, which HitTest reports as the topmost series, yet it must
// still zoom to the data point under it.
TEST_F(CieChart, APointUnderAShownIsoLineStillZoomsOnAClick) {
  bool iso[kIsoLineCount] = {};
  iso[6] = true;
  chart.SetSeriesStatus(true, iso);
  double x = 0, y = 0;
  // j = 22 lies within the 12 to 28 range of points that line holds.
  IsoPoint(6, 22, &x, &y);  // on the 6500 K line, which is drawn over the points
  const float xs[1] = {static_cast<float>(x)};
  const float ys[1] = {static_cast<float>(y)};
  const std::uint32_t colours[1] = {0xFFFFFF};
  chart.PlotDataSeries(xs, ys, 1, colours);
  chart.Layout(chart.size());
  const QPointF at(chart.XPixel(xs[0]), chart.YPixel(ys[0]));
  ASSERT_EQ(chart.HitTest(at.x(), at.y()).series, chart.IsoLine(6));
  QMouseEvent press(QEvent::MouseButtonPress, at, chart.mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&chart, &press);
  EXPECT_TRUE(chart.Zoomed());
  EXPECT_NEAR(chart.BottomAxis().minimum, xs[0] - 0.002, 1e-9);
}

TEST_F(CieChart, ZoomOutsideThePictureOrWithoutOneDoesNoHarm) {
  // Points far outside the diagram and a NaN x, to check that zooming on them neither fails nor
  // leaves a null render.
  const float xs[3] = {5.0f, std::nanf(""), -1.0f};
  const float ys[3] = {-3.0f, 0.3f, 2.0f};
  const std::uint32_t colours[3] = {0, 0, 0};
  chart.PlotDataSeries(xs, ys, 3, colours);
  // Without a picture the zoom still toggles but there is nothing to crop, so no background is
  // set.
  chart.OnDataSeriesClick(chart.DataSeries(), 0, Qt::LeftButton, Qt::NoModifier, 0, 0);
  EXPECT_TRUE(chart.Zoomed());
  EXPECT_FALSE(chart.HasBackImage());  // no diagram given yet
  chart.OnDataSeriesClick(chart.DataSeries(), 0, Qt::LeftButton, Qt::NoModifier, 0, 0);

  const QImage picture = MakeCieDiagramPicture(0, ChartLook::White, QSize(300, 330));
  chart.SetBackImage(&picture);
  for (int i = 0; i < 3; ++i) {
    chart.OnDataSeriesClick(chart.DataSeries(), i, Qt::LeftButton, Qt::NoModifier, 0, 0);
    ASSERT_TRUE(chart.Zoomed()) << i;
    EXPECT_FALSE(chart.RenderImage(QSize(300, 300)).isNull());
    chart.OnDataSeriesClick(chart.DataSeries(), i, Qt::LeftButton, Qt::NoModifier, 0, 0);
  }
  // Clicks on an index the series does not hold, or on another series, change nothing.
  chart.OnDataSeriesClick(chart.DataSeries(), 9, Qt::LeftButton, Qt::NoModifier, 0, 0);
  chart.OnDataSeriesClick(chart.LocusSeries(), 0, Qt::LeftButton, Qt::NoModifier, 0, 0);
  EXPECT_FALSE(chart.Zoomed());
}

// The readout is off at first, so a mouse move leaves its text empty; ChangeShowXYLabel switches
// it on and off.
TEST_F(CieChart, ReadoutShowsThePointerCoordinatesWhileOn) {
  chart.Layout(chart.size());
  const int x = static_cast<int>(chart.XPixel(0.3));
  const int y = static_cast<int>(chart.YPixel(0.4));
  chart.OnCIEMouseMove(Qt::NoModifier, x, y);
  EXPECT_TRUE(chart.ReadoutLabel().text.isEmpty());

  chart.ChangeShowXYLabel();
  EXPECT_TRUE(chart.ReadoutLabel().visible);
  chart.OnCIEMouseMove(Qt::NoModifier, x, y);
  // The text is "( x , y)" with each value to four significant digits of the position under the
  // pixel.
  EXPECT_EQ(chart.ReadoutLabel().text, "( " + chart::FormatGeneral(chart.XValue(x), 4) + " , " +
                                           chart::FormatGeneral(chart.YValue(y), 4) + ")");
  // The pixel was truncated to an int, so x reads as 0.29… or 0.30….
  EXPECT_TRUE(chart.ReadoutLabel().text.startsWith("( 0.29") ||
              chart.ReadoutLabel().text.startsWith("( 0.30"));
  const QString before = chart.ReadoutLabel().text;
  // Above the value axis inside the bottom range: left alone.
  chart.OnCIEMouseMove(Qt::NoModifier, x, chart.PlotRect().top() - 3);
  EXPECT_EQ(chart.ReadoutLabel().text, before);

  chart.ChangeShowXYLabel();
  EXPECT_FALSE(chart.ReadoutLabel().visible);
}

TEST_F(CieChart, ReadoutLabelKeepsItsDistanceFromTheRightEdge) {
  chart.resize(800, 600);
  QResizeEvent event(QSize(800, 600), QSize(600, 600));
  QApplication::sendEvent(&chart, &event);
  // 650 is the new width of 800 less 150, so the label keeps its distance from the right edge
  // rather than its left position.
  EXPECT_EQ(chart.ReadoutLabel().bounds.left(), 650);
}

// The picture is drawn beneath the points, so the point's own pixel shows its colour and other
// spots show the diagram's colours.
TEST_F(CieChart, DiagramFillsThePlotAreaUnderThePoints) {
  const QImage picture = MakeCieDiagramPicture(0, ChartLook::Dark, QSize(600, 660));
  chart.SetBackImage(&picture);
  const float xs[1] = {0.45f};
  const float ys[1] = {0.41f};
  const std::uint32_t colours[1] = {0xFF00FF};
  chart.PlotDataSeries(xs, ys, 1, colours);
  const QImage image = chart.RenderImage(chart.size());
  auto at = [&](double x, double y) {
    return image.pixelColor(static_cast<int>(chart.XPixel(x)), static_cast<int>(chart.YPixel(y)));
  };
  EXPECT_EQ(chart::FromQColor(at(0.45, 0.41)), 0xFF00FFu);
  const QColor green = at(0.22, 0.62);
  EXPECT_GT(green.green(), 2 * green.red());
  EXPECT_GT(green.green(), 2 * green.blue());
  const QColor red = at(0.63, 0.33);
  EXPECT_GT(red.red(), 2 * red.green());
  // Outside the locus the diagram shows the default control colour checked in the first test.
  EXPECT_EQ(chart::FromQColor(at(0.65, 0.62)), 0x262422u);  // outside the locus
}

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    // Returning false lets each event reach the chart, so counting changes nothing.
    return false;
  }
};

TEST_F(CieChart, NewPointsRepaintTheShownChart) {
  // Showing and processing events first delivers the first paints before the counter is installed,
  // so any later paint must come from PlotDataSeries.
  chart.show();
  QApplication::processEvents();
  PaintCounter counter;
  chart.installEventFilter(&counter);
  QApplication::processEvents();
  ASSERT_EQ(counter.paints, 0);
  const float xs[1] = {0.45f};
  const float ys[1] = {0.41f};
  chart.PlotDataSeries(xs, ys, 1, nullptr);
  QApplication::processEvents();
  EXPECT_GT(counter.paints, 0);
}

}  // namespace
