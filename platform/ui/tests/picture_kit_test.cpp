#include <gtest/gtest.h>

#include <QImage>

#include "platform/ui/picture_kit.h"

namespace ui {
namespace {

const QColor kClear(0x10, 0x20, 0x30);
const QColor kTicked(0x40, 0x80, 0xC0);

CheckBoxPalette TestCheckBox() {
  return {.width = 20,
          .height = 22,
          .box = QRectF(0.5, 1.5, 16, 16),
          .clear = kClear,
          .ticked = kTicked,
          .tick = {QPointF(3, 9), QPointF(7, 13), QPointF(14, 5)}};
}

TEST(PictureKit, TheCheckBoxTakesItsSizeAndFillFromThePalette) {
  for (bool checked : {false, true}) {
    const QImage box = CheckBoxPicture(checked, TestCheckBox()).toImage();
    EXPECT_EQ(box.size(), QSize(20, 22));
    // Outside the box the picture stays transparent, so the form shows through.
    EXPECT_EQ(box.pixelColor(19, 21).alpha(), 0);
    // Well inside the box and off the tick: the fill of its state.
    EXPECT_EQ(box.pixelColor(4, 15), checked ? kTicked : kClear);
    // The border is white.
    EXPECT_EQ(box.pixelColor(8, 1), QColor(Qt::white));
  }
  // Only the ticked box carries the white tick, here half way along its long stroke.
  EXPECT_GT(CheckBoxPicture(true, TestCheckBox()).toImage().pixelColor(10, 8).red(), 0xE0);
  EXPECT_EQ(CheckBoxPicture(false, TestCheckBox()).toImage().pixelColor(10, 8), kClear);
}

TEST(PictureKit, TheBackgroundRunsFromTheTopColourToTheBottomColour) {
  const QColor top(0x3C, 0x3C, 0x3C);
  const QColor bottom(0x1E, 0x1E, 0x1E);
  const QImage background = GradientBackground(30, 200, top, bottom).toImage();
  EXPECT_EQ(background.size(), QSize(30, 200));
  EXPECT_EQ(background.pixelColor(15, 0), top);
  EXPECT_LE(background.pixelColor(15, 199).red(), bottom.red() + 1);
  EXPECT_GT(background.pixelColor(15, 100).red(), bottom.red());
  EXPECT_LT(background.pixelColor(15, 100).red(), top.red());
  EXPECT_EQ(background.pixelColor(29, 199).alpha(), 255);
}

TEST(PictureKit, TheFaceIsRoundedInsideItsBorder) {
  const FacePalette palette{QColor(0x50, 0x50, 0x50), QColor(0x50, 0x50, 0x50),
                            QColor(0xFF, 0x00, 0x00), 6};
  const QImage face = RoundedFace(72, 33, palette).toImage();
  EXPECT_EQ(face.size(), QSize(72, 33));
  // The rounded corner leaves the picture's corner transparent.
  EXPECT_EQ(face.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(face.pixelColor(36, 0), palette.border);
  EXPECT_EQ(face.pixelColor(36, 16), palette.top);
}

}  // namespace
}  // namespace ui
