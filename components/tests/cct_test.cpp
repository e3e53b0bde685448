/*
 * Tests TColorCorTemp on a 500 × 420 chart. The fixture runs PlotChartInit, so every quadrangle,
 * ellipse arc and label exists before each test starts. The cases cover the nearest nominal CCT
 * lookup, how a rebuild fills and hides the figures, how ellipses are cut into arcs, and what each
 * mode and PlotChart argument shows. They also cover when mode and colour changes take effect,
 * where sample points land, and the layout of the read-out and labels.
 */
#include "components/TColorCorTemp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "colour/color_result.h"
#include "components/planckian_locus.h"
#include "platform/chart/chart_colour.h"

namespace {

struct CctChart : ::testing::Test {
  CctChart() {
    chart.resize(500, 420);
    chart.PlotChartInit();
  }
  // Quadrangles come two per ANSI CCT, so CCT k owns indices 2k and 2k + 1. A figure counts as
  // shown when it is active.
  std::vector<int> ShownQuadrangles() const {
    std::vector<int> shown;
    for (int i = 0; i < kAnsiCctCount * 2; ++i) {
      if (chart.Quadrangle(i)->active) shown.push_back(i);
    }
    return shown;
  }
  // Each SDCM centre owns nine arcs, at c × 9 + s × 3 + a for step s and arc a.
  std::vector<int> ShownArcs() const {
    std::vector<int> shown;
    for (int i = 0; i < kSdcmCentreCount * 9; ++i) {
      if (chart.EllipseArc(i)->active) shown.push_back(i);
    }
    return shown;
  }
  bool StepLabelsVisible() const {
    return chart.StepLabel(0).visible && chart.StepLabel(1).visible && chart.StepLabel(2).visible;
  }
  TColorCorTemp chart;
};

// Each case gives a table, a CCT and the expected index. In table 0, 2850 is the last CCT that
// gives 0 and 2851 gives 1; zero and negative CCTs give 0.
TEST_F(CctChart, NearestNominalCct) {
  const struct {
    int table, cct, expected;
  } cases[] = {
      {0, 2700, 0}, {0, 2850, 0}, {0, 2851, 1}, {0, 7000, 7},
      {0, 0, 0},    {0, -50, 0},  {0, 6100, 6},  // half way between 5700 and 6500: the lower index
      {0, 6101, 7}, {0, 4500, 4}, {1, 2720, 0}, {1, 2719, 0},
      {1, 6401, 5}, {1, 5700, 4}, {1, 5701, 5}, {1, 3000, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(chart.FindCloseCT(c.table, c.cct), c.expected) << c.table << " " << c.cct;
}

// Quadrangle 2k and 2k + 1 hold the two polylines of CCT k. They split the corners 3 and 3, except
// CCT 6 in mode 0, which splits 4 and 2. Nothing stays shown after a rebuild.
TEST_F(CctChart, RebuildingFillsEveryFigureAndHidesIt) {
  const struct {
    int chartMode, k, first, second;
  } counts[] = {{0, 0, 3, 3}, {0, 5, 3, 3}, {0, 6, 4, 2}, {0, 7, 3, 3}, {1, 0, 3, 3}, {1, 6, 3, 3}};
  for (const auto& c : counts) {
    chart.SetchartMode(c.chartMode);
    chart.PlotChartInit();
    EXPECT_EQ(chart.Quadrangle(2 * c.k)->Count(), c.first) << c.chartMode << " " << c.k;
    EXPECT_EQ(chart.Quadrangle(2 * c.k + 1)->Count(), c.second) << c.chartMode << " " << c.k;
  }
  EXPECT_TRUE(ShownQuadrangles().empty());
  EXPECT_TRUE(ShownArcs().empty());
  EXPECT_EQ(chart.LocusPart()->Count(), 0);
  EXPECT_EQ(chart.SampleSeries()->Count(), 0);
  // u'v' corners are rounded to four decimals: 2700 K corner 0 sits on the second polyline.
  bool found = false;
  // Exact float comparison works here because the corners are stored already rounded.
  for (const chart::ChartPoint& p : chart.Quadrangle(1)->Points()) {
    found = found || (p.x == 0.2666 && p.y == 0.5384);
  }
  EXPECT_TRUE(found);
}

TEST_F(CctChart, EllipsesAreCutIntoArcsThatRunOneWay) {
  const std::uint32_t kStepColours[3] = {0xFF0000, 0x008000, 0x0000FF};
  for (int chartMode : {0, 1}) {
    chart.SetchartMode(chartMode);
    chart.PlotChartInit();
    for (int c = 0; c < kSdcmCentreCount; ++c) {
      for (int s = 0; s < kSdcmStepCount; ++s) {
        int total = 0;
        for (int a = 0; a < 3; ++a) {
          const chart::Series* arc = chart.EllipseArc(c * 9 + s * 3 + a);
          total += arc->Count();
          EXPECT_EQ(arc->colour, kStepColours[s]);
        }
        // 600 points, plus point 599 alone on each arc left over after it.
        EXPECT_GE(total, kEllipsePointCount - 2) << c << " " << s;
        EXPECT_LE(total, kEllipsePointCount + 2) << c << " " << s;
        // Each arc, in the chart's ascending order, walks along the ellipse: neighbours are a
        // step apart, never across it (as they would be if the cuts missed a turn).
        float xs[kEllipsePointCount];
        float ys[kEllipsePointCount];
        // The second argument is 3 + 2s, so steps 0, 1 and 2 read the 3, 5 and 7 step ellipses.
        chart.EllipsePoint(c, 3 + 2 * s, xs, ys);
        double step = 0;
        for (int i = 1; i < kEllipsePointCount; ++i) {
          double a0 = xs[i - 1], b0 = ys[i - 1], a1 = xs[i], b1 = ys[i];
          if (chartMode == 1) {
            XyToUvPrime(xs[i - 1], ys[i - 1], &a0, &b0);
            XyToUvPrime(xs[i], ys[i], &a1, &b1);
          }
          // The largest gap between consecutive ellipse points sets the limit. Arc neighbours
          // farther apart than 1.5 times that gap would have jumped across the ellipse.
          step = std::max(step, std::hypot(a1 - a0, b1 - b0));
        }
        int longArcs = 0;
        for (int a = 0; a < 3; ++a) {
          const auto& pts = chart.EllipseArc(c * 9 + s * 3 + a)->Points();
          longArcs += pts.size() > 50;
          for (size_t i = 1; i < pts.size(); ++i) {
            ASSERT_LE(std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y), 1.5 * step)
                << chartMode << " " << c << " " << s << " " << a << " " << i;
          }
        }
        // At least two arcs of each ellipse must hold more than 50 points.
        EXPECT_GE(longArcs, 2) << c << " " << s;
      }
    }
  }
  // Step 3 of the 4040 K centre: point 0 is A cos(theta) + x0 across.
  float xs[kEllipsePointCount];
  float ys[kEllipsePointCount];
  chart.EllipsePoint(3, 3, xs, ys);
  // Radius 3 × 0.00313 at 54° about 0.380, 0.380 gives about 0.3855 across and 0.3876 up.
  EXPECT_NEAR(xs[0], 3 * 0.00313 * std::cos(54.0 * 3.14159 / 180) + 0.380, 1e-6);
  EXPECT_NEAR(ys[0], 3 * 0.00313 * std::sin(54.0 * 3.14159 / 180) + 0.380, 1e-6);
}

TEST_F(CctChart, QuadrangleModeShowsAllOrTheNearestWithItsLocusPart) {
  chart.SetMode(0);
  // CCT 0 with a second argument of 1 shows all 16 quadrangles and draws no locus part.
  chart.PlotChart(0, 1);
  EXPECT_EQ(ShownQuadrangles().size(), 16u);
  EXPECT_EQ(chart.LocusPart()->Count(), 0);
  EXPECT_FALSE(StepLabelsVisible());

  // 4100 K resolves to index 3, so only pair 6, 7 is shown.
  chart.PlotChart(4100, 0);
  EXPECT_EQ(chart.NearestIndex(), 3);
  EXPECT_EQ(ShownQuadrangles(), (std::vector<int>{6, 7}));
  double hiX = 0, loX = 0, y = 0;
  TColorCorTemp::AnsiCorner(3, 0, &hiX, &y);
  TColorCorTemp::AnsiCorner(3, 2, &loX, &y);
  // The locus part spans corner 2 to corner 0 of the quadrangle, widened by 0.005 at each end.
  const float hi = static_cast<float>(hiX + 0.005);
  const float lo = static_cast<float>(loX - 0.005);
  const auto& pts = chart.LocusPart()->Points();
  ASSERT_GE(pts.size(), 3u);
  // Ascending x: every point lies in [lo, hi] but the last, which is the first one right of hi.
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    EXPECT_GE(pts[i].x, lo);
    EXPECT_LE(pts[i].x, hi);
  }
  EXPECT_GT(pts.back().x, hi);
  // Nothing left out: the locus points just outside each end are not in the part.
  int inside = 0;
  // Counting the table points inside lo..hi shows that none were skipped: the part holds exactly
  // those points plus one past hi.
  for (int i = 0; i < kLocusPointCount; ++i) inside += LocusX()[i] >= lo && LocusX()[i] <= hi;
  EXPECT_EQ(static_cast<int>(pts.size()), inside + 1);

  // In mode 0 a negative second argument shows every quadrangle, while in mode 1 it shows only the
  // nearest centre.
  chart.PlotChart(4100, -1);  // negative: every quadrangle
  EXPECT_EQ(ShownQuadrangles().size(), 16u);
}

TEST_F(CctChart, EllipseModeShowsTheNearestCentresNineArcsAndTheStepLabels) {
  chart.SetMode(1);
  EXPECT_TRUE(ShownQuadrangles().empty());
  // 54 arcs are 6 centres × 9, and arcs 18..26 belong to centre 2.
  EXPECT_EQ(ShownArcs().size(), 54u);  // SetMode shows every arc of the mode
  chart.PlotChart(3500, 0);
  EXPECT_EQ(chart.NearestIndex(), 2);
  std::vector<int> expected;
  for (int i = 18; i < 27; ++i) expected.push_back(i);
  EXPECT_EQ(ShownArcs(), expected);
  EXPECT_TRUE(StepLabelsVisible());
  // The locus part stays within ±0.015 of the centre's x, 0.409, except for one point that may
  // pass the upper end.
  for (const chart::ChartPoint& p : chart.LocusPart()->Points()) {
    EXPECT_LE(p.x, 0.409f + 0.015f + 0.02);  // one point may lie past the upper end
    EXPECT_GE(p.x, 0.409f - 0.015f);
  }
  chart.PlotChart(3500, -1);  // negative: only the nearest centre
  EXPECT_EQ(ShownArcs(), expected);
  chart.PlotChart(3500, 1);
  EXPECT_EQ(ShownArcs().size(), 54u);

  // Going back to mode 0 hides both the arcs and the step labels.
  chart.SetMode(0);
  chart.PlotChart(3500, 0);
  EXPECT_FALSE(StepLabelsVisible());
  EXPECT_TRUE(ShownArcs().empty());
}

TEST_F(CctChart, ChartModeChangeAloneOnlyRetitlesTheAxes) {
  // SetchartMode alone retitles the axes; the figures are converted only by the next
  // PlotChartInit.
  const double before = chart.Quadrangle(0)->Point(0).x;
  chart.SetchartMode(1);
  EXPECT_EQ(chart.BottomAxis().title, "u'");
  EXPECT_EQ(chart.LeftAxis().title, "v'");
  EXPECT_EQ(chart.Quadrangle(0)->Point(0).x, before);
  chart.PlotChartInit();
  EXPECT_NE(chart.Quadrangle(0)->Point(0).x, before);
  chart.SetMode(0);
  chart.PlotChart(2700, 0);
  double u = 0, v = 0;
  // Locus point 20 is 2600 K. Finding its u' in the part shows the part is drawn in u', v' after
  // the mode change.
  XyToUvPrime(LocusX()[20], LocusY()[20], &u, &v);
  bool inUcs = false;
  for (const chart::ChartPoint& p : chart.LocusPart()->Points()) inUcs = inUcs || p.x == u;
  EXPECT_TRUE(inUcs);
}

TEST_F(CctChart, FigureColourReachesQuadranglesOnlyAtTheNextRebuild) {
  // The new colour reaches the locus part at the next PlotChart, but reaches the quadrangles only
  // at PlotChartInit.
  chart.SetSeriesColor(0x0000FF);
  EXPECT_EQ(chart.Quadrangle(0)->Point(0).colour, 0u);
  chart.SetMode(0);
  chart.PlotChart(3000, 0);
  EXPECT_EQ(chart.LocusPart()->Point(0).colour, 0x0000FFu);
  chart.PlotChartInit();
  EXPECT_EQ(chart.Quadrangle(0)->Point(0).colour, 0x0000FFu);
  EXPECT_EQ(chart.Quadrangle(0)->colour, 0x0000FFu);
}

TEST_F(CctChart, SamplePointsAndTheirPixels) {
  chart.SetSeriesColor(0);
  chart.PlotChartInit();
  chart.SetMode(0);
  chart.PlotChart(4000, 0);
  const float xs[1] = {0.381f};
  const float ys[1] = {0.377f};
  const std::uint32_t colours[1] = {0x00FF00};
  // With a count of 1 the one sample is plotted in its own colour; a count of 0 empties the
  // series.
  chart.PlotCCTSampleCenterP(99, xs, ys, colours, 1);
  ASSERT_EQ(chart.SampleSeries()->Count(), 1);
  EXPECT_EQ(chart.SampleSeries()->Point(0).colour, 0x00FF00u);
  // The rendered pixel at the sample's axis position must carry the sample's colour.
  const QImage image = chart.RenderImage(chart.size());
  EXPECT_EQ(chart::FromQColor(image.pixelColor(static_cast<int>(chart.XPixel(0.381)),
                                               static_cast<int>(chart.YPixel(0.377)))),
            0x00FF00u);
  // Axes follow the shown figures: the 4000 K quadrangle lies inside them.
  EXPECT_LE(chart.BottomAxis().minimum, 0.3670);
  EXPECT_GE(chart.BottomAxis().maximum, 0.4006);
  EXPECT_GE(chart.LeftAxis().maximum, 0.4044);
  chart.PlotCCTSampleCenterP(0, xs, ys, colours, 0);
  EXPECT_EQ(chart.SampleSeries()->Count(), 0);
}

TEST_F(CctChart, ReadoutAndLabelsFollowTheOwner) {
  EXPECT_FALSE(chart.ReadoutLabel().visible);
  chart.ChangeShowXYLabel();
  EXPECT_TRUE(chart.ReadoutLabel().visible);
  chart.SetMode(0);
  chart.PlotChart(4000, 0);
  chart.Layout(chart.size());
  chart.OnCCTMouseMove(Qt::NoModifier, chart.PlotRect().center().x(),
                       chart.PlotRect().center().y());
  EXPECT_TRUE(chart.ReadoutLabel().text.startsWith("( 0.3"));
  chart.resize(700, 420);
  chart.OnResizeChart();
  // After widening to 700 pixels, the read-out's left edge moves to 550, while step label 2 stays
  // at 144.
  EXPECT_EQ(chart.ReadoutLabel().bounds.left(), 550);
  EXPECT_EQ(chart.StepLabel(1).text, "5SDCM");
  EXPECT_EQ(chart.StepLabel(2).bounds.left(), 144);
}

}  // namespace
