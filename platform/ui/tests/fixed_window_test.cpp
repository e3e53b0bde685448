// A fixed-size window on a screen too small for it: the scroll area, the reach of every child,
// the keys, and the window left as designed where the screen holds it; a window that sets its
// own width for the room it has; either fitted again once the window manager has framed it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QExposeEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPushButton>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/ui/fixed_window.h"
#include "platform/ui/screen.h"

namespace ui {
namespace {

constexpr int kBar = 15;

TEST(ScrolledWindowSize, KeepsTheDesignWhereItFitsAndMakesRoomForTheBarsItNeeds) {
  struct Case {
    QSize design, room, expected;
  } cases[] = {
      {{1039, 405}, {1366, 768}, {1039, 405}},  // fits: as designed
      {{800, 600}, {800, 600}, {800, 600}},     // exactly
      {{1039, 405}, {800, 600}, {800, 420}},    // too wide: a bar below
      {{601, 700}, {800, 600}, {616, 600}},     // too high: a bar beside
      {{1039, 590}, {800, 600}, {800, 600}},    // the bar below pushes the height over
      {{790, 700}, {800, 600}, {800, 600}},     // the bar beside pushes the width over
      {{1200, 900}, {800, 600}, {800, 600}},    // both
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScrolledWindowSize(c.design, c.room, kBar), c.expected)
        << c.design.width() << "x" << c.design.height() << " in " << c.room.width() << "x"
        << c.room.height();
  }
}

// A dialog of the options dialog's size with a button at its far corner, an edit, a hidden
// child and a chooser of its own.
class FixedWindowOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_ = new QDialog;
    FixWindowSize(dialog_, kWidth, kHeight);
    edit_ = new QLineEdit(dialog_);
    edit_->setGeometry(16, 40, 200, 25);
    ok_ = new QPushButton(QStringLiteral("OK"), dialog_);
    ok_->setGeometry(920, 350, 72, 33);
    hidden_ = new QWidget(dialog_);
    hidden_->setGeometry(600, 100, 40, 40);
    hidden_->hide();
    chooser_ = new QDialog(dialog_);
  }
  void TearDown() override {
    delete dialog_;
    ClearScreenSizeOverride();
  }
  QScrollArea* Area() const {
    return dialog_->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
  }
  QRect OnWindow(const QWidget* w) const { return {w->mapTo(dialog_, QPoint(0, 0)), w->size()}; }

  static constexpr int kWidth = 1039;
  static constexpr int kHeight = 405;
  QDialog* dialog_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QPushButton* ok_ = nullptr;
  QWidget* hidden_ = nullptr;
  QDialog* chooser_ = nullptr;
};

TEST_F(FixedWindowOnScreen, StaysAsDesignedWhereTheScreenHoldsIt) {
  SetScreenSizeOverride(QSize(1366, 768));
  dialog_->show();
  QApplication::processEvents();
  EXPECT_EQ(dialog_->size(), QSize(kWidth, kHeight));
  EXPECT_EQ(Area(), nullptr);
  EXPECT_EQ(ok_->parentWidget(), dialog_);
  EXPECT_EQ(OnWindow(ok_), QRect(920, 350, 72, 33));
  EXPECT_EQ(dialog_->minimumSize(), dialog_->maximumSize());
}

TEST_F(FixedWindowOnScreen, ScrollsItsContentInAWindowThatFitsTheScreen) {
  SetScreenSizeOverride(QSize(800, 600));
  dialog_->show();
  QApplication::processEvents();
  QScrollArea* area = Area();
  ASSERT_NE(area, nullptr);
  EXPECT_LE(dialog_->width(), 800);
  EXPECT_LE(dialog_->height(), 600);
  EXPECT_EQ(dialog_->minimumSize(), dialog_->maximumSize());
  EXPECT_TRUE(QRect(0, 0, 800, 600).contains(dialog_->frameGeometry()))
      << dialog_->frameGeometry().x() << "," << dialog_->frameGeometry().y() << " "
      << dialog_->frameGeometry().width() << "x" << dialog_->frameGeometry().height();
  EXPECT_EQ(area->geometry(), dialog_->rect());
  EXPECT_EQ(area->widget()->size(), QSize(kWidth, kHeight));
  EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(area->verticalScrollBar()->isVisible());
  // The OK button starts past the window's edge and is brought onto it by scrolling.
  EXPECT_FALSE(area->viewport()->rect().contains(
      QRect(ok_->mapTo(area->viewport(), QPoint()), ok_->size())));
  area->ensureWidgetVisible(ok_, 0, 0);
  EXPECT_TRUE(area->viewport()->rect().contains(
      QRect(ok_->mapTo(area->viewport(), QPoint()), ok_->size())));
  EXPECT_TRUE(ok_->isVisible());
  EXPECT_EQ(ok_->geometry(), QRect(920, 350, 72, 33));
  // Hidden stays hidden; the chooser stays a window of the dialog.
  EXPECT_TRUE(hidden_->isHidden());
  EXPECT_EQ(chooser_->parentWidget(), dialog_);
  EXPECT_TRUE(chooser_->isWindow());
}

TEST_F(FixedWindowOnScreen, TheKeysStillReachTheDialog) {
  SetScreenSizeOverride(QSize(800, 600));
  dialog_->show();
  QApplication::processEvents();
  ASSERT_NE(Area(), nullptr);
  EXPECT_EQ(Area()->focusPolicy(), Qt::NoFocus);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(edit_, &escape);
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(dialog_->result(), QDialog::Rejected);
}

TEST_F(FixedWindowOnScreen, ReturnsToItsDesignSizeOnALargerScreen) {
  SetScreenSizeOverride(QSize(800, 600));
  dialog_->show();
  dialog_->hide();
  SetScreenSizeOverride(QSize(1366, 768));
  dialog_->show();
  QApplication::processEvents();
  EXPECT_EQ(dialog_->size(), QSize(kWidth, kHeight));
  ASSERT_NE(Area(), nullptr);
  EXPECT_FALSE(Area()->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(Area()->verticalScrollBar()->isVisible());
  EXPECT_EQ(OnWindow(ok_), QRect(920, 350, 72, 33));
}

// A dialog that sets its own width for the room it has, on a screen narrower than its design:
// it is told the room its frame leaves and is not scrolled, its frame stays on the area however
// the window manager moves it, and a window moved there only for want of room places itself
// again at its next showing, while one its owner placed keeps that place.
TEST(WidthOnFreeArea, TakesTheRoomBesideItsFrameAndKeepsTheFrameOnTheArea) {
  constexpr int kDesignWidth = 801;
  constexpr int kHeight = 312;
  SetScreenSizeOverride(QSize(800, 600));
  const QRect area(0, 0, 800, 600);
  QDialog dialog;
  FixWindowSize(&dialog, kDesignWidth, kHeight);
  std::vector<int> rooms;
  KeepWidthOnFreeArea(&dialog, [&](int room) {
    rooms.push_back(room);
    dialog.setFixedSize(std::min(kDesignWidth, room), kHeight);
  });
  dialog.show();
  QApplication::processEvents();
  const int frame = FrameExtent(dialog).width();
  ASSERT_GT(frame, 0);
  ASSERT_FALSE(rooms.empty());
  EXPECT_EQ(rooms.back(), area.width() - frame);
  EXPECT_EQ(dialog.width(), area.width() - frame);
  EXPECT_EQ(dialog.findChild<QScrollArea*>(), nullptr);
  EXPECT_TRUE(area.contains(dialog.frameGeometry())) << dialog.frameGeometry().x();
  // Put past the right edge, it comes back with its frame.
  dialog.move(300, 100);
  QApplication::processEvents();
  EXPECT_TRUE(area.contains(dialog.frameGeometry())) << dialog.frameGeometry().x();
  EXPECT_EQ(dialog.frameGeometry().right(), area.right());
  dialog.hide();
  EXPECT_TRUE(dialog.testAttribute(Qt::WA_Moved));  // its owner's code placed it
  dialog.setAttribute(Qt::WA_Moved, false);
  dialog.move(-50, 100);
  dialog.setAttribute(Qt::WA_Moved, false);  // as a dialog that places itself leaves it
  dialog.show();
  QApplication::processEvents();
  EXPECT_EQ(dialog.frameGeometry().left(), area.left());
  dialog.hide();
  EXPECT_FALSE(dialog.testAttribute(Qt::WA_Moved));
  ClearScreenSizeOverride();
}

// The window manager frames a window after it is shown, and its frame may take more room than
// was estimated as it was shown (a maximised owner has no side borders to estimate it from).
// The window manager maps the window's window, which exposes it.
void Expose(QWidget& window) {
  QExposeEvent exposed(QRegion(QRect(QPoint(0, 0), window.size())));
  QApplication::sendEvent(window.windowHandle(), &exposed);
}

// Whenever the window manager moves, resizes, activates or exposes it, the window is fitted again
// to the room it then has: here the room shrinks after the showing, and the window that fitted as
// designed is scrolled or narrowed, its frame moved onto the free area.
TEST(FixedWindowFraming, IsFittedAgainWhenTheWindowManagerMovesResizesActivatesOrExposesIt) {
  constexpr int kDesignWidth = 798;
  constexpr int kHeight = 300;
  const QRect small(0, 0, 800, 600);
  struct Case {
    const char* what;
    bool narrows;  // sets its own width rather than scrolling
    std::function<void(QDialog&)> framing;
  } const cases[] = {
      {"moved", false, [](QDialog& d) { d.move(d.pos() + QPoint(40, 0)); }},
      {"resized", false,
       [](QDialog& d) {
         QResizeEvent resized(d.size(), d.size());
         QApplication::sendEvent(&d, &resized);
       }},
      {"activated", false,
       [](QDialog& d) {
         QEvent activated(QEvent::WindowActivate);
         QApplication::sendEvent(&d, &activated);
       }},
      {"narrowing, moved", true, [](QDialog& d) { d.move(d.pos() + QPoint(40, 0)); }},
      {"narrowing, activated", true,
       [](QDialog& d) {
         QEvent activated(QEvent::WindowActivate);
         QApplication::sendEvent(&d, &activated);
       }},
      // Framed where it stands: only its window's exposure tells.
      {"exposed", false, [](QDialog& d) { Expose(d); }},
      {"narrowing, exposed", true, [](QDialog& d) { Expose(d); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetScreenSizeOverride(QSize(1366, 768));
    QDialog dialog;
    FixWindowSize(&dialog, kDesignWidth, kHeight);
    if (c.narrows) {
      KeepWidthOnFreeArea(
          &dialog, [&](int room) { dialog.setFixedSize(std::min(kDesignWidth, room), kHeight); });
    }
    dialog.show();
    QApplication::processEvents();
    ASSERT_EQ(dialog.size(), QSize(kDesignWidth, kHeight));
    ASSERT_EQ(dialog.findChild<QScrollArea*>(), nullptr);
    // The frame turns out wider than the room left for it.
    SetScreenSizeOverride(small.size());
    c.framing(dialog);
    QApplication::processEvents();
    EXPECT_TRUE(small.contains(dialog.frameGeometry()))
        << dialog.frameGeometry().x() << " + " << dialog.frameGeometry().width();
    EXPECT_EQ(dialog.width(), small.width() - FrameExtent(dialog).width());
    EXPECT_EQ(dialog.findChild<QScrollArea*>() != nullptr, !c.narrows);
    ClearScreenSizeOverride();
  }
}

}  // namespace
}  // namespace ui
