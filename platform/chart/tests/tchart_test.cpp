/*
 * Tests TChart by rendering it off-screen and reading pixel colours at places found with the
 * chart's own XPixel and YPixel, so no pixel position is hard-coded. PlainChart fixes both axes at
 * 0..10 with no grid and a grey control colour, so any plot pixel that is not grey comes from a
 * series. Conversions follow the last layout, so each test renders or calls Layout before it
 * converts. Other tests send mouse and resize events through QApplication::sendEvent and check the
 * owner's callbacks, and one checks that a chart that is never shown still reports its size
 * changes.
 */
#include "platform/chart/tchart.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <cmath>
#include <vector>

#include "platform/chart/chart_colour.h"
#include "testing/qt_temp_folder.h"

namespace chart {
namespace {

// Colours are 0x00BBGGRR, so red is the low byte and blue the third; PixelAt turns the read pixel
// back into that form, so it can be compared directly.
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kGrey = 0x808080;

// The coordinates are cut to int, which takes the pixel whose cell holds the computed position.
std::uint32_t PixelAt(const QImage& image, double x, double y) {
  return FromQColor(image.pixelColor(static_cast<int>(x), static_cast<int>(y)));
}

// A chart with plain axes 0..10 on both sides and no grid, so plot pixels show only series.
struct PlainChart : ::testing::Test {
  // The widget size equals Render's image size, so a layout made with chart.Layout(chart.size())
  // and a render give the same pixel positions.
  PlainChart() {
    chart.resize(400, 300);
    chart.SetControlColour(kGrey);
    for (Axis* axis : {&chart.LeftAxis(), &chart.BottomAxis()}) {
      axis->SetMinMax(0, 10);
      axis->increment = 1;
      axis->gridVisible = false;
    }
  }
  QImage Render() { return chart.RenderImage(QSize(400, 300)); }
  TChart chart;
};

// Points added out of order are kept sorted by key, and an equal key goes after the points already
// there (21 after 20). For horizontal bars the key is the second argument, so "a" at 1 comes first
// though it was added later. An empty series reports 0 for its extents.
TEST(SeriesOrder, KeepsAscendingKeyAndStableTies) {
  Series line(SeriesKind::Line);
  line.Add(3, 30, 1);
  line.Add(1, 10, 2);
  line.Add(2, 20, 3);
  line.Add(2, 21, 4);  // after the earlier x = 2
  line.Add(0.5, 5, 5);
  std::vector<double> ys;
  for (const ChartPoint& p : line.Points()) ys.push_back(p.y);
  EXPECT_EQ(ys, (std::vector<double>{5, 10, 20, 21, 30}));
  EXPECT_DOUBLE_EQ(line.MinX(), 0.5);
  EXPECT_DOUBLE_EQ(line.MaxX(), 3);

  Series bars(SeriesKind::HorizontalBar);
  bars.Add(50, 2, 0, "b");
  bars.Add(70, 1, 0, "a");
  EXPECT_EQ(bars.Point(0).label, "a");
  EXPECT_EQ(bars.Point(1).label, "b");

  Series empty(SeriesKind::Point);
  EXPECT_EQ(empty.MaxX(), 0);
  EXPECT_EQ(empty.MinY(), 0);
}

// Only the automatic ends follow the data. The left axis is automatic at its maximum only, so its
// minimum keeps the fixture's 0, while the bottom axis takes both 380 and 780. The inactive
// series' 99 and 100 are ignored.
TEST_F(PlainChart, AutomaticEndsFollowShownSeriesOnly) {
  Series* shown = chart.AddSeries(SeriesKind::Line);
  shown->Add(380, 0.2, 0);
  shown->Add(780, 4.5, 0);
  Series* hidden = chart.AddSeries(SeriesKind::Line);
  hidden->Add(100, 99, 0);
  hidden->active = false;
  chart.LeftAxis().automaticMaximum = true;
  chart.BottomAxis().SetAutomatic(true);
  chart.Layout(chart.size());
  EXPECT_DOUBLE_EQ(chart.LeftAxis().maximum, 4.5);
  EXPECT_DOUBLE_EQ(chart.LeftAxis().minimum, 0);  // the manual end stays
  EXPECT_DOUBLE_EQ(chart.BottomAxis().minimum, 380);
  EXPECT_DOUBLE_EQ(chart.BottomAxis().maximum, 780);

  // With nothing shown the ends keep their last values.
  shown->active = false;
  chart.Layout(chart.size());
  EXPECT_DOUBLE_EQ(chart.LeftAxis().maximum, 4.5);
}

// XPixel(0) is the plot's left edge and YPixel(10) its top edge. Values outside 0..10 (-3 and 12)
// convert back exactly too, so the conversions run on beyond the plot.
TEST_F(PlainChart, PixelsAndValuesConvertBothWays) {
  chart.Layout(chart.size());
  const QRect plot = chart.PlotRect();
  ASSERT_GT(plot.width(), 100);
  ASSERT_GT(plot.height(), 100);
  EXPECT_DOUBLE_EQ(chart.XPixel(0), plot.left());
  EXPECT_DOUBLE_EQ(chart.YPixel(10), plot.top());
  for (double v : {0.0, 2.5, 7.25, 10.0, -3.0, 12.0}) {
    EXPECT_NEAR(chart.XValue(chart.XPixel(v)), v, 1e-12);
    EXPECT_NEAR(chart.YValue(chart.YPixel(v)), v, 1e-12);
  }
  EXPECT_LT(chart.YPixel(8), chart.YPixel(2));  // values rise upward
}

// Margins are percentages: 10% of 400 gives 40 on the left, 20% of 300 gives 60 on top, and the
// right edge lands near 400 - 40 = 360. Both axes are hidden, so their labels take no room.
TEST_F(PlainChart, MarginsAreShareOfTheSize) {
  chart.SetMargins(10, 20, 10, 0);
  chart.LeftAxis().visible = false;
  chart.BottomAxis().visible = false;
  chart.Layout(QSize(400, 300));
  EXPECT_EQ(chart.PlotRect().left(), 40);
  EXPECT_EQ(chart.PlotRect().top(), 60);
  EXPECT_NEAR(chart.PlotRect().right(), 360, 1);
  EXPECT_NEAR(chart.PlotRect().bottom(), 300, 1);
}

// Points 0..4 are red and 5..10 blue, all at height 8. The colour changes between x = 4.3, still
// red, and x = 5, already blue, both read at height 4 under the curve.
TEST_F(PlainChart, AreaSlicesTakeTheirPointsColour) {
  Series* area = chart.AddSeries(SeriesKind::Area);
  for (int x = 0; x <= 10; ++x) area->Add(x, 8, x < 5 ? kRed : kBlue);
  const QImage image = Render();
  const double under = chart.YPixel(4);
  EXPECT_EQ(PixelAt(image, chart.XPixel(2), under), kRed);
  EXPECT_EQ(PixelAt(image, chart.XPixel(4.3), under), kRed);
  EXPECT_EQ(PixelAt(image, chart.XPixel(5), under), kBlue);
  EXPECT_EQ(PixelAt(image, chart.XPixel(8), under), kBlue);
  // Height 9 is above the curve, so the grey control colour shows there.
  EXPECT_EQ(PixelAt(image, chart.XPixel(8), chart.YPixel(9)), kGrey);  // above the curve

  area->active = false;
  // An inactive area draws nothing, so the same pixel turns grey.
  EXPECT_EQ(PixelAt(Render(), chart.XPixel(2), under), kGrey);
}

// The segment from 0 to 5 is green, the colour of its end point at 5, and the segment from 5 to 10
// is blue, so the first point's red shows on neither. A pen width of 3 lets the centre row be read
// reliably.
TEST_F(PlainChart, LinesUseTheColourOfEachSegmentsEndPoint) {
  Series* line = chart.AddSeries(SeriesKind::Line);
  line->penWidth = 3;
  line->Add(0, 5, kRed);
  line->Add(5, 5, kGreen);
  line->Add(10, 5, kBlue);
  const QImage image = Render();
  const double y = chart.YPixel(5);
  EXPECT_EQ(PixelAt(image, chart.XPixel(2.5), y), kGreen);
  EXPECT_EQ(PixelAt(image, chart.XPixel(7.5), y), kBlue);
  // Two values above the line, the plot is still grey, so the line is not drawn thicker than its
  // pen.
  EXPECT_EQ(PixelAt(image, chart.XPixel(7.5), chart.YPixel(7)), kGrey);
}

// At 100 percent width, the bars at 3 and 4 cover every sampled column from 2.7 to 4.3, one value
// unit each, with no gap between them. The horizontal bar's value 8 runs along the bottom axis at
// height 2, so x = 6 is green and x = 9, past its end, stays grey.
TEST_F(PlainChart, FullWidthBarsTouchAndHorizontalBarsRunAlongTheBottomAxis) {
  Series* bars = chart.AddSeries(SeriesKind::VerticalBar);
  bars->barWidthPercent = 100;
  bars->barOutline = false;
  bars->Add(3, 6, kRed);
  bars->Add(4, 6, kBlue);
  QImage image = Render();
  EXPECT_EQ(PixelAt(image, chart.XPixel(3), chart.YPixel(3)), kRed);
  EXPECT_EQ(PixelAt(image, chart.XPixel(4), chart.YPixel(3)), kBlue);
  // No background shows between the neighbours.
  for (double x = 2.7; x <= 4.3; x += 0.02) {
    const std::uint32_t c = PixelAt(image, chart.XPixel(x), chart.YPixel(3));
    EXPECT_TRUE(c == kRed || c == kBlue) << x;
  }
  EXPECT_EQ(PixelAt(image, chart.XPixel(3), chart.YPixel(7)), kGrey);

  bars->active = false;
  Series* across = chart.AddSeries(SeriesKind::HorizontalBar);
  across->Add(8, 2, kGreen, "R1");
  image = Render();
  EXPECT_EQ(PixelAt(image, chart.XPixel(6), chart.YPixel(2)), kGreen);
  EXPECT_EQ(PixelAt(image, chart.XPixel(9), chart.YPixel(2)), kGrey);
}

// The cross is read two pixels right of its centre on the same row. A Hidden pointer draws
// nothing, so the green point leaves grey.
TEST_F(PlainChart, PointersAndCrossesDrawAtTheirPoints) {
  Series* points = chart.AddSeries(SeriesKind::Point);
  points->pointer = PointerStyle::Circle;
  points->Add(2, 2, kRed);
  Series* cross = chart.AddSeries(SeriesKind::Point);
  cross->pointer = PointerStyle::Cross;
  cross->Add(7, 7, kBlue);
  Series* hidden = chart.AddSeries(SeriesKind::Point);
  hidden->pointer = PointerStyle::Hidden;
  hidden->Add(5, 5, kGreen);
  const QImage image = Render();
  EXPECT_EQ(PixelAt(image, chart.XPixel(2), chart.YPixel(2)), kRed);
  EXPECT_EQ(PixelAt(image, chart.XPixel(7) + 2, chart.YPixel(7)), kBlue);
  EXPECT_EQ(PixelAt(image, chart.XPixel(5), chart.YPixel(5)), kGrey);
}

// Inside, the picture covers only the plot, so the corner (2, 2) keeps the grey control colour;
// outside, it stretches over the whole chart. A back colour fills the plot over the picture. With
// neither picture nor colour, the corner is grey again. The plot rectangle is read once and
// reused, since the layout does not change.
TEST_F(PlainChart, BackPictureFillsThePlotAreaOrTheWholeChart) {
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(ToQColor(kGreen));
  chart.SetBackImage(picture);
  chart.SetBackImageInside(true);
  QImage image = Render();
  const QRect plot = chart.PlotRect();
  EXPECT_EQ(PixelAt(image, plot.center().x(), plot.center().y()), kGreen);
  EXPECT_EQ(PixelAt(image, 2, 2), kGrey);

  chart.SetBackImageInside(false);
  image = Render();
  EXPECT_EQ(PixelAt(image, 2, 2), kGreen);

  chart.SetBackColour(kBlue);
  image = Render();
  EXPECT_EQ(PixelAt(image, plot.center().x(), plot.center().y()), kBlue);

  chart.ClearBackImage();
  chart.SetBackColour(std::nullopt);
  EXPECT_EQ(PixelAt(Render(), 2, 2), kGrey);
}

// The 2000 lines lie 0.004 apart in value, far less than a pixel, so many share each pixel row.
// The test asks only that the hit line lies within 4 pixels of the probe row and that the index
// found is the point near x = 5 (points lie 0.025 apart).
TEST_F(PlainChart, HitTestFindsTheTopmostShownSeriesAmongThousands) {
  std::vector<Series*> lines;
  for (int i = 0; i < 2000; ++i) {
    Series* s = chart.AddSeries(SeriesKind::Line);
    s->tag = i;
    for (int x = 0; x <= 400; ++x) s->Add(x / 40.0, 1 + i * 0.004, 0);
    lines.push_back(s);
  }
  chart.Layout(chart.size());
  const int px = static_cast<int>(chart.XPixel(5.0));
  const int py = static_cast<int>(std::lround(chart.YPixel(1 + 1500 * 0.004)));
  SeriesHit hit = chart.HitTest(px, py);
  ASSERT_NE(hit.series, nullptr);
  // Several lines share a pixel row; the one drawn last wins and lies on that row.
  EXPECT_NEAR(chart.YPixel(1 + hit.series->tag * 0.004), py, 4);
  EXPECT_NEAR(hit.series->Point(hit.index).x, 5.0, 0.1);

  for (Series* s : lines) s->active = false;
  // Every line is inactive now, so nothing is hit, even though the points are still stored.
  EXPECT_EQ(chart.HitTest(px, py).series, nullptr);
  lines[7]->active = true;
  EXPECT_EQ(chart.HitTest(px, static_cast<int>(std::lround(chart.YPixel(1 + 7 * 0.004)))).series,
            lines[7]);
  // Height 9 is far above every line, and (-5, -5) is outside the chart, so both return no series.
  EXPECT_EQ(chart.HitTest(px, static_cast<int>(chart.YPixel(9))).series, nullptr);
  EXPECT_EQ(chart.HitTest(-5, -5).series, nullptr);
}

// The first press falls on a series that is not clickable, so onClickSeries is not called. Once
// the series is clickable, the same press on the second point (6, 6) reports that series and index
// 1.
TEST_F(PlainChart, ClicksReachTheOwnerOnlyForClickableSeries) {
  Series* points = chart.AddSeries(SeriesKind::Point);
  points->Add(2, 2, kRed);
  points->Add(6, 6, kBlue);
  Series* clicked = nullptr;
  int index = -1;
  chart.onClickSeries = [&](Series* s, int i, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    clicked = s;
    index = i;
  };
  // The press is aimed with XPixel and YPixel, which need this layout before the first event.
  chart.Layout(chart.size());
  const QPointF at(chart.XPixel(6), chart.YPixel(6));
  auto press = [&]() {
    QMouseEvent event(QEvent::MouseButtonPress, at, chart.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &event);
  };
  press();
  EXPECT_EQ(clicked, nullptr);
  points->clickable = true;
  press();
  EXPECT_EQ(clicked, points);
  EXPECT_EQ(index, 1);
}

// The move's x reaches onMouseMove unchanged as 120, and a resize event sent straight to the
// widget calls onResize once.
TEST_F(PlainChart, MouseMoveAndResizeReachTheOwner) {
  int moves = 0;
  int lastX = -1;
  int resizes = 0;
  chart.onMouseMove = [&](int x, int, Qt::KeyboardModifiers) {
    ++moves;
    lastX = x;
  };
  chart.onResize = [&]() { ++resizes; };
  const QPointF at(120, 80);
  QMouseEvent move(QEvent::MouseMove, at, chart.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&chart, &move);
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(lastX, 120);
  QResizeEvent resize(QSize(500, 300), QSize(400, 300));
  QApplication::sendEvent(&chart, &resize);
  EXPECT_EQ(resizes, 1);
}

// The fixture's size is kept, so the saved bitmap is 400 by 300 with a grey corner. A path inside
// a folder that does not exist makes the save return false.
TEST_F(PlainChart, SavesABitmapOfItsSize) {
  test_support::TempFolder dir("tchart");
  const QString path = test_support::QtPath(dir, "tmp.bmp");
  ASSERT_TRUE(chart.SaveToBitmapFile(path));
  QImage saved(path, "BMP");
  EXPECT_EQ(saved.size(), QSize(400, 300));
  EXPECT_EQ(PixelAt(saved, 1, 1), kGrey);
  EXPECT_FALSE(chart.SaveToBitmapFile(test_support::QtPath(dir, "missing/folder/tmp.bmp")));
}

// NaN and infinite values, an empty bottom range 5..5 and an automatic left axis must still render
// an image and keep the left maximum finite. The centre of the plot must then hit no series.
TEST_F(PlainChart, DegenerateInputDrawsWithoutTrouble) {
  Series* line = chart.AddSeries(SeriesKind::Line);
  line->Add(1, std::nan(""), kRed);
  line->Add(2, std::numeric_limits<double>::infinity(), kRed);
  line->Add(3, 4, kRed);
  chart.BottomAxis().SetMinMax(5, 5);  // empty range
  chart.LeftAxis().SetAutomatic(true);
  const QImage image = Render();
  EXPECT_FALSE(image.isNull());
  EXPECT_TRUE(std::isfinite(chart.LeftAxis().maximum));
  EXPECT_EQ(chart.HitTest(chart.PlotRect().center().x(), chart.PlotRect().center().y()).series,
            nullptr);
}

// Bars grow from 0. Huge positive values must fill their column at heights 1, 5 and 9, while huge
// negative ones must leave the plot grey, because they lie wholly below it. The horizontal bars
// read at x = 8 must behave the same way.
TEST_F(PlainChart, WildValuesStillDrawAsBarsAndLinesLeavingThePlot) {
  // Far beyond the plot QPainter drops or garbles shapes, and pixel rounding wraps.
  Series* bars = chart.AddSeries(SeriesKind::VerticalBar);
  bars->barOutline = false;
  const struct {
    double x, value;
    bool filled;
  } columns[] = {
      {1, 1e30, true}, {2, -1e30, false}, {3, 3e9, true}, {4, -3e9, false}, {5, 1e12, true}};
  for (const auto& c : columns) bars->Add(c.x, c.value, kRed);
  QImage image = Render();
  for (const auto& c : columns) {
    for (double at : {1.0, 5.0, 9.0}) {
      EXPECT_EQ(PixelAt(image, chart.XPixel(c.x), chart.YPixel(at)), c.filled ? kRed : kGrey)
          << c.value << " at " << at;
    }
  }

  bars->active = false;
  Series* across = chart.AddSeries(SeriesKind::HorizontalBar);
  across->barOutline = false;
  for (const auto& c : columns) across->Add(c.value, c.x, kBlue);
  image = Render();
  for (const auto& c : columns) {
    EXPECT_EQ(PixelAt(image, chart.XPixel(8), chart.YPixel(c.x)), c.filled ? kBlue : kGrey)
        << c.value;
  }

  across->active = false;
  Series* rising = chart.AddSeries(SeriesKind::Line);
  rising->penWidth = 3;
  rising->Add(1, 1, kGreen);
  // This line must still be drawn where it crosses the plot at 3, 7 and 9.5, though its far end
  // lies 1e29 out.
  rising->Add(1e29, 1e29, kGreen);  // along y = x, far out
  Series* falling = chart.AddSeries(SeriesKind::Line);
  falling->penWidth = 3;
  falling->Add(0, 9, kBlue);
  falling->Add(1e12, 9 - 1e12, kBlue);  // along y = 9 - x
  image = Render();
  for (double v : {3.0, 7.0, 9.5}) {
    EXPECT_EQ(PixelAt(image, chart.XPixel(v), chart.YPixel(v)), kGreen) << v;
  }
  for (double v : {2.0, 6.0}) {
    EXPECT_EQ(PixelAt(image, chart.XPixel(v), chart.YPixel(9 - v)), kBlue) << v;
  }
  // The point (2, 8) lies between the two lines, so it must stay grey; a garbled shape there would
  // fill it.
  EXPECT_EQ(PixelAt(image, chart.XPixel(2), chart.YPixel(8)), kGrey);

  rising->active = false;
  falling->active = false;
  Series* area = chart.AddSeries(SeriesKind::Area);
  // A single point at 1e30 must fill the plot at (5, 9), while the rest of the area keeps height
  // 2: filled at (8, 1) and grey at (8, 5).
  for (int x = 0; x <= 10; ++x) area->Add(x, x == 5 ? 1e30 : 2, kRed);
  image = Render();
  EXPECT_EQ(PixelAt(image, chart.XPixel(5), chart.YPixel(9)), kRed);
  EXPECT_EQ(PixelAt(image, chart.XPixel(8), chart.YPixel(1)), kRed);
  EXPECT_EQ(PixelAt(image, chart.XPixel(8), chart.YPixel(5)), kGrey);
}

// For each range, the label step must be 1, 2 or 5 times a power of ten, or the given increment
// when it has room. Each step must take at least 12 pixels of plot height, and all labels must lie
// within the maximum.
TEST_F(PlainChart, CrowdedLabelsStepOnToOneTwoOrFiveTimesAPowerOfTen) {
  struct Case {
    double minimum, maximum, increment;
    bool roundFirst;
  };
  // clang-format off
  const Case cases[] = {
      {0, 12.6, 0.1, true},       // the absolute spectrum view of a bright lamp
      {0, 4.2e11, 0.1, true},
      {380, 780, 40, false},      // room enough: the increment stands
      {0.3107, 0.3147, 0.001, true},
      {-5, 5, 0.1, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    Axis& axis = chart.LeftAxis();
    axis.SetMinMax(c.minimum, c.maximum);
    axis.increment = c.increment;
    axis.roundFirstLabel = c.roundFirst;
    chart.Layout(chart.size());
    const std::vector<double> values = chart.LabelValues(axis, true);
    ASSERT_GE(values.size(), 2u) << c.maximum;
    const double step = values[1] - values[0];
    // The 1e-9 keeps log10 of an exact power of ten, such as 0.001, from flooring one decade too
    // low.
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const bool round = std::abs(mantissa - 1) < 1e-6 || std::abs(mantissa - 2) < 1e-6 ||
                       std::abs(mantissa - 5) < 1e-6;
    EXPECT_TRUE(round || std::abs(step - c.increment) < 1e-9 * step)
        << c.maximum << " step " << step;
    EXPECT_GE(step * chart.PlotRect().height() / (c.maximum - c.minimum), 12) << c.maximum;
    // With roundFirstLabel, the first label is the smallest multiple of the step not below the
    // minimum; a step of 0.001 turns 0.3107 into 0.311. Without it, the labels start at the
    // minimum itself, as 380 does.
    EXPECT_NEAR(values.front(),
                c.roundFirst ? std::ceil(c.minimum / step - 1e-9) * step : c.minimum, 1e-9 * step);
    for (size_t i = 1; i < values.size(); ++i)
      EXPECT_NEAR(values[i] - values[i - 1], step, 1e-6 * step);
    EXPECT_LE(values.back(), c.maximum + 1e-9 * step);
  }
}

// resize alone calls no onResize on a hidden chart. The first render reports 500 once, and a
// second render at the same size reports nothing. SaveToBitmapFile reports the pending 520, and
// two SyncResize calls report 540 only once.
TEST(HiddenChart, ReportsASizeChangeBeforeItIsDrawn) {
  // Report images are drawn by charts that are never shown; Qt holds their resize events.
  TChart chart;
  std::vector<int> widths;
  chart.onResize = [&]() { widths.push_back(chart.width()); };
  chart.resize(500, 300);
  EXPECT_TRUE(widths.empty());
  chart.RenderImage(chart.size());
  chart.RenderImage(chart.size());
  EXPECT_EQ(widths, std::vector<int>{500});
  chart.resize(520, 300);
  test_support::TempFolder dir("tchart");
  ASSERT_TRUE(chart.SaveToBitmapFile(test_support::QtPath(dir, "chart.bmp")));
  EXPECT_EQ(widths, (std::vector<int>{500, 520}));
  chart.resize(540, 300);
  chart.SyncResize();
  chart.SyncResize();
  EXPECT_EQ(widths, (std::vector<int>{500, 520, 540}));
}

}  // namespace
}  // namespace chart
