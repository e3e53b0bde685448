/*
 * Checks the spectrum chart: a filled series coloured by wavelength, a cross marker with a readout
 * label, and one pair of series per data row, absolute and normalised to the row's peak. The
 * fixture sets a 401-point grid from 380 to 780 nm. SetSeriesNumber creates the pairs that
 * PlotSpectrumDataSeries then fills. SetMode followed by SetSpectrumDataMode decides which series
 * are active and how the value axis is titled and scaled. Mouse moves drive the readout, which
 * follows the current row only where its curve lies under the pointer, and a click on a line makes
 * that row current.
 */
#include "components/TSpectrum.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <cmath>
#include <vector>

#include "dataset/data_helpers.h"
#include "platform/chart/chart_colour.h"
#include "platform/chart/number_format.h"

namespace {

// One point per nanometre from 380 to 780 nm inclusive.
constexpr int kCount = 401;

struct SpectrumChart : ::testing::Test {
  SpectrumChart() {
    for (int i = 0; i < kCount; ++i) grid.push_back(380.0f + i);
    chart.resize(600, 400);
    chart.SetxAxisInfo(grid.data(), kCount);
  }
  // Rows: a ramp rising to 4 at 780 nm, a flat 2, and a row that never exceeds 0.
  void PlotThreeRows() {
    rows.assign(3, std::vector<float>(kCount));
    for (int i = 0; i < kCount; ++i) {
      // Row 0 climbs linearly: point i holds 4i/400, so point 100 (480 nm) is 1.0 and point 400
      // (780 nm) is 4.0.
      rows[0][static_cast<size_t>(i)] = 4.0f * i / (kCount - 1);
      rows[1][static_cast<size_t>(i)] = 2.0f;
      // Row 2 alternates 0 and -3, so its maximum is exactly 0.
      rows[2][static_cast<size_t>(i)] = i % 2 == 0 ? 0.0f : -3.0f;
    }
    std::vector<const float*> pointers;
    for (auto& r : rows) pointers.push_back(r.data());
    chart.SetSeriesNumber(3);
    // SetSeriesNumber(3) comes first because it creates the three pairs this call fills.
    chart.PlotSpectrumDataSeries(grid.data(), pointers.data(), 3, colours);
  }
  void Move(int x, int y) { chart.OnSpectrumMouseMove(Qt::NoModifier, x, y); }
  QPoint PixelOf(double w, double v) {
    // Layout runs first so the pixel mapping matches the chart's current size.
    chart.Layout(chart.size());
    // The pixel whose centre lies nearest to the value.
    return QPoint(static_cast<int>(std::floor(chart.XPixel(w))),
                  static_cast<int>(std::floor(chart.YPixel(v))));
  }

  std::vector<float> grid;
  std::vector<std::vector<float>> rows;
  const std::uint32_t colours[3] = {0x0000FF, 0x00FF00, 0xFF0000};
  TSpectrum chart;
};

TEST_F(SpectrumChart, StartsWithTheFilledSeriesTheHiddenCrossAndFixedAxes) {
  EXPECT_EQ(chart.Mode(), 0);
  EXPECT_EQ(chart.SeriesNumber(), 0);
  EXPECT_EQ(chart.CurrentDataNo(), 0);
  EXPECT_FALSE(chart.ReadoutOn());
  ASSERT_EQ(chart.SeriesCount(), 2);
  EXPECT_EQ(chart.SeriesAt(0), chart.ColorSeries());
  EXPECT_EQ(chart.ColorSeries()->kind(), chart::SeriesKind::Area);
  EXPECT_EQ(chart.SeriesAt(1), chart.CrossMarker());
  EXPECT_EQ(chart.CrossMarker()->pointer, chart::PointerStyle::Cross);
  EXPECT_EQ(chart.CrossMarker()->colour, 0xFFFFFFu);
  EXPECT_FALSE(chart.CrossMarker()->active);
  EXPECT_TRUE(chart.ReadoutLabel().text.isEmpty());
  EXPECT_EQ(chart.BottomAxis().minimum, 380);
  EXPECT_EQ(chart.BottomAxis().maximum, 780);
  EXPECT_EQ(chart.BottomAxis().increment, 40);
  EXPECT_EQ(chart.BottomAxis().title, "Wavelength");
  EXPECT_EQ(chart.LeftAxis().title, "Relative Intensity");
  EXPECT_EQ(chart.LeftAxis().format, chart::kFormatTwoDecimals);
  EXPECT_EQ(chart.MarginTop(), 8);
}

TEST_F(SpectrumChart, WavelengthArrayIsReplacedOnlyWhenTheCountChanges) {
  // With the count unchanged at 401, the pointer stays the same and the new values are copied in,
  // so index 10 reads 390.5.
  const float* before = chart.Wavelengths();
  std::vector<float> shifted(grid);
  for (float& w : shifted) w += 0.5f;
  chart.SetxAxisInfo(shifted.data(), kCount);
  EXPECT_EQ(chart.Wavelengths(), before);
  EXPECT_FLOAT_EQ(chart.Wavelengths()[10], 390.5f);
  // A new count of 81 replaces the array; its last entry is 380 + 80 + 0.5 = 460.5.
  chart.SetxAxisInfo(shifted.data(), 81);
  EXPECT_EQ(chart.WavelengthCount(), 81);
  EXPECT_FLOAT_EQ(chart.Wavelengths()[80], 460.5f);
}

TEST_F(SpectrumChart, SeriesPairsAreReplacedAndTagged) {
  chart.SetSeriesNumber(3);
  // The filled series and the cross come first, then each row's absolute and normalised series, so
  // row i sits at 2 + 2i and 3 + 2i.
  ASSERT_EQ(chart.SeriesCount(), 2 + 6);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(chart.SeriesAt(2 + 2 * i), chart.AbsoluteSeries(i));
    EXPECT_EQ(chart.SeriesAt(3 + 2 * i), chart.NormalisedSeries(i));
    EXPECT_EQ(chart.AbsoluteSeries(i)->tag, i);
    EXPECT_EQ(chart.NormalisedSeries(i)->tag, i);
    EXPECT_TRUE(chart.NormalisedSeries(i)->clickable);
  }
  chart.SetSeriesNumber(0);
  EXPECT_EQ(chart.SeriesCount(), 2);
  EXPECT_EQ(chart.AbsoluteSeries(0), nullptr);
  const bool none[1] = {false};
  chart.SetMode(1);
  chart.SetSpectrumDataMode(none);  // with no pairs only the filled series and the axis change
  EXPECT_FALSE(chart.ColorSeries()->active);
  // Mode 1's value axis tops out at 1, the share of the peak.
  EXPECT_EQ(chart.LeftAxis().maximum, 1);
}

TEST_F(SpectrumChart, RowsAreNormalisedToTheirMaximumWithoutDividingByZero) {
  PlotThreeRows();
  const struct {
    int row;
    int point;
    double absolute;
    double normalised;
  } cases[] = {
      {0, 400, 4.0, 1.0},
      {0, 100, 1.0, 0.25},
      {1, 7, 2.0, 1.0},
      // Maximum 0: the values stay as they are.
      {2, 0, 0.0, 0.0},
      {2, 1, -3.0, -3.0},
  };
  // Row 0's peak is 4 at point 400, so point 100 (1.0) normalises to 0.25; row 1 is flat, so each
  // of its points becomes 1.
  for (const auto& c : cases) {
    const chart::ChartPoint& a = chart.AbsoluteSeries(c.row)->Point(c.point);
    const chart::ChartPoint& n = chart.NormalisedSeries(c.row)->Point(c.point);
    EXPECT_FLOAT_EQ(a.y, c.absolute) << c.row << " " << c.point;
    EXPECT_FLOAT_EQ(n.y, c.normalised) << c.row << " " << c.point;
    EXPECT_EQ(a.x, 380 + c.point);
    EXPECT_EQ(n.colour, colours[c.row]);
  }
  for (int i = 0; i < 3; ++i) {
    // Plotting leaves every pair inactive until a mode is applied.
    EXPECT_FALSE(chart.AbsoluteSeries(i)->active);
    EXPECT_FALSE(chart.NormalisedSeries(i)->active);
    EXPECT_EQ(chart.AbsoluteSeries(i)->Count(), kCount);
  }
}

TEST_F(SpectrumChart, RowThatNeverExceedsTheStartValueIsPlottedUnnormalised) {
  std::vector<float> low(kCount, -100000.0f);
  const float* rowsPointer[1] = {low.data()};
  chart.SetSeriesNumber(1);
  chart.PlotSpectrumDataSeries(grid.data(), rowsPointer, 1, colours);
  // No value of -100000 exceeds the starting maximum, so the row is copied as it is rather than
  // divided.
  EXPECT_FLOAT_EQ(chart.NormalisedSeries(0)->Point(5).y, -100000.0f);
}

TEST_F(SpectrumChart, ModesShowTheirSeriesAndSetTheValueAxis) {
  PlotThreeRows();
  // Row 1 is hidden in every mode.
  const bool shown[3] = {true, false, true};
  struct Case {
    int mode;
    bool colour;
    bool absolute[3];
    bool normalised[3];
  };
  // Mode 0 shows only the filled series, mode 1 the normalised lines of the shown rows, and mode 2
  // their absolute lines.
  const Case cases[] = {
      {0, true, {false, false, false}, {false, false, false}},
      {1, false, {false, false, false}, {true, false, true}},
      {2, false, {true, false, true}, {false, false, false}},
  };
  for (const Case& c : cases) {
    chart.SetMode(c.mode);
    chart.SetSpectrumDataMode(shown);
    EXPECT_EQ(chart.ColorSeries()->active, c.colour) << c.mode;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(chart.AbsoluteSeries(i)->active, c.absolute[i]) << c.mode << " " << i;
      EXPECT_EQ(chart.NormalisedSeries(i)->active, c.normalised[i]) << c.mode << " " << i;
    }
    // Only mode 2 lets the axis maximum follow the data.
    EXPECT_EQ(chart.LeftAxis().automaticMaximum, c.mode == 2);
    // The value axis says what it shows: a share of the peak, or the measured irradiance.
    EXPECT_EQ(chart.LeftAxis().title, c.mode == 2
                                          ? QStringLiteral("Irradiance (\u00b5W/cm\u00b2/nm)")
                                          : QStringLiteral("Relative Intensity"))
        << c.mode;
  }
  // Mode 2 scales to the shown rows: the ramp reaches 4.
  chart.Layout(chart.size());
  EXPECT_FLOAT_EQ(chart.LeftAxis().maximum, 4.0f);

  chart.SetAllVisible(true);
  EXPECT_FALSE(chart.ColorSeries()->active);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(chart.AbsoluteSeries(i)->active);
}

TEST_F(SpectrumChart, AbsoluteViewWithNothingShownMultipliesTheMaximumEachTime) {
  PlotThreeRows();
  const bool none[3] = {false, false, false};
  chart.SetMode(2);
  chart.SetSpectrumDataMode(none);
  // With no row shown there is nothing to scale to. The automatic maximum is off, and each call
  // multiplies the maximum by 10: first 10, then 100.
  EXPECT_FALSE(chart.LeftAxis().automaticMaximum);
  EXPECT_DOUBLE_EQ(chart.LeftAxis().maximum, 10);
  chart.SetSpectrumDataMode(none);
  EXPECT_DOUBLE_EQ(chart.LeftAxis().maximum, 100);
}

TEST_F(SpectrumChart, FilledSpectrumTakesWavelengthColoursAndLaterOnlyNewValues) {
  std::vector<float> zero(kCount, 0.0f);
  // With all-zero intensity each point still takes its wavelength's colour and stays at 0.
  chart.PlotSpectrumColor(zero.data());
  ASSERT_EQ(chart.ColorSeries()->Count(), kCount);
  for (int j : {0, 175, 400}) {
    EXPECT_EQ(chart.ColorSeries()->Point(j).colour, WavelengthToColor(380 + j));
    EXPECT_EQ(chart.ColorSeries()->Point(j).y, 0.0);  // maximum 0: no division by zero
  }
  std::vector<float> hump(kCount);
  // A hump peaking at 5 at point 175 (555 nm). Point 75 lies 100 points away, so it holds 4, which
  // is 4/5 after normalising.
  for (int j = 0; j < kCount; ++j) hump[static_cast<size_t>(j)] = 5.0f - std::abs(j - 175) * 0.01f;
  chart.PlotSpectrumColor(hump.data());
  // The second call keeps the 401 points and replaces only their values.
  EXPECT_EQ(chart.ColorSeries()->Count(), kCount);
  EXPECT_FLOAT_EQ(chart.ColorSeries()->Point(175).y, 1.0f);
  EXPECT_FLOAT_EQ(chart.ColorSeries()->Point(75).y, 4.0f / 5.0f);
  EXPECT_EQ(chart.ColorSeries()->Point(175).colour, WavelengthToColor(555));
}

TEST_F(SpectrumChart, FillUnderTheCurveShowsTheWavelengthsColour) {
  std::vector<float> flat(kCount, 1.0f);
  // From point 300 (680 nm) on, the curve drops to 0.5, so at 710 nm 0.25 lies under the fill and
  // 0.75 above it.
  for (int j = 300; j < kCount; ++j) flat[static_cast<size_t>(j)] = 0.5f;
  chart.PlotSpectrumColor(flat.data());
  chart.SetMode(0);
  chart.SetSpectrumDataMode(nullptr);
  const QImage image = chart.RenderImage(chart.size());
  const struct {
    double nm;
    double value;
    std::uint32_t expected;
  } probes[] = {
      {555, 0.45, WavelengthToColor(555)},
      {450, 0.65, WavelengthToColor(450)},
      {710, 0.25, WavelengthToColor(710)},
      {710, 0.75, 0xFFFFFF},  // above the curve: the chart's white
  };
  for (const auto& p : probes) {
    const QPoint at = PixelOf(p.nm, p.value);
    EXPECT_EQ(chart::FromQColor(image.pixelColor(at)), p.expected) << p.nm << " " << p.value;
  }
}

TEST_F(SpectrumChart, RelativeLinesDrawInTheirRowColour) {
  PlotThreeRows();
  const bool shown[3] = {true, true, false};
  chart.SetMode(1);
  chart.SetSpectrumDataMode(shown);
  const QImage image = chart.RenderImage(chart.size());
  // The probed row and the rows one above and below are read, to allow for rounding of a thin
  // line.
  auto near = [&](double nm, double v, std::uint32_t colour) {
    const QPoint c = PixelOf(nm, v);
    for (int dy = -1; dy <= 1; ++dy) {
      if (chart::FromQColor(image.pixelColor(c.x(), c.y() + dy)) == colour) return true;
    }
    return false;
  };
  // At 510 nm row 0 is point 130: 4 × 130 / 400 = 1.3, divided by its peak of 4 gives 0.325.
  EXPECT_TRUE(near(510, 130.0 / 400.0, colours[0]));
  EXPECT_TRUE(near(510, 1.0, colours[1]));
  // Row 2 is not shown, so its colour must not appear on its 0 line.
  EXPECT_FALSE(near(510, 0.0, colours[2]));
}

struct ReadoutCase {
  const char* name;
  int mode;
  int current;
  bool plotFilled;
  double nm;
  double value;
  bool follows;
};

TEST_F(SpectrumChart, ReadoutFollowsOnlyWhereThereIsACurveUnderThePointer) {
  const ReadoutCase cases[] = {
      {"relative view", 1, 0, false, 500, 0.3, true},
      {"absolute view", 2, 0, false, 500, 0.3, true},
      {"below the axis minimum", 1, 0, false, 500, -0.05, true},
      {"current row negative", 1, -1, false, 500, 0.3, false},
      {"current row without series", 1, 7, false, 500, 0.3, false},
      {"filled view before any spectrum", 0, 0, false, 500, 0.3, false},
      {"filled view", 0, 0, true, 500, 0.3, true},
      {"above the value axis", 1, 0, false, 500, 1.02, false},
  };
  // Each case builds a fresh chart with a single ramp row, so only the mode, the current row, the
  // filled spectrum and the pointer differ.
  for (const ReadoutCase& c : cases) {
    TSpectrum fresh;
    fresh.resize(600, 400);
    fresh.SetxAxisInfo(grid.data(), kCount);
    std::vector<float> ramp(kCount);
    for (int i = 0; i < kCount; ++i) ramp[static_cast<size_t>(i)] = 4.0f * i / (kCount - 1);
    const float* rowsPointer[1] = {ramp.data()};
    fresh.SetSeriesNumber(1);
    fresh.PlotSpectrumDataSeries(grid.data(), rowsPointer, 1, colours);
    fresh.SetMode(c.mode);
    const bool shown[1] = {true};
    fresh.SetSpectrumDataMode(shown);
    if (c.plotFilled) fresh.PlotSpectrumColor(ramp.data());
    fresh.SetCurrentDataNo(c.current);
    // The readout starts off, and this call switches it on.
    fresh.ChangeShowXYLabel();
    fresh.Layout(fresh.size());
    // lround puts the pointer on the pixel nearest the wanted value.
    const int x = static_cast<int>(std::lround(fresh.XPixel(c.nm)));
    const int y = static_cast<int>(std::lround(fresh.YPixel(c.value)));
    fresh.OnSpectrumMouseMove(Qt::NoModifier, x, y);
    EXPECT_EQ(fresh.CrossMarker()->active, c.follows) << c.name;
    if (!c.follows) {
      EXPECT_TRUE(fresh.ReadoutLabel().text.isEmpty()) << c.name;
      continue;
    }
    const double w = fresh.CrossMarker()->Point(0).x;
    EXPECT_NEAR(w, c.nm, 1) << c.name;
    // On the ramp, the value at wavelength w is 4(w − 380)/400 absolute or (w − 380)/400 relative.
    // At 500 nm that is 1.2 or 0.3.
    const double expected = (c.mode == 2 ? 4.0 : 1.0) * (w - 380) / 400;
    EXPECT_NEAR(fresh.CrossMarker()->Point(0).y, expected, 1e-6) << c.name;
    EXPECT_EQ(fresh.ReadoutLabel().text,
              "( " + chart::FormatGeneral(w, 4) + " , " +
                  chart::FormatGeneral(fresh.CrossMarker()->Point(0).y, c.mode == 2 ? 5 : 3) + ")")
        << c.name;
    // The label's box starts 20 pixels left of the pointer.
    EXPECT_EQ(fresh.ReadoutLabel().bounds.left(), x - 20) << c.name;
  }
}

TEST_F(SpectrumChart, ReadoutIgnoresThePixelItHandledLastAndClearsOnTheNextMoveWhenOff) {
  PlotThreeRows();
  const bool shown[3] = {true, true, true};
  chart.SetMode(1);
  chart.SetSpectrumDataMode(shown);
  chart.ChangeShowXYLabel();
  const QPoint a = PixelOf(600, 0.5);
  Move(a.x(), a.y());
  ASSERT_TRUE(chart.CrossMarker()->active);
  const QString first = chart.ReadoutLabel().text;
  chart.SetCurrentDataNo(1);  // another curve, same pixel: nothing is done
  Move(a.x(), a.y());
  EXPECT_EQ(chart.ReadoutLabel().text, first);
  // One pixel lower counts as a new pixel, so the readout is redone, now for row 1.
  Move(a.x(), a.y() + 1);
  EXPECT_NE(chart.ReadoutLabel().text, first);

  chart.ChangeShowXYLabel();
  EXPECT_EQ(chart.CrossMarker()->Count(), 1);  // not at once
  EXPECT_TRUE(chart.ReadoutLabel().visible);
  // The next move, wherever it lands, removes the cross point and hides the label.
  Move(a.x() + 5, a.y());
  EXPECT_EQ(chart.CrossMarker()->Count(), 0);
  EXPECT_FALSE(chart.ReadoutLabel().visible);
}

TEST_F(SpectrumChart, ClickingALineMakesItsRowCurrent) {
  PlotThreeRows();
  const bool shown[3] = {true, true, true};
  for (int mode : {1, 2}) {
    chart.SetMode(mode);
    chart.SetSpectrumDataMode(shown);
    chart.SetCurrentDataNo(0);
    // The flat row: 2 absolute, 1 relative.
    const QPointF at = PixelOf(700, mode == 2 ? 2.0 : 1.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, chart.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // A real press on the flat row's line reaches the chart's click handling and makes row 1
    // current in both line modes.
    QApplication::sendEvent(&chart, &press);
    EXPECT_EQ(chart.CurrentDataNo(), 1) << mode;
  }
  chart.OnClickSeries(chart.NormalisedSeries(2), 0, Qt::LeftButton, Qt::NoModifier, 0, 0);
  EXPECT_EQ(chart.CurrentDataNo(), 2);
  // Clicking the filled series leaves the current row at 2.
  chart.OnClickSeries(chart.ColorSeries(), 0, Qt::LeftButton, Qt::NoModifier, 0, 0);
  EXPECT_EQ(chart.CurrentDataNo(), 2);
}

TEST_F(SpectrumChart, LooksFollowTheSharedOperations) {
  chart.SetFontColor(0x00FFFF);
  // SetFontColor reaches both axes, labels and titles alike.
  EXPECT_EQ(chart.LeftAxis().labelColour, 0x00FFFFu);
  EXPECT_EQ(chart.BottomAxis().titleColour, 0x00FFFFu);
  chart.SetBGColor(0x112233);
  EXPECT_EQ(chart.BackColour(), std::optional<std::uint32_t>(0x112233));
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  chart.SetBackImage(&picture);
  EXPECT_TRUE(chart.HasBackImage());
  chart.ClearBackImage();
  EXPECT_FALSE(chart.HasBackImage());
}

}  // namespace
