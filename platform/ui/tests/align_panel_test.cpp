/*
 * Tests of the aligned panel: TPanel places children given an edge or the client area through
 * SetAlign in a fixed edge order, bounds them by their size limits, skips hidden ones, places them
 * again on re-parenting and resizing, and lets a TSplitter drag resize its control. Each test
 * builds a panel, adds plain widgets through Child and checks geometry straight after each change,
 * with no event processing in between, so layout has to happen during the call that changes it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include "platform/ui/align_panel.h"

namespace ui {
namespace {

// The geometry is set before the alignment, so the size given here is the one kept across the free
// axis: a Left child keeps its width, a Top child its height.
QWidget* Child(TPanel* parent, QRect geometry, Align align) {
  auto* w = new QWidget(parent);
  w->setGeometry(geometry);
  w->show();
  SetAlign(w, align);
  return w;
}

TEST(AlignPanel, EdgesAreTakenInTheOrderTopBottomLeftRightClient) {
  TPanel panel;
  panel.resize(400, 300);
  panel.show();
  QWidget* client = Child(&panel, {0, 0, 10, 10}, Align::Client);
  QWidget* right = Child(&panel, {0, 0, 50, 10}, Align::Right);
  QWidget* left = Child(&panel, {0, 0, 60, 10}, Align::Left);
  QWidget* bottom = Child(&panel, {0, 0, 10, 40}, Align::Bottom);
  QWidget* top = Child(&panel, {0, 0, 10, 30}, Align::Top);
  // Top and bottom take the whole 400 width first, leaving 300-30-40=230 rows for left, right and
  // client; the client gets the 400-60-50=290 columns between left and right.
  EXPECT_EQ(top->geometry(), QRect(0, 0, 400, 30));
  EXPECT_EQ(bottom->geometry(), QRect(0, 260, 400, 40));
  EXPECT_EQ(left->geometry(), QRect(0, 30, 60, 230));
  EXPECT_EQ(right->geometry(), QRect(350, 30, 50, 230));
  EXPECT_EQ(client->geometry(), QRect(60, 30, 290, 230));
  // Widening by 100 grows only the client, 290+100=390, and shifts the right child from 350 to
  // 450.
  panel.resize(500, 300);
  EXPECT_EQ(client->geometry(), QRect(60, 30, 390, 230));
  EXPECT_EQ(right->x(), 450);
}

TEST(AlignPanel, SameAlignmentKeepsThePositionOrder) {
  TPanel panel;
  panel.resize(600, 100);
  panel.show();
  QWidget* a = Child(&panel, {0, 0, 100, 10}, Align::Left);
  QWidget* b = Child(&panel, {0, 0, 70, 10}, Align::Left);
  // b came second and sits right of a; moving a past the panel's width makes it the last.
  EXPECT_EQ(a->x(), 0);
  EXPECT_EQ(b->x(), 100);
  // At x 600, a now comes after b in position order, so b takes x 0 and a follows at b's width of
  // 70.
  a->move(600, 0);
  EXPECT_EQ(b->x(), 0);
  EXPECT_EQ(a->x(), 70);
  // Among right-aligned children, the one further right is the outermost.
  QWidget* r1 = Child(&panel, {0, 0, 40, 10}, Align::Right);
  QWidget* r2 = Child(&panel, {0, 0, 30, 10}, Align::Right);
  // At x 600 r2 ranks outermost, so it ends on the panel's last column 599 and r1 is packed inside
  // it, ending 30 columns earlier.
  r2->move(600, 0);
  EXPECT_EQ(r2->geometry().right(), 599);
  EXPECT_EQ(r1->geometry().right(), 599 - 30);
}

TEST(AlignPanel, SizeConstraintsBoundTheAlignedSize) {
  TPanel panel;
  panel.resize(300, 100);
  panel.show();
  QWidget* left = Child(&panel, {0, 0, 200, 10}, Align::Left);
  QWidget* client = Child(&panel, {0, 0, 10, 10}, Align::Client);
  // The cap applies at once: the 200 width becomes 120 and the client fills the 300-120=180 left
  // over.
  left->setMaximumWidth(120);
  EXPECT_EQ(left->width(), 120);
  EXPECT_EQ(client->geometry(), QRect(120, 0, 180, 100));
  // A minimum of 250 is more than the 180 the edges leave; after Realign the minimum wins.
  client->setMinimumWidth(250);
  panel.Realign();
  EXPECT_EQ(client->width(), 250);
}

TEST(AlignPanel, HiddenChildrenTakeNoSpaceAndShowingOneReplacesTheOthers) {
  TPanel panel;
  panel.resize(300, 100);
  panel.show();
  QWidget* left = Child(&panel, {0, 0, 80, 10}, Align::Left);
  QWidget* client = Child(&panel, {0, 0, 10, 10}, Align::Client);
  // Hiding left hands its 80 columns to the client, and showing it again takes them back from the
  // client's left side.
  left->hide();
  EXPECT_EQ(client->geometry(), QRect(0, 0, 300, 100));
  left->show();
  EXPECT_EQ(client->geometry(), QRect(80, 0, 220, 100));
}

TEST(AlignPanel, MovingIntoAnotherPanelKeepsShownStateAndAlignsThere) {
  // Nothing here is shown: re-parenting alone places the panels.
  TPanel a, b;
  a.resize(200, 200);
  b.resize(500, 100);
  auto* inner = new TPanel(&a);
  SetAlign(inner, Align::Client);
  auto* grandChild = new QWidget(inner);
  SetAlign(grandChild, Align::Client);
  auto* hidden = new QWidget(&a);
  hidden->hide();
  // MoveInto re-parents with a new alignment but keeps each widget's own shown flag: inner was
  // never hidden, hidden was.
  MoveInto(inner, &b, Align::Client);
  MoveInto(hidden, &b, Align::Top);
  EXPECT_EQ(inner->parentWidget(), &b);
  EXPECT_TRUE(IsShownFlag(inner));
  EXPECT_FALSE(IsShownFlag(hidden));
  EXPECT_EQ(inner->geometry(), QRect(0, 0, 500, 100));
  // Nested panels follow at once although nothing is on screen.
  EXPECT_EQ(grandChild->geometry(), QRect(0, 0, 500, 100));
  // Changing b's height places inner again, and inner in turn places grandChild, so the change
  // reaches two levels down.
  SetHeight(&b, 60);
  EXPECT_EQ(grandChild->geometry(), QRect(0, 0, 500, 60));
}

TEST(AlignPanel, ResizeHandlerRunsOnceForEachNewSize) {
  TPanel outer;
  outer.resize(300, 300);
  auto* bottom = new TPanel(&outer);
  bottom->resize(10, 100);
  int calls = 0;
  bottom->onResize = [&] { ++calls; };
  // Bottom alignment makes the 10-wide child 300 wide, a new size, so onResize runs once.
  SetAlign(bottom, Align::Bottom);
  EXPECT_EQ(calls, 1);
  SetWidth(&outer, 400);
  EXPECT_EQ(calls, 2);
  // A Realign that changes no size must not call onResize again.
  outer.Realign();
  EXPECT_EQ(calls, 2);
  // Appearing on screen reports the size once more, and only the first time.
  outer.show();
  EXPECT_EQ(calls, 3);
  outer.hide();
  outer.show();
  EXPECT_EQ(calls, 3);
}

TEST(AlignPanel, SplitterDragResizesItsControl) {
  TPanel panel;
  panel.resize(300, 300);
  panel.show();
  auto* bottom = new QWidget(&panel);
  bottom->resize(10, 100);
  bottom->show();
  SetAlign(bottom, Align::Bottom);
  auto* splitter = new TSplitter(&panel);
  splitter->show();
  SetAlign(splitter, Align::Bottom);
  // At y 0 the splitter ranks above bottom, so bottom keeps the panel's lower edge from 200 and
  // the 3-high splitter sits directly above it at 197.
  splitter->move(0, 0);
  splitter->SetControl(bottom);
  EXPECT_EQ(splitter->geometry(), QRect(0, 197, 300, 3));
  // Each event is made just before it is sent: mouse events share their point storage.
  {
    // Pressing at global y 200 and moving to 180 drags 20 pixels upward: bottom grows from 100 to
    // 120, starts at 300-120=180, and the splitter follows at 177.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 200), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(splitter, &press);
  }
  {
    QMouseEvent move(QEvent::MouseMove, QPointF(1, -19), QPointF(1, 180), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(splitter, &move);
  }
  EXPECT_EQ(bottom->height(), 120);
  EXPECT_EQ(bottom->y(), 180);
  EXPECT_EQ(splitter->y(), 177);
}

}  // namespace
}  // namespace ui
