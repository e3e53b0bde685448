/*
 * Checks the radar and histogram charts through their series, labels, axes and rendered pixels.
 * The radar is built in two steps: RadarInit lays out the grid rings, spokes and spoke names for
 * the current mode, then PlotRadar adds polygon series, one coloured spoke per value, value labels
 * and a caption. A colour set between these calls takes effect only from the next of them. Label
 * placement is checked against the shared fault list at several sizes and for every value case.
 * The histogram tests cover bar order, captions that stay right-aligned after a resize, and hidden
 * charts drawn for a report.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QResizeEvent>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "components/THistogram.h"
#include "components/TRadar.h"
#include "components/tests/radar_label_faults.h"
#include "dataset/data_helpers.h"
#include "platform/chart/chart_colour.h"
#include "platform/chart/number_format.h"

namespace {

using radar_test::Direction;

// Distance from the diagram's centre in axis units, where the outer ring lies at 100.
double Radius(const chart::ChartPoint& p) { return std::hypot(p.x, p.y); }

// One value per spoke or bar. Index 8 (5) lies inside the innermost ring and index 14 (-5.2) is
// negative, two cases the radar draws near or at the centre.
const float kValues[15] = {97, 95, 88, 96, 94, 92, 93, 85, 5, 82, 95, 70, 97, 98, -5.2f};

struct RadarChart : ::testing::Test {
  RadarChart() {
    chart.resize(500, 420);
    chart.SetMode(0);
    // RadarInit runs after SetMode, because the spoke names take their letter from the mode in
    // force when they are built.
    chart.RadarInit();
  }
  TRadar chart;
};

TEST_F(RadarChart, GridHasFiveRingsAndFifteenSpokes) {
  for (int ring = 0; ring < 5; ++ring) {
    const chart::Series* upper = chart.GridSeries(ring);
    const chart::Series* lower = chart.GridSeries(ring + 5);
    EXPECT_EQ(upper->Count(), 18) << ring;  // nine corners, each twice
    EXPECT_EQ(lower->Count(), 16) << ring;  // eight corners, each twice
    for (const chart::ChartPoint& p : upper->Points()) {
      // Ring n has radius 20 × (n + 1), so the five rings stand at 20, 40, 60, 80 and 100.
      EXPECT_NEAR(Radius(p), 20.0 * (ring + 1), 1e-9);
      // cos 96° ≈ −0.1045, so a bound of −0.11 × radius lets the upper half dip only slightly
      // below the centre line.
      EXPECT_GE(p.y, -20.0 * (ring + 1) * 0.11);  // from 96 degrees over the top to -96
    }
    for (const chart::ChartPoint& p : lower->Points()) EXPECT_LE(p.y, 20.0 * (ring + 1) * 0.11);
    EXPECT_EQ(upper->Point(0).colour, 0x646464u);
  }
  // Series 10..16 each join spoke h and spoke 14 − h through the centre, pairing 0..6 with 14..8.
  // Series 17 has only two points.
  for (int h = 0; h <= 6; ++h) {
    const chart::Series* spoke = chart.GridSeries(10 + h);
    ASSERT_EQ(spoke->Count(), 3);
    int ends = 0;
    for (const chart::ChartPoint& p : spoke->Points()) {
      if (Radius(p) < 1e-9) continue;
      EXPECT_NEAR(Radius(p), 100, 1e-9);
      EXPECT_TRUE(Direction(p) == h || Direction(p) == 14 - h) << h;
      ++ends;
    }
    EXPECT_EQ(ends, 2);
  }
  ASSERT_EQ(chart.GridSeries(17)->Count(), 2);
}

// The names stand further out toward the bottom; at the sides, where the ring would run through
// their text, they move out along their spokes.
TEST_F(RadarChart, SpokeLabelsFollowTheModeAndStandFurtherOutBelow) {
  const chart::Series* labels = chart.SpokeLabels();
  ASSERT_EQ(labels->Count(), 15);
  EXPECT_EQ(labels->pointer, chart::PointerStyle::Hidden);
  for (const chart::ChartPoint& p : labels->Points()) {
    // Labels read R1..R15, so k is the spoke index 0..14 taken from the number.
    const int k = p.label.mid(1).toInt() - 1;
    // The own radius grows by 2 per step away from the top on either side: R1 at 100, R8 (k = 7)
    // and R9 (k = 8) both at 114, R15 (k = 14) at 102.
    const double own = k <= 7 ? 100 + 2 * k : 100 + 2 * (15 - k);
    EXPECT_EQ(p.label.left(1), "R");
    EXPECT_EQ(Direction(p), k);
    // Only the top and the two bottom spokes are held exactly; the others may be pushed further
    // out along their spokes.
    if (k == 0 || k == 7 || k == 8)
      EXPECT_NEAR(Radius(p), own, 1e-9) << k;
    else
      EXPECT_GE(Radius(p), own - 1e-9) << k;
  }
  chart.SetMode(1);
  chart.RadarInit();
  for (const chart::ChartPoint& p : chart.SpokeLabels()->Points()) EXPECT_EQ(p.label.left(1), "Q");
}

TEST_F(RadarChart, ValuesDrawThePolygonSpokesAndUnclampedLabels) {
  float values[15];
  std::copy(std::begin(kValues), std::end(kValues), values);
  // A NaN on spoke 3 must draw its corner at the centre and label as NAN.
  values[3] = std::nanf("");
  chart.PlotRadar(values, "Ra 92");
  EXPECT_EQ(chart.Caption().text, "Ra 92");
  EXPECT_EQ(chart.PolygonSeries(0)->Count(), 3);
  EXPECT_EQ(chart.PolygonSeries(14)->Count(), 0);
  // Corners: value radius, or the centre for a negative or missing value.
  const struct {
    int series, direction;
    double radius;
  } corners[] = {{0, 0, 97}, {0, 14, 0}, {2, 3, 0}, {3, 3, 0}, {7, 8, 5}, {13, 13, 98}};
  for (const auto& c : corners) {
    bool found = false;
    for (const chart::ChartPoint& p : chart.PolygonSeries(c.series)->Points()) {
      // A centre point matches any case expecting radius 0, since its atan2 direction is
      // meaningless. Other points must lie on the named spoke.
      if (Radius(p) < 1e-9 ? c.radius == 0 : Direction(p) == c.direction) {
        found = found || std::abs(Radius(p) - c.radius) < 1e-6;
      }
    }
    EXPECT_TRUE(found) << c.series << " " << c.direction;
  }
  for (int k = 0; k < 15; ++k) {
    const chart::Series* spoke = chart.ValueSpoke(k);
    ASSERT_EQ(spoke->Count(), 2);
    EXPECT_EQ(spoke->penWidth, 4);
    // Each value spoke is coloured with mode 0's sample colour for its index.
    EXPECT_EQ(spoke->Point(0).colour, GetSampleColor(0, k));
  }
  // Value 5 lies inside radius 10: its spoke runs inward.
  double r0 = Radius(chart.ValueSpoke(8)->Point(0)), r1 = Radius(chart.ValueSpoke(8)->Point(1));
  // The two ends are taken by min and max because their order in the series is not fixed.
  EXPECT_NEAR(std::min(r0, r1), 5, 1e-6);
  EXPECT_NEAR(std::max(r0, r1), 10, 1e-6);

  const chart::Series* labels = chart.ValueLabels();
  ASSERT_EQ(labels->Count(), 15);
  QStringList texts;
  for (const chart::ChartPoint& p : labels->Points()) {
    const int k = Direction(p);
    // Values stand 18 beyond the names' own radii: 118 at the top, 132 at k = 7 and 8. At 500 x
    // 420 none of them is moved.
    EXPECT_NEAR(Radius(p), k <= 7 ? 118 + 2 * k : 118 + 2 * (15 - k), 1e-9);
    if (k == 14) {
      // Labels are not clamped: -5.2 keeps its sign, and 97 shows one decimal.
      EXPECT_EQ(p.label, "-5.2");
    }
    if (k == 3) {
      EXPECT_EQ(p.label, "NAN");
    }
    if (k == 0) {
      EXPECT_EQ(p.label, "97.0");
    }
  }
}

TEST_F(RadarChart, ColoursApplyFromTheNextDrawing) {
  chart.SetSeriesColor(0, 0x00FF00);
  // SetSeriesColor changes nothing already built; the grid stays grey.
  EXPECT_EQ(chart.GridSeries(0)->Point(0).colour, 0x646464u);
  chart.PlotRadar(kValues, "x");
  // PlotRadar alone does not apply the new colour here; the polygon keeps colour 0.
  EXPECT_EQ(chart.PolygonSeries(1)->Point(0).colour, 0u);
  chart.RadarInit();
  // Only when RadarInit rebuilds the grid does it take the colour set earlier.
  EXPECT_EQ(chart.GridSeries(0)->Point(0).colour, 0x00FF00u);
  chart.SetMode(1);
  chart.PlotRadar(kValues, "x");
  // After SetMode(1), PlotRadar colours the value spokes with mode 1's sample colours.
  EXPECT_EQ(chart.ValueSpoke(4)->Point(0).colour, GetSampleColor(1, 4));
}

TEST_F(RadarChart, SpokePixelsShowTheSampleColour) {
  chart.PlotRadar(kValues, "Ra 92");
  const QImage image = chart.RenderImage(chart.size());
  double x = 0, y = 0;
  // DirectionPoint turns spoke 0 at radius 50 into axis coordinates, and XPixel and YPixel then
  // map them into the rendered image.
  TRadar::DirectionPoint(0, 50, &x, &y);  // the top spoke, half way out
  EXPECT_EQ(chart::FromQColor(image.pixelColor(static_cast<int>(chart.XPixel(x)),
                                               static_cast<int>(chart.YPixel(y)))),
            GetSampleColor(0, 0));
  TRadar::DirectionPoint(5, 30, &x, &y);
  EXPECT_EQ(chart::FromQColor(image.pixelColor(static_cast<int>(chart.XPixel(x)),
                                               static_cast<int>(chart.YPixel(y)))),
            GetSampleColor(0, 5));
  EXPECT_FALSE(chart.LeftAxis().visible);
  // The axes span −130..130, 30 beyond the outer ring, which leaves room for the names and values.
  EXPECT_EQ(chart.BottomAxis().minimum, -130);
  EXPECT_EQ(chart.LeftAxis().maximum, 130);
}

// The caption box takes its text's size and keeps its right edge 4 pixels from the chart's right
// edge, also after a resize; the radar's caption has two lines.
TEST_F(RadarChart, CaptionBoxFitsItsTextAtTheRightAndVisibilityFollows) {
  chart.PlotRadar(kValues, "Ra = 98\nRe = 100");
  const QSize text = chart::TChart::LabelTextSize(chart.Caption());
  EXPECT_EQ(chart.Caption().bounds.size(), text);
  // bounds.right() is the last pixel inside the box, so right() + 1 is its edge: 496 on a 500-wide
  // chart.
  EXPECT_EQ(chart.Caption().bounds.right() + 1, 500 - 4);
  QFont font;
  font.setPixelSize(15);
  const QFontMetrics m(font);
  // The text is at least as wide as its longer line but narrower than both lines joined, so the
  // newline really breaks the caption.
  EXPECT_GE(text.width(), m.horizontalAdvance("Re = 100"));
  EXPECT_LT(text.width(), m.horizontalAdvance("Ra = 98 Re = 100"));
  EXPECT_GE(text.height(), 2 * m.height());
  chart.resize(640, 420);
  // The event is sent by hand because the chart is never shown. The caption then keeps its size
  // and moves its edge to 636.
  QResizeEvent event(QSize(640, 420), QSize(500, 420));
  QApplication::sendEvent(&chart, &event);
  EXPECT_EQ(chart.Caption().bounds.right() + 1, 640 - 4);
  EXPECT_EQ(chart.Caption().bounds.size(), text);
  chart.SetVisible(false);
  EXPECT_TRUE(chart.isHidden());
}

TEST_F(RadarChart, AWildValueStillDrawsItsSpokeOutOfTheChart) {
  float values[15];
  std::copy(std::begin(kValues), std::end(kValues), values);
  // 1e30 lies far past the axes, yet spoke 3 must still show its colour at radii 60, 110 and 125,
  // inside and beyond the outer ring.
  values[3] = 1e30f;
  chart.PlotRadar(values, "Ra");
  const QImage image = chart.RenderImage(chart.size());
  for (double r : {60.0, 110.0, 125.0}) {
    double x = 0, y = 0;
    TRadar::DirectionPoint(3, r, &x, &y);
    EXPECT_EQ(chart::FromQColor(image.pixelColor(static_cast<int>(chart.XPixel(x)),
                                                 static_cast<int>(chart.YPixel(y)))),
              GetSampleColor(0, 3))
        << r;
  }
}

// A named chart size for the label-placement tests.
struct LabelSize {
  const char* name;
  QSize size;
};
// The one-page report's rendering image (its 160 x 161 field drawn 1.8 times as large), charts
// a little wider or much narrower than high, as the main window's panel makes them, and a chart
// with room to spare.
const LabelSize kLabelSizes[] = {{"report", {288, 289}},
                                 {"wide", {353, 323}},
                                 {"short", {276, 246}},
                                 {"narrow", {183, 237}},
                                 {"roomy", {640, 600}}};

// No label lies over another one or the caption, and none is cut, whatever the values, the mode
// and the size; each value stays on its own spoke, further out than its name.
TEST(RadarLabels, StandClearOfEachOtherTheCaptionAndTheEdgeForEveryValueAndSize) {
  // Five sizes, two modes and five value cases give 50 drawings, each checked for overlapping, cut
  // or misplaced labels.
  for (const LabelSize& size : kLabelSizes) {
    for (int mode : {0, 1}) {
      TRadar chart;
      chart.resize(size.size);
      chart.SetMode(mode);
      chart.RadarInit();
      // Mode 0's caption has two lines of full-width numbers; mode 1's has one line.
      const QString caption = mode == 0 ? "Ra = 100.0\nRe = 100.0" : "CQS-Qa = 100";
      for (const radar_test::ValueCase& c : radar_test::kValueCases) {
        chart.PlotRadar(c.values.data(), caption);
        EXPECT_THAT(radar_test::LabelFaults(chart), ::testing::IsEmpty())
            << size.name << ", mode " << mode << ", " << c.name;
        // Each value stays on its own spoke, further out than its name.
        ASSERT_EQ(chart.ValueLabels()->Count(), 15);
        ASSERT_EQ(chart.SpokeLabels()->Count(), 15);
        std::array<double, 15> nameRadius{};
        for (const chart::ChartPoint& name : chart.SpokeLabels()->Points())
          nameRadius[static_cast<size_t>(Direction(name))] = Radius(name);
        for (const chart::ChartPoint& p : chart.ValueLabels()->Points()) {
          const auto k = static_cast<size_t>(Direction(p));
          // Each label reads exactly as FormatFixed renders its value, negatives included.
          EXPECT_EQ(p.label, chart::FormatFixed(c.values[k], 4, 1));
          EXPECT_GT(Radius(p), nameRadius[k]) << size.name << " " << c.name << " " << k;
        }
      }
    }
  }
}

// With room to spare the labels stand where the grid's own figures put them, those at the sides
// only moved out along their spokes until the ring no longer runs through their text, and the
// axes keep their span; where they do not fit the diagram shrinks.
TEST(RadarLabels, KeepTheirOwnPlacesWhereTheyFit) {
  TRadar chart;
  chart.resize(640, 600);
  chart.SetMode(0);
  chart.RadarInit();
  const std::array<float, 15> hundreds = radar_test::All(100);
  chart.PlotRadar(hundreds.data(), "Ra = 100.0\nRe = 100.0");
  // At 640 x 600 everything fits, so the half span stays at 130.
  EXPECT_EQ(chart.HalfSpan(), 130);
  EXPECT_EQ(chart.BottomAxis().maximum, 130);
  for (const chart::Series* labels : {chart.SpokeLabels(), chart.ValueLabels()}) {
    // Names start at 100 and values at 118 on the top spoke, each growing by 2 per step toward the
    // bottom.
    const double base = labels == chart.SpokeLabels() ? 100 : 118;
    for (const chart::ChartPoint& p : labels->Points()) {
      const int k = Direction(p);
      const double own = k <= 7 ? base + 2 * k : base + 2 * (15 - k);
      const bool topOrBottom = k == 0 || k == 7 || k == 8;
      if (topOrBottom)
        EXPECT_NEAR(Radius(p), own, 1e-9) << p.label.toStdString() << " " << k;
      else
        EXPECT_GE(Radius(p), own - 1e-9) << p.label.toStdString() << " " << k;
    }
  }

  chart.resize(288, 289);
  // At the report's 288 x 289 the labels do not fit at span 130. The half span grows, which
  // shrinks the diagram in pixels, and both axes follow it symmetrically.
  chart.OnResizeChart();
  EXPECT_GT(chart.HalfSpan(), 130);
  EXPECT_EQ(chart.LeftAxis().maximum, chart.HalfSpan());
  EXPECT_EQ(chart.BottomAxis().minimum, -chart.HalfSpan());
  EXPECT_THAT(radar_test::LabelFaults(chart), ::testing::IsEmpty());
}

// The report draws these charts without ever showing them: the caption stands where the size
// they are drawn at puts it, whole within the image, and dark on the white paper; over the
// screen's picture it is yellow.
TEST(HiddenRenderingCharts, CaptionsStandWholeAtTheRightOfTheSizeTheyAreDrawnAt) {
  TRadar radar;
  radar.SetMode(0);
  radar.RadarInit();
  radar.resize(288, 289);
  radar.PlotRadar(kValues, "Ra = 98.0\nRe = 100.0");
  // The chart is resized after PlotRadar with no resize event, so RenderImage alone must place the
  // caption for 300 x 300, with its edge at 296.
  radar.resize(300, 300);
  radar.RenderImage(radar.size());
  EXPECT_EQ(radar.Caption().bounds.right() + 1, 300 - 4);
  EXPECT_TRUE(QRect(0, 0, 300, 300).contains(radar.Caption().bounds));

  THistogram histogram;
  histogram.resize(288, 289);
  for (int mode : {0, 1}) {
    // The histogram's mode 0 caption is one line, with spaces where the radar's has a newline.
    const char* caption = mode == 0 ? "Ra = 98.0   Re = 100.0" : "CQS-Qa = 100";
    histogram.SetMode(mode);
    histogram.PlotHistogram(kValues, caption);
    histogram.RenderImage(histogram.size());
    EXPECT_EQ(histogram.Caption().bounds.right() + 1, 288 - 4) << caption;
    EXPECT_GE(histogram.Caption().bounds.left(), 0) << caption;
    EXPECT_EQ(histogram.Caption().bounds.size(), chart::TChart::LabelTextSize(histogram.Caption()))
        << caption;
  }

  for (chart::ChartLabel const* caption : {&radar.Caption(), &histogram.Caption()})
    EXPECT_EQ(caption->colour, 0x262523u);
  const QImage picture(8, 8, QImage::Format_RGB32);
  // A background picture switches both captions to 0x00FFFF. Clearing it, by ClearBackImage or by
  // passing null, brings back 0x262523.
  radar.SetBackImage(&picture);
  histogram.SetBackImage(&picture);
  for (chart::ChartLabel const* caption : {&radar.Caption(), &histogram.Caption()})
    EXPECT_EQ(caption->colour, 0x00FFFFu);
  radar.ClearBackImage();
  histogram.SetBackImage(nullptr);
  for (chart::ChartLabel const* caption : {&radar.Caption(), &histogram.Caption()})
    EXPECT_EQ(caption->colour, 0x262523u);
}

struct HistogramChart : ::testing::Test {
  HistogramChart() { chart.resize(500, 420); }
  THistogram chart;
};

TEST_F(HistogramChart, BarsRunFromR1AtTheTopToR15AtTheBottom) {
  for (int mode : {0, 1}) {
    chart.SetMode(mode);
    chart.PlotHistogram(kValues, "Ra 92");
    const chart::Series* bars = chart.Bars();
    ASSERT_EQ(bars->Count(), 15) << mode;
    for (int n = 0; n < 15; ++n) {
      const chart::ChartPoint& p = bars->Point(n);
      // Bar n sits at y = n + 1 and carries sample 14 − n. So the first bar, at y 1, is R15 and
      // the last, at y 15, is R1, nearest the axis top of 16.
      const int k = 14 - n;
      EXPECT_EQ(p.y, n + 1);
      EXPECT_FLOAT_EQ(p.x, kValues[k]);
      EXPECT_EQ(p.colour, GetSampleColor(mode, k));
      EXPECT_EQ(p.label, QString(mode == 0 ? "R" : "Q") + QString::number(k + 1));
    }
  }
  // Mode 2 draws no bars, yet the axes keep their maxima of 16 rows and 100.
  chart.SetMode(2);
  chart.PlotHistogram(kValues, "x");
  EXPECT_EQ(chart.Bars()->Count(), 0);
  EXPECT_TRUE(chart.LeftAxis().labelsFromBars);
  EXPECT_EQ(chart.LeftAxis().maximum, 16);
  EXPECT_EQ(chart.BottomAxis().maximum, 100);
}

TEST_F(HistogramChart, CaptionBoxFollowsItsTextAndTheRightEdge) {
  for (int mode : {0, 1}) {
    // The empty caption too must keep a box of its text's size, right-aligned.
    for (const char* caption : {"Ra = 92   Re = 88", "CQS-Qa = 90", ""}) {
      chart.SetMode(mode);
      chart.PlotHistogram(kValues, caption);
      EXPECT_EQ(chart.Caption().text, caption);
      EXPECT_EQ(chart.Caption().bounds.size(), chart::TChart::LabelTextSize(chart.Caption()));
      EXPECT_EQ(chart.Caption().bounds.right() + 1, 500 - 4) << caption;
      chart.resize(800, 420);
      chart.OnResizeChart();
      EXPECT_EQ(chart.Caption().bounds.right() + 1, 800 - 4) << caption;
      // Width 500 is restored after each case, so every caption starts from the same size.
      chart.resize(500, 420);
      chart.OnResizeChart();
    }
  }
}

TEST_F(HistogramChart, ClearingLeavesAnEmptyChartAndBarsShowTheirColours) {
  chart.SetMode(0);
  chart.PlotHistogram(kValues, "Ra 92");
  const QImage image = chart.RenderImage(chart.size());
  for (int k : {0, 8, 12}) {
    // Sample k sits at y 15 − k, from the bar order above. Probing at half its value lands inside
    // the bar.
    const double position = 15 - k;
    const int x = static_cast<int>(chart.XPixel(kValues[k] / 2));
    const int y = static_cast<int>(chart.YPixel(position));
    EXPECT_EQ(chart::FromQColor(image.pixelColor(x, y)), GetSampleColor(0, k)) << k;
  }
  // PlotChartInit empties the bars and the caption.
  chart.PlotChartInit();
  EXPECT_EQ(chart.Bars()->Count(), 0);
  EXPECT_TRUE(chart.Caption().text.isEmpty());
}

}  // namespace
