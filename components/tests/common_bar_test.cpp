/*
 * Checks TCommonBar, the button bar above a chart, with the screen size set to 1366 × 768 before
 * each test and every scripted dialog cleared after. Page builds the nested panels a chart page
 * has and hands them to the bar through SetPanel, then gives it eight button pictures, eight hints
 * and a tag. The tests check that sizes scale with the screen width, that save, zoom, pointer and
 * special buttons are laid out from the right edge with the view buttons to their left, and that
 * the title shortens to the room left over. Other tests check the picture and hint toggles, the
 * zoom that moves the chart into the whole window and back, and saving the chart as a BMP through
 * scripted file and message dialogs.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMessageBox>

#include "components/TCommonBar.h"
#include "platform/chart/tchart.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"
#include "platform/ui/speed_button.h"
#include "testing/qt_temp_folder.h"

namespace {

// A distinct 8 × 8 pixmap per n; Shows compares cache keys, so each call gives a picture that can
// be told apart from all others.
QPixmap Picture(int n) {
  QPixmap p(8, 8);
  p.fill(QColor(n * 20, 0, 0));
  return p;
}

std::array<QPixmap, 8> Pictures() {
  std::array<QPixmap, 8> p;
  for (int i = 0; i < 8; ++i) p[static_cast<size_t>(i)] = Picture(i + 1);
  return p;
}

bool Shows(const ui::TSpeedButton* b, const QPixmap& p) {
  // Cache keys match for copies of the same pixmap, not for separate pixmaps with equal pixels.
  return b->Glyph().cacheKey() == p.cacheKey();
}

// The panels a chart page gives its bar: the zoom panel holds the front panel, which holds the
// chart's outer panel, which holds the inside panel with the bar and the chart.
struct Page {
  // zoom is held by value; the other panels, the chart and the bar are its Qt children and are
  // deleted with it.
  ui::TPanel zoom;
  ui::TPanel* front;
  ui::TPanel* chartPanel;
  ui::TPanel* inside;
  chart::TChart* chart;
  TCommonBar* bar;

  explicit Page(int tag, QSize size = QSize(1000, 500)) {
    zoom.resize(size);
    front = new ui::TPanel(&zoom);
    ui::SetAlign(front, ui::Align::Client);
    chartPanel = new ui::TPanel(front);
    // Left alignment fills the height, so the inside panel becomes 600 × 500; the height of 10
    // given here is replaced.
    chartPanel->resize(600, 10);
    ui::SetAlign(chartPanel, ui::Align::Left);
    inside = new ui::TPanel(chartPanel);
    ui::SetAlign(inside, ui::Align::Client);
    chart = new chart::TChart(inside);
    bar = new TCommonBar(&zoom);
    // The bar gets the panels before the chart is aligned, and is a child of zoom although its
    // width follows chartPanel.
    bar->SetPanel(inside, &zoom, front, chartPanel, chart);
    ui::SetAlign(chart, ui::Align::Client);
    bar->SetBtnImage(Pictures());
    bar->SetBtnHint({"h1", "h2", "h3", "h4", "h5", "h6", "h7", "h8"});
    // The tag selects the layout variant: for example tag 3 stretches the zoomed chart across the
    // window while tag 0 keeps it square.
    bar->SetTag(tag);
  }
};

class CommonBar : public ::testing::Test {
 protected:
  // Bar sizes come from the screen width, so it is pinned before each test; TearDown clears it and
  // any unused dialog scripts.
  void SetUp() override { ui::SetScreenSizeOverride(QSize(1366, 768)); }
  void TearDown() override {
    ui::ClearScreenSizeOverride();
    ui::ClearScripts();
  }
};

TEST_F(CommonBar, SizesFollowTheScreenWidth) {
  struct Case {
    int screen;
    int barHeight, e, h, top, specialWidth, specialLeft, step;
  } cases[] = {
      {1920, 64, 38, 37, 6, 110, 373, 40},
      {1366, 64, 38, 37, 6, 110, 373, 40},
      {1024, 47, 28, 27, 4, 82, 430, 30},
      {800, 37, 22, 21, 3, 64, 466, 23},
  };
  // The values fit the base sizes 64, 38, 37, 6 and 110 times a scale of width / 1366 capped at 1,
  // then truncated; at 1024 the scale is 0.7496, so 110 gives 82 and 38 gives 28.
  for (const Case& c : cases) {
    ui::SetScreenSizeOverride(QSize(c.screen, 700));
    ui::TPanel holder;
    holder.resize(600, 300);
    auto* bar = new TCommonBar(&holder);
    ui::SetAlign(bar, ui::Align::Top);
    bar->SetChartForm();
    SCOPED_TRACE(c.screen);
    EXPECT_EQ(bar->height(), c.barHeight);
    EXPECT_EQ(bar->width(), 600);
    // Before SetSpeedBtnPos the buttons are e wide with 1 px gaps, counted from the right edge.
    EXPECT_EQ(bar->SaveButton()->geometry(), QRect(600 - c.e - 1, c.top, c.e, c.h));
    EXPECT_EQ(bar->ZoomButton()->x(), 600 - 2 * c.e - 2);
    EXPECT_EQ(bar->PointerButton()->x(), 600 - 3 * c.e - 3);
    EXPECT_EQ(bar->SpecialButton()->width(), c.specialWidth);
    // trunc(W - 3e - 3 - 110 s)
    EXPECT_EQ(bar->SpecialButton()->geometry(), QRect(c.specialLeft, c.top, c.specialWidth, c.h));
    // After SetSpeedBtnPos they sit one step apart from the right edge: 40 at full scale, 30 at
    // 1024, 23 at 800.
    bar->SetSpeedBtnPos();
    EXPECT_EQ(bar->SaveButton()->x(), 600 - c.step);
    EXPECT_EQ(bar->ZoomButton()->x(), 600 - 2 * c.step);
    EXPECT_EQ(bar->PointerButton()->x(), 600 - 3 * c.step);
  }
  ui::SetScreenSizeOverride(QSize(1024, 700));
  TCommonBar bar(nullptr);
  EXPECT_NEAR(bar.Scale(), 0.7496, 1e-4);
}

TEST_F(CommonBar, ViewButtonsEndLeftOfTheLeftmostVisibleToolButton) {
  Page page(0);
  TImageList g1 = {Picture(11), Picture(12), Picture(13), Picture(14)};
  // Each button is one pixel smaller than the size passed in; two buttons use four pictures, an
  // off and an on picture each.
  page.bar->SetShowBtnImage(g1, 75, 38, 2);  // buttons 74 x 37 at scale 1
  page.bar->SetShowMode(true, false, false, false);
  page.bar->SetSpeedBtnPos();
  const int saveLeft = page.bar->SaveButton()->x();
  // right() + 1 is the first x past the button, so a single pixel separates the view buttons from
  // the save button.
  EXPECT_EQ(page.bar->ViewButton(1)->geometry().right() + 1, saveLeft - 1);
  EXPECT_EQ(page.bar->ViewButton(0)->x(), saveLeft - 2 * 74 - 1);
  EXPECT_EQ(page.bar->ViewButton(0)->size(), QSize(74, 37));
  EXPECT_FALSE(page.bar->ViewButton(2)->isVisibleTo(page.bar));
  // Off pictures at first.
  EXPECT_TRUE(Shows(page.bar->ViewButton(0), g1[0]));
  EXPECT_TRUE(Shows(page.bar->ViewButton(1), g1[2]));

  // With every tool button shown, the view buttons end one pixel left of the special button
  // instead.
  page.bar->SetShowMode(true, true, true, true);
  page.bar->SetSpeedBtnPos();
  EXPECT_EQ(page.bar->ViewButton(1)->geometry().right() + 1, page.bar->SpecialButton()->x() - 1);
}

TEST_F(CommonBar, WithoutZoomAndPointerTheSpecialButtonMovesButTheViewButtonsStay) {
  Page page(3);
  page.bar->SetShowBtnImage({Picture(11), Picture(12)}, 75, 38, 1);
  page.bar->SetShowMode(true, false, false, true);
  page.bar->SetSpeedBtnPos();
  const int w = page.bar->width();
  EXPECT_EQ(page.bar->SpecialButton()->x(), w - 40 - 110);
  // The view buttons stay where they would be with zoom and pointer shown, although the special
  // button moves next to save.
  const int formerSpecial = w - 3 * 40 - 110;
  EXPECT_EQ(page.bar->ViewButton(0)->x(), formerSpecial - 74 - 1);
}

TEST_F(CommonBar, SecondGroupFillsTowardsTheToolButtonsFirstButtonRightmost) {
  Page page(2);
  page.bar->SetShowBtnImage({Picture(11), Picture(12), Picture(13), Picture(14)}, 75, 38, 2);
  // The second group's buttons are 40 px wide; its first button (index 2) stands rightmost, just
  // left of zoom, and the first group sits to the left of the second with no gap.
  page.bar->SetspShowBtnImage({Picture(21), Picture(22), Picture(23), Picture(24)}, 41, 38, 2);
  page.bar->SetShowMode(true, true, false, false);
  page.bar->SetSpeedBtnPos();
  const int L = page.bar->ZoomButton()->x();
  EXPECT_EQ(page.bar->ViewButton(2)->x(), L - 1 - 40);
  EXPECT_EQ(page.bar->ViewButton(3)->x(), L - 1 - 80);
  EXPECT_EQ(page.bar->ViewButton(0)->x(), L - 2 * 74 - 1 - 2 * 40);
  EXPECT_EQ(page.bar->ViewButton(1)->x(), L - 74 - 1 - 2 * 40);
}

// The bar's width follows its chart panel, also when the panel changes after the buttons were
// placed: the buttons follow every width the bar takes.
TEST_F(CommonBar, ButtonsFollowEveryWidthTheBarTakes) {
  Page page(0);
  page.bar->SetShowBtnImage({Picture(11), Picture(12), Picture(13), Picture(14)}, 75, 38, 2);
  page.bar->SetShowMode(true, true, true, false);
  page.bar->SetSpeedBtnPos();
  for (int width : {250, 700, 600}) {
    SCOPED_TRACE(width);
    ui::SetWidth(page.chartPanel, width);
    ASSERT_EQ(page.bar->width(), width);
    EXPECT_EQ(page.bar->SaveButton()->x(), width - 40);
    EXPECT_EQ(page.bar->PointerButton()->x(), width - 3 * 40);
    EXPECT_EQ(page.bar->ViewButton(0)->x(), width - 3 * 40 - 2 * 74 - 1);
  }
}

// The title keeps to the room left of the shown buttons at every width the bar takes; where
// that room is narrower than the title, the title is shortened rather than drawn under a button.
TEST_F(CommonBar, TheTitleKeepsLeftOfTheButtonsAtEveryWidth) {
  const QString whole = QStringLiteral("TM30-18");
  Page page(4);
  page.bar->SetShowBtnImage({Picture(11), Picture(12), Picture(13), Picture(14)}, 75, 38, 2);
  page.bar->SetShowMode(true, true, true, false);
  page.bar->SetTitle(whole);
  page.bar->SetSpeedBtnPos();
  const QLabel* title = page.bar->TitleLabel();
  const QFontMetrics metrics(title->font());
  // Wide, just too narrow, far too narrow, and wide again.
  for (int width : {600, 340, 310, 280, 600}) {
    SCOPED_TRACE(width);
    ui::SetWidth(page.chartPanel, width);
    ASSERT_EQ(page.bar->width(), width);
    const int leftmost = page.bar->ViewButton(0)->x();
    EXPECT_LE(title->geometry().right() + 1, leftmost);
    EXPECT_EQ(title->height(), page.bar->height());
    const int room = leftmost - title->x();
    EXPECT_LE(metrics.horizontalAdvance(title->text()), room);
    if (metrics.horizontalAdvance(whole) <= room) {
      EXPECT_EQ(title->text(), whole);
    } else {
      EXPECT_NE(title->text(), whole);
    }
  }
}

// Laid out again, for another scale or theme, each view button keeps the picture of its state:
// the chosen view stays marked.
TEST_F(CommonBar, ViewButtonsKeepTheirMarksWhenTheBarIsLaidOutAgain) {
  Page page(4);
  page.bar->SetShowBtnImage({Picture(11), Picture(12), Picture(13), Picture(14)}, 75, 38, 2);
  page.bar->SetShowBtnStatus(false, true, false, false);
  const TImageList again = {Picture(31), Picture(32), Picture(33), Picture(34)};
  // Laying the bar out again with new pictures must keep button 1 on its "on" picture (again[3]).
  page.bar->SetBtnImage(Pictures());
  page.bar->SetShowBtnImage(again, 75, 38, 2);
  EXPECT_TRUE(Shows(page.bar->ViewButton(0), again[0]));
  EXPECT_TRUE(Shows(page.bar->ViewButton(1), again[3]));
}

TEST_F(CommonBar, ViewButtonStatusPicksOnOrOffPictureWithinEachGroup) {
  Page page(2);
  TImageList g1 = {Picture(11), Picture(12), Picture(13), Picture(14)};
  TImageList g2 = {Picture(21), Picture(22), Picture(23), Picture(24)};
  page.bar->SetShowBtnImage(g1, 75, 38, 2);
  page.bar->SetspShowBtnImage(g2, 41, 38, 2);
  struct Case {
    bool f[4];
    // Button k uses picture 2k when off and 2k + 1 when on, counting within its own group, so
    // buttons 2 and 3 index g2 from 0 again.
    int expected[4];  // index into the group's list
  } cases[] = {
      {{true, false, false, true}, {1, 2, 0, 3}},
      {{false, true, true, false}, {0, 3, 1, 2}},
      {{false, false, false, false}, {0, 2, 0, 2}},
  };
  for (const Case& c : cases) {
    page.bar->SetShowBtnStatus(c.f[0], c.f[1], c.f[2], c.f[3]);
    for (int k = 0; k < 4; ++k) {
      const TImageList& list = k < 2 ? g1 : g2;
      EXPECT_TRUE(Shows(page.bar->ViewButton(k), list[static_cast<size_t>(c.expected[k])])) << k;
    }
  }
}

TEST_F(CommonBar, PointerAndSpecialTogglePicturesHintsAndStates) {
  Page page(3);
  TCommonBar* bar = page.bar;
  // The pointer starts off with picture 6 and hint h5; each click flips the state, the picture (6
  // or 5) and the hint (h5 or h6).
  EXPECT_TRUE(Shows(bar->PointerButton(), bar->ButtonPicture(6)));
  EXPECT_TRUE(Shows(bar->SpecialButton(), bar->ButtonPicture(7)));
  EXPECT_EQ(bar->PointerButton()->toolTip(), "h5");
  EXPECT_EQ(bar->GetSpecialMode(), 1);
  bar->PointerButton()->click();
  EXPECT_EQ(bar->PointerState(), 1);
  EXPECT_TRUE(Shows(bar->PointerButton(), bar->ButtonPicture(5)));
  EXPECT_EQ(bar->PointerButton()->toolTip(), "h6");
  bar->PointerButton()->click();
  EXPECT_EQ(bar->PointerState(), 0);
  EXPECT_TRUE(Shows(bar->PointerButton(), bar->ButtonPicture(6)));
  // The special mode starts at 1 and each click toggles it, with hint h7 in mode 0 and h8 in mode
  // 1.
  bar->SpecialButton()->click();
  EXPECT_EQ(bar->GetSpecialMode(), 0);
  EXPECT_TRUE(Shows(bar->SpecialButton(), bar->ButtonPicture(8)));
  EXPECT_EQ(bar->SpecialButton()->toolTip(), "h7");
  bar->SpecialButton()->click();
  EXPECT_EQ(bar->GetSpecialMode(), 1);
  EXPECT_EQ(bar->SpecialButton()->toolTip(), "h8");
  // The save button carries the page's tag.
  EXPECT_EQ(bar->SaveButton()->Tag(), 3);
}

TEST_F(CommonBar, ZoomMovesTheChartToTheWholeWindowAndBack) {
  // Runs both layout variants: tag 3 fills the width, tag 0 keeps a square.
  for (int tag : {0, 3}) {
    Page page(tag);
    TCommonBar* bar = page.bar;
    SCOPED_TRACE(tag);
    EXPECT_EQ(page.inside->size(), QSize(600, 500));
    bar->ZoomButton()->click();
    EXPECT_EQ(bar->ZoomState(), 1);
    EXPECT_EQ(page.inside->parentWidget(), &page.zoom);
    // Zooming moves the inside panel into the zoom panel at its full 1000 × 500 and hides the
    // front panel.
    EXPECT_EQ(page.inside->size(), QSize(1000, 500));
    EXPECT_FALSE(ui::IsShownFlag(page.front));
    EXPECT_EQ(page.inside->Color(), std::optional<std::uint32_t>(0u));
    EXPECT_TRUE(Shows(bar->ZoomButton(), bar->ButtonPicture(3)));
    EXPECT_EQ(bar->ZoomButton()->toolTip(), "h4");
    const QRect chart = page.chart->geometry();
    if (tag == 3) {
      EXPECT_EQ(chart, QRect(0, 64, 1000, 436));
    } else {
      // The square is 436, the 500 height less the 64 px bar, centred at 1000 / 2 - 218 = 282.
      EXPECT_EQ(chart, QRect(1000 / 2 - 436 / 2, 64, 436, 436));
    }
    EXPECT_EQ(bar->SaveButton()->x(), 1000 - 40);

    // The second click puts the inside panel back in its chart panel, shows the front panel and
    // restores the 600 px chart.
    bar->ZoomButton()->click();
    EXPECT_EQ(page.inside->parentWidget(), page.chartPanel);
    EXPECT_TRUE(ui::IsShownFlag(page.front));
    EXPECT_EQ(page.chart->geometry(), QRect(0, 64, 600, 436));
    EXPECT_EQ(page.inside->Color(), std::optional<std::uint32_t>(0u));
    EXPECT_TRUE(Shows(bar->ZoomButton(), bar->ButtonPicture(4)));
    EXPECT_EQ(bar->ZoomButton()->toolTip(), "h3");
  }
}

TEST_F(CommonBar, CancelledSaveWritesNothingAndLeavesThePointerOff) {
  Page page(3);
  test_support::TempFolder dir("common-bar");
  const QString before = QDir::currentPath();
  // The current folder is moved into the temporary one so a stray file would show up there; it is
  // set back at the end.
  ASSERT_TRUE(QDir::setCurrent(test_support::QtPath(dir)));
  ui::FileRequest seen;
  // The script stands in for the file dialog; an empty name means cancelled, and the request is
  // kept to check its suffix and filter.
  ui::PushFileScript([&](const ui::FileRequest& r) {
    seen = r;
    return QString();
  });
  page.bar->SaveButton()->click();
  EXPECT_EQ(seen.kind, ui::FileRequest::Save);
  EXPECT_EQ(seen.defaultSuffix, "bmp");
  EXPECT_EQ(seen.filter, "Bitmap Files (*.bmp)|*.bmp|");
  EXPECT_TRUE(QDir(test_support::QtPath(dir)).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(page.bar->PointerState(), 0);
  EXPECT_TRUE(Shows(page.bar->PointerButton(), page.bar->ButtonPicture(6)));
  EXPECT_TRUE(Shows(page.bar->SaveButton(), page.bar->ButtonPicture(2)));
  QDir::setCurrent(before);
}

TEST_F(CommonBar, SaveWritesTheChartToTheChosenFileOnly) {
  Page page(0);
  test_support::TempFolder dir("common-bar");
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(test_support::QtPath(dir)));
  // The pointer is switched on first to check it is restored after the save.
  page.bar->PointerButton()->click();  // pointer on
  const QString target = test_support::QtPath(dir, "chart.bmp");
  QFile old(target);
  // An existing file is written first, so the check below proves the save replaces it rather than
  // writing a second file.
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  ui::PushFileScript([&](const ui::FileRequest&) { return target; });
  page.bar->SaveButton()->click();
  QImage saved(target, "BMP");
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), page.chart->size());
  EXPECT_EQ(QDir(test_support::QtPath(dir)).entryList(QDir::Files), QStringList{"chart.bmp"});
  // The pointer state comes back; its button keeps the off picture.
  EXPECT_EQ(page.bar->PointerState(), 1);
  EXPECT_TRUE(Shows(page.bar->PointerButton(), page.bar->ButtonPicture(6)));
  QDir::setCurrent(before);
}

TEST_F(CommonBar, AFailedSaveIsReported) {
  Page page(0);
  test_support::TempFolder dir("common-bar");
  ui::PushFileScript(
      [&](const ui::FileRequest&) { return test_support::QtPath(dir, "missing/chart.bmp"); });
  QString text;
  // Accepting the message box lets the save return; the captured text must name the path.
  ui::PushModalScript([&](QDialog& d) {
    text = dynamic_cast<QMessageBox&>(d).text();
    d.accept();
  });
  page.bar->SaveButton()->click();
  EXPECT_TRUE(text.contains("missing/chart.bmp")) << text.toStdString();
  // No scripts left means both the file request and the message box were consumed.
  EXPECT_EQ(ui::PendingScripts(), 0);
}

}  // namespace
