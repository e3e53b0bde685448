/*
 * Tests a histogram chart whose mode decides its axes and how its bars are coloured and labelled.
 * The fixture sizes and initialises the chart, then fills 16 hue-bin values rising from 60 to 90
 * and 99 sample values rising from 50 to 89.2. The tests check each mode's axes, the bars that
 * PlotHistogram builds with colours from GetHueBinColor or GetCesColor, pixels of the rendered
 * image, and that PlotChartInit keeps the current mode's axes. Changing the mode redraws the axes
 * but leaves the old bars until the next plot.
 */
#include "components/TTM30Histogram.h"

#include <gtest/gtest.h>

#include "colour/tables.h"
#include "platform/chart/chart_colour.h"
#include "platform/chart/number_format.h"

namespace {

struct Tm30Chart : ::testing::Test {
  Tm30Chart() {
    chart.resize(600, 360);
    chart.PlotChartInit();
    // Every bin value is at least 60, so a height of 30 lies inside every bar, and 75 lies above
    // the first bar (60) but below the last (90).
    for (int i = 0; i < 16; ++i) bins[i] = 60.0f + 2 * i;
    for (int i = 0; i < 99; ++i) ces[i] = 50.0f + i * 0.4f;
  }
  float bins[16];
  float ces[99];
  TTM30Histogram chart;
};

TEST_F(Tm30Chart, AxesFollowTheMode) {
  const struct {
    int mode;
    double maximum, increment;
    const char* title;
  } cases[] = {{0, 17, 1, "Hue-Angle Bin"},
               {1, 100, 10, "CES"},
               {3, 100, 10, "CES"},
               {0, 17, 1, "Hue-Angle Bin"}};
  for (const auto& c : cases) {
    chart.SetMode(c.mode);
    EXPECT_EQ(chart.BottomAxis().minimum, 0);
    EXPECT_EQ(chart.BottomAxis().maximum, c.maximum) << c.mode;
    EXPECT_EQ(chart.BottomAxis().increment, c.increment) << c.mode;
    EXPECT_EQ(chart.BottomAxis().title, c.title) << c.mode;
    EXPECT_EQ(chart.LeftAxis().maximum, 100);
    EXPECT_EQ(chart.LeftAxis().format, chart::kFormatInteger);
    EXPECT_EQ(chart.LeftAxis().increment, 10);
    EXPECT_TRUE(chart.LeftAxis().title.isEmpty());
  }
}

TEST_F(Tm30Chart, HueBinsAndSamplesTakeTheirColours) {
  chart.PlotHistogram(bins, "");
  ASSERT_EQ(chart.Bars()->Count(), 16);
  for (int i = 0; i < 16; ++i) {
    const chart::ChartPoint& p = chart.Bars()->Point(i);
    EXPECT_EQ(p.x, i + 1);
    EXPECT_FLOAT_EQ(p.y, bins[i]);
    EXPECT_EQ(p.label, QString::number(i + 1));
    EXPECT_EQ(p.colour, GetHueBinColor(i));
  }
  chart.SetMode(1);
  // Until the next plot the old bars stay, now on the sample axis.
  EXPECT_EQ(chart.Bars()->Count(), 16);
  EXPECT_EQ(chart.BottomAxis().maximum, 100);
  chart.PlotHistogram(ces, "");
  ASSERT_EQ(chart.Bars()->Count(), 99);
  for (int i : {0, 48, 98}) {
    EXPECT_EQ(chart.Bars()->Point(i).x, i + 1);
    EXPECT_TRUE(chart.Bars()->Point(i).label.isEmpty());
    EXPECT_EQ(chart.Bars()->Point(i).colour, GetCesColor(i));
  }
  // Mode 2 builds no bars, even though the same samples fill 99 bars in mode 1.
  chart.SetMode(2);
  chart.PlotHistogram(ces, "");
  EXPECT_EQ(chart.Bars()->Count(), 0);
}

TEST_F(Tm30Chart, NeighbouringBarsTouchInTheirColours) {
  chart.PlotHistogram(bins, "");
  const QImage image = chart.RenderImage(chart.size());
  // Height 30 lies inside every bar, so each sampled pixel there shows a bar's colour.
  const int y = static_cast<int>(chart.YPixel(30));
  for (int i : {0, 7, 15}) {
    EXPECT_EQ(chart::FromQColor(image.pixelColor(static_cast<int>(chart.XPixel(i + 1)), y)),
              GetHueBinColor(i));
  }
  // From 2.6 to 4.4 the pixels cross bars 3 and 4, and every one must be either bar's colour, so
  // no background shows between neighbouring bars.
  for (double x = 2.6; x < 4.4; x += 0.05) {
    const std::uint32_t c =
        chart::FromQColor(image.pixelColor(static_cast<int>(chart.XPixel(x)), y));
    EXPECT_TRUE(c == GetHueBinColor(2) || c == GetHueBinColor(3)) << x;
  }
  // Above a bar the chart's white shows.
  EXPECT_EQ(chart::FromQColor(image.pixelColor(static_cast<int>(chart.XPixel(1)),
                                               static_cast<int>(chart.YPixel(75)))),
            0xFFFFFFu);
}

TEST_F(Tm30Chart, ClearingKeepsTheAxesOfTheMode) {
  chart.SetMode(1);
  chart.PlotHistogram(ces, "");
  chart.PlotChartInit();
  EXPECT_EQ(chart.Bars()->Count(), 0);
  EXPECT_EQ(chart.BottomAxis().maximum, 100);
  EXPECT_EQ(chart.BottomAxis().title, "CES");
}

}  // namespace
