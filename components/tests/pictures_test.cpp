/*
 * Checks the chromaticity-diagram picture and the chart background shade. A helper maps a
 * chromaticity to a pixel by proportion over the axis maxima, converting to u'v' first in mode 1.
 * The tests read colours there: near-white at the white point, strong primaries, and the look's
 * exact background outside the locus. Other tests pin the axis maxima and the null results for an
 * unknown mode or an empty size.
 */
#include "components/diagram_pictures.h"

#include <gtest/gtest.h>

#include "colour/color_result.h"
#include "platform/chart/chart_colour.h"

namespace {

// The pixel a chromaticity falls on, the picture spanning 0..maximum on both axes.
QColor PixelOf(const QImage& image, int mode, double x, double y) {
  double a = x, b = y;
  // Mode 0 plots x and y directly; mode 1 uses the u', v' coordinates the picture has on its axes.
  if (mode == 1) XyToUvPrime(x, y, &a, &b);
  const int col = static_cast<int>(a / DiagramXMaximum(mode) * image.width());
  // Rows count down from the top, so y is flipped. In mode 0 at height 450, y 0.33 gives (1 − 0.33
  // / (45/46)) × 450 ≈ 298.2, so row 298.
  const int row = static_cast<int>((1 - b / DiagramYMaximum(mode)) * image.height());
  return image.pixelColor(col, row);
}

TEST(DiagramPictures, ColoursMatchTheChromaticityInBothModes) {
  for (int mode : {0, 1}) {
    for (ChartLook look : {ChartLook::Dark, ChartLook::White}) {
      const QImage image = MakeCieDiagramPicture(mode, look, QSize(400, 450));
      ASSERT_EQ(image.size(), QSize(400, 450));
      // D65's white point must come out close to white, at least 225 in each channel, in both
      // modes and both looks.
      const QColor white = PixelOf(image, mode, 0.3127, 0.3290);
      EXPECT_GE(std::min({white.red(), white.green(), white.blue()}), 225) << mode;
      const QColor red = PixelOf(image, mode, 0.64, 0.33);
      EXPECT_GT(red.red(), 200);
      EXPECT_LT(red.green(), red.red() / 2);
      const QColor green = PixelOf(image, mode, 0.21, 0.71);
      EXPECT_GT(green.green(), 200);
      EXPECT_LT(green.red(), green.green() / 2);
      const QColor blue = PixelOf(image, mode, 0.15, 0.06);
      EXPECT_GT(blue.blue(), 200);
      EXPECT_LT(blue.green(), blue.blue() / 2);
      // Outside the locus and beyond the purple line: the look's background.
      for (auto [x, y] : {std::pair{0.7, 0.7}, std::pair{0.45, 0.08}, std::pair{0.02, 0.2}}) {
        // Exact equality, not nearness, so no tinted or blended pixel may appear at these points.
        EXPECT_EQ(chart::FromQColor(PixelOf(image, mode, x, y)), DiagramBackgroundColour(look))
            << mode << " " << x << " " << y;
      }
    }
  }
  EXPECT_EQ(DiagramBackgroundColour(ChartLook::Dark), 0x262422u);
  EXPECT_EQ(DiagramBackgroundColour(ChartLook::White), 0xFFFFFFu);
}

TEST(DiagramPictures, CoverExactlyTheAxisRanges) {
  // The expected values pass through float, so the maxima must equal those float roundings exactly
  // rather than the double quotients.
  EXPECT_EQ(DiagramXMaximum(0), static_cast<double>(static_cast<float>(20.0 / 23.0)));
  EXPECT_EQ(DiagramYMaximum(0), static_cast<double>(static_cast<float>(45.0 / 46.0)));
  // Mode 1's maxima are exact binary fractions, 5/8 and 45/64, so plain equality holds.
  EXPECT_EQ(DiagramXMaximum(1), 0.625);
  EXPECT_EQ(DiagramYMaximum(1), 0.703125);
  // The 520 nm corner of the 1931 locus (0.0743, 0.8338): coloured just inside, background
  // just above, so the picture's rows map to y by proportion.
  const QImage image = MakeCieDiagramPicture(0, ChartLook::White, QSize(870, 978));
  EXPECT_NE(chart::FromQColor(PixelOf(image, 0, 0.0743, 0.8238)), 0xFFFFFFu);
  EXPECT_EQ(chart::FromQColor(PixelOf(image, 0, 0.0743, 0.8438)), 0xFFFFFFu);
}

TEST(DiagramPictures, UnknownModeOrEmptySizeGivesNoPicture) {
  // Mode 2 is unknown, and a zero width also gives a null image rather than an empty one.
  EXPECT_TRUE(MakeCieDiagramPicture(2, ChartLook::Dark, QSize(100, 100)).isNull());
  EXPECT_TRUE(MakeCieDiagramPicture(0, ChartLook::Dark, QSize(0, 100)).isNull());
  EXPECT_TRUE(MakeChartBackground(ChartLook::Dark, QSize()).isNull());
  const QImage shade = MakeChartBackground(ChartLook::Dark, QSize(50, 40));
  EXPECT_EQ(shade.size(), QSize(50, 40));
  // The dark look's shade must be dark in the middle, with a lightness under 80 out of 255.
  EXPECT_LT(shade.pixelColor(25, 20).lightness(), 80);
}

}  // namespace
