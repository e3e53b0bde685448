/*
 * Checks two toolbar widgets through their public calls: a picture button whose title is a
 * separate click label, and a map bar whose provider buttons set a map mode. The button tests rely
 * on call order. The title's geometry and font are taken when Init or SetTitle runs, not when the
 * button later moves or resizes, and the label's lifetime follows the button's. The bar tests read
 * the mode back after clicks and after arbitrary values, and check where the buttons sit at a
 * fixed width.
 */
#include <gtest/gtest.h>

#include "components/TCustBtn.h"
#include "components/TMapBar.h"
#include "platform/ui/speed_button.h"

namespace {

TEST(CustBtn, InitPlacesPictureAndTitleOverIt) {
  QWidget parent;
  auto* button = new TCustBtn(&parent);
  QPixmap face(72, 33);
  face.fill(Qt::blue);
  button->Init(44, 80, 72, 33, face, "OK", 10, 0xFFFFFF);
  EXPECT_EQ(button->geometry(), QRect(44, 80, 72, 33));
  EXPECT_TRUE(button->Stretch());
  EXPECT_EQ(button->Picture().cacheKey(), face.cacheKey());
  ui::TClickLabel* label = button->titleLabel();
  // The label's parent is the button's parent, not the button, and its geometry equals the
  // button's, so it lies over the picture.
  EXPECT_EQ(label->parentWidget(), &parent);
  EXPECT_EQ(label->geometry(), button->geometry());
  EXPECT_EQ(label->text(), "OK");
  // Init was given 10 yet the pixel size is 15, and SetTitle with 11 gives 16 below. The expected
  // font pixel size is five more than the number passed.
  EXPECT_EQ(label->font().pixelSize(), 15);
  EXPECT_EQ(label->font().family(), "Microsoft JhengHei");
  EXPECT_EQ(label->alignment(), Qt::AlignCenter);
  EXPECT_EQ(label->FontColor(), 0xFFFFFFu);
}

TEST(CustBtn, TitleStaysWhereItWasUntilSetTitleRunsAgain) {
  QWidget parent;
  auto* button = new TCustBtn(&parent);
  button->Init(10, 10, 60, 30, QPixmap(), "A", 12, 0);
  button->SetPos(100, 50);
  button->SetSize(80, 40);
  // SetPos and SetSize move only the button. The label keeps the rectangle from Init until
  // SetTitle copies the button's current geometry.
  EXPECT_EQ(button->titleLabel()->geometry(), QRect(10, 10, 60, 30));
  button->SetTitle("B", 11, 0);
  EXPECT_EQ(button->titleLabel()->geometry(), QRect(100, 50, 80, 40));
  EXPECT_EQ(button->titleLabel()->font().pixelSize(), 16);
  // Clicks go to the label's handler.
  int clicked = -1;
  button->titleLabel()->SetTag(1);
  button->titleLabel()->onClick = [&](QObject* s) {
    clicked = static_cast<ui::TClickLabel*>(s)->Tag();
  };
  button->titleLabel()->Click();
  EXPECT_EQ(clicked, 1);
}

TEST(CustBtn, DeletingTheButtonTakesItsTitleAlong) {
  QWidget parent;
  auto* button = new TCustBtn(&parent);
  button->Init(0, 0, 10, 10, QPixmap(), "x", 10, 0);
  QPointer<ui::TClickLabel> label = button->titleLabel();
  delete button;
  // A QPointer turns null once its object is destroyed, so deleting the button also destroyed the
  // label while the parent still lives.
  EXPECT_TRUE(label.isNull());
}

TEST(MapBar, ProviderButtonsSetTheModeAndAnyValueReadsBack) {
  TMapBar bar(nullptr);
  EXPECT_EQ(bar.GetMapMode(), 0);
  EXPECT_EQ(bar.height(), 64);
  bar.GoogleButton()->click();
  EXPECT_EQ(bar.GetMapMode(), 1);
  bar.BaiduButton()->click();
  EXPECT_EQ(bar.GetMapMode(), 2);
  // Values outside 0..2, such as 7 and -3, read back as given rather than clamped.
  for (int mode : {0, 1, 2, 7, -3}) {
    bar.SetMapMode(mode);
    EXPECT_EQ(bar.GetMapMode(), mode);
  }
}

TEST(MapBar, ButtonsSitAtTheRightEnd) {
  TMapBar bar(nullptr);
  bar.resize(500, 64);
  bar.SetSpeedBtnPos();
  // At width 500 the buttons line up leftward from the right end, 6 pixels below the top: zoom
  // spans x 461..498, Baidu 404..461 and Google 346..403.
  EXPECT_EQ(bar.BaiduButton()->geometry(), QRect(404, 6, 58, 36));
  EXPECT_EQ(bar.GoogleButton()->geometry(), QRect(346, 6, 58, 36));
  EXPECT_EQ(bar.ZoomButton()->geometry(), QRect(461, 6, 38, 36));
  EXPECT_TRUE(bar.ZoomButton()->Flat());
  EXPECT_TRUE(bar.GoogleButton()->GlyphBelowCaption());
}

}  // namespace
