#include "platform/ui/string_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <vector>

#include "platform/ui/colour.h"

namespace {

// Ten columns of 50 pixels behind two fixed ones of 30, twenty rows of 20 under a header of 32.
struct Grid : ::testing::Test {
  void SetUp() override {
    grid.resize(400, 200);
    grid.show();
    grid.SetColCount(12);
    grid.SetRowCount(21);
    grid.SetFixedCols(2);
    grid.SetFixedRows(1);
    grid.SetDefaultColWidth(50);
    grid.SetDefaultRowHeight(20);
    grid.SetColWidth(0, 30);
    grid.SetColWidth(1, 30);
    grid.SetRowHeight(0, 32);
    grid.onSelectCell = [this](int col, int row, bool* canSelect) {
      selected.push_back({col, row});
      *canSelect = row != blockedRow;
    };
  }
  void Key(int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&grid, &event);
  }
  void Wheel(int delta) {
    QWheelEvent event(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid.viewport(), &event);
  }

  ui::TStringGrid grid;
  std::vector<std::pair<int, int>> selected;
  int blockedRow = -1;
};

TEST(GridCells, KeepsTextsAcrossResizesAndReadsEmptyOutside) {
  ui::GridCells cells;
  cells.Resize(3, 2);
  cells.SetCell(2, 1, "c");
  cells.SetCell(0, 0, "a");
  cells.SetCell(3, 0, "outside");
  cells.Resize(4, 3);
  EXPECT_EQ(cells.Cell(2, 1), "c");
  EXPECT_EQ(cells.Cell(0, 0), "a");
  EXPECT_EQ(cells.Cell(3, 0), "");
  EXPECT_EQ(cells.Cell(-1, 0), "");
  EXPECT_EQ(cells.Cell(0, 9), "");
  cells.ClearRows(1);
  EXPECT_EQ(cells.Cell(2, 1), "");
  EXPECT_EQ(cells.Cell(0, 0), "a");
}

TEST_F(Grid, MouseToCellAndCellRectFollowScrolling) {
  int col = 0;
  int row = 0;
  grid.MouseToCell(QPoint(10, 10), &col, &row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 0);
  grid.MouseToCell(QPoint(65, 40), &col, &row);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 1);
  grid.SetLeftCol(5);
  grid.SetTopRow(4);
  EXPECT_EQ(grid.LeftCol(), 5);
  grid.MouseToCell(QPoint(65, 40), &col, &row);
  EXPECT_EQ(col, 5);  // the fixed columns stay, the rest starts at LeftCol
  EXPECT_EQ(row, 4);
  grid.MouseToCell(QPoint(35, 10), &col, &row);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(grid.CellRect(6, 5), QRect(110, 52, 50, 20));
  EXPECT_TRUE(grid.CellRect(3, 5).isEmpty());  // scrolled out
  grid.MouseToCell(QPoint(390, 5000), &col, &row);
  EXPECT_EQ(col, -1);
  EXPECT_EQ(row, -1);
  grid.SetLeftCol(99);
  EXPECT_EQ(grid.LeftCol(), 11);
  grid.SetLeftCol(0);
  EXPECT_EQ(grid.LeftCol(), 2);
}

// Fixed columns as wide as the view or wider leave no room for the others: they then scroll
// with the rest, so the scroll bar moves the view, every column can be brought into view and a
// click on a scrollable cell makes it current. Once the view holds them again they stay put.
TEST_F(Grid, FixedColumnsThatFillTheViewScrollWithTheRest) {
  grid.SetColWidth(0, 250);
  grid.SetColWidth(1, 250);
  QCoreApplication::processEvents();
  ASSERT_LE(grid.viewport()->width(), 500);
  EXPECT_EQ(grid.FrozenCols(), 0);
  QScrollBar* bar = grid.horizontalScrollBar();
  // From the first column to the last, each comes into view as the bar moves.
  bar->setValue(0);
  EXPECT_EQ(grid.LeftCol(), 0);
  EXPECT_EQ(grid.CellRect(0, 1).x(), 0);
  bar->setValue(bar->maximum());
  EXPECT_GT(grid.LeftCol(), 2);
  EXPECT_EQ(grid.LeftCol(), bar->maximum());
  const QRect last = grid.CellRect(11, 5);
  ASSERT_FALSE(last.isEmpty());
  EXPECT_TRUE(grid.viewport()->rect().contains(last));
  EXPECT_TRUE(grid.CellRect(0, 5).isEmpty());  // scrolled out with the rest
  int col = -1;
  int row = -1;
  grid.MouseToCell(last.center(), &col, &row);
  EXPECT_EQ(col, 11);
  EXPECT_EQ(row, 5);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(last.center()),
                    QPointF(grid.viewport()->mapToGlobal(last.center())), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(grid.viewport(), &press);
  EXPECT_EQ(grid.Col(), 11);
  EXPECT_EQ(grid.Row(), 5);
  ASSERT_FALSE(selected.empty());
  EXPECT_EQ(selected.back(), std::make_pair(11, 5));
  // Narrow fixed columns again stay in place beside the scrolled ones.
  grid.SetColWidth(0, 30);
  grid.SetColWidth(1, 30);
  EXPECT_EQ(grid.FrozenCols(), 2);
  EXPECT_GE(grid.LeftCol(), 2);
  EXPECT_EQ(grid.CellRect(0, 5).x(), 0);
  bar->setValue(0);
  EXPECT_EQ(grid.LeftCol(), 2);
  EXPECT_EQ(grid.CellRect(2, 5).x(), 60);
}

// A grid not yet on screen judges its fixed columns by its own width: its viewport has not been
// laid out yet.
TEST(HiddenGrid, KeepsFixedColumnsThatFitItsWidthInPlace) {
  QWidget window;
  ui::TStringGrid grid(&window);
  grid.SetColCount(8);
  grid.SetRowCount(3);
  grid.SetFixedCols(2);
  grid.SetColWidth(0, 120);
  grid.SetColWidth(1, 120);
  grid.setGeometry(0, 0, 400, 200);
  ASSERT_FALSE(grid.isVisible());
  EXPECT_EQ(grid.FrozenCols(), 2);
  int col = -1;
  int row = -1;
  grid.MouseToCell(QPoint(10, 10), &col, &row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(grid.CellRect(2, 1).x(), 240);
  grid.resize(200, 200);
  EXPECT_EQ(grid.FrozenCols(), 0);
}

TEST_F(Grid, ArrowKeysMoveTheCurrentRowThroughTheSelectionCallback) {
  grid.SetCurrent(3, 1);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  EXPECT_EQ(grid.Row(), 3);
  Key(Qt::Key_Up);
  EXPECT_EQ(grid.Row(), 2);
  Key(Qt::Key_Up);
  Key(Qt::Key_Up);  // the header is fixed: row 1 is the first
  EXPECT_EQ(grid.Row(), 1);
  const std::vector<std::pair<int, int>> expected = {{3, 1}, {3, 2}, {3, 3}, {3, 2}, {3, 1}};
  EXPECT_EQ(selected, expected);
  // The callback can refuse.
  blockedRow = 2;
  Key(Qt::Key_Down);
  EXPECT_EQ(grid.Row(), 1);
  // Going down past the view scrolls it.
  blockedRow = -1;
  for (int i = 0; i < 19; ++i) Key(Qt::Key_Down);
  EXPECT_EQ(grid.Row(), 20);
  EXPECT_GT(grid.TopRow(), 1);
  EXPECT_EQ(grid.verticalScrollBar()->value(), grid.TopRow() - 1);
  EXPECT_LE(grid.CellRect(3, 20).bottom(), grid.viewport()->height());
}

// The wheel scrolls the view as the scroll bar does, by the platform's lines per notch, within
// the rows; the current row, the one the charts show, stays.
TEST_F(Grid, WheelScrollsTheViewAndLeavesTheCurrentRow) {
  grid.SetCurrent(3, 3);
  selected.clear();
  const int lines = QApplication::wheelScrollLines();
  const int last = grid.MaxTopRow();
  ASSERT_GT(last, 1 + 2 * lines);
  // The last first row shows the last row whole, and one row more would not fit.
  EXPECT_LE(grid.RowHeight(0) + 20 * (21 - last), grid.viewport()->height());
  EXPECT_GT(grid.RowHeight(0) + 20 * (22 - last), grid.viewport()->height());
  struct Step {
    int delta;
    int top;
  } steps[] = {
      {-120, 1 + lines},
      {120, 1},
      {120, 1},  // nothing above the first row
      {-120 * 2, 1 + 2 * lines},
      {-50, 1 + 2 * lines},
      {-50, 1 + 2 * lines},
      {-50, 1 + 3 * lines},  // a touchpad's small steps add up to a notch
      {30, 1 + 3 * lines},   // takes back the 30 left over: no move
      {120, 1 + 2 * lines},
      {-120 * 50, last},
      {-120, last},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.delta);
    Wheel(step.delta);
    EXPECT_EQ(grid.TopRow(), step.top);
    EXPECT_EQ(grid.verticalScrollBar()->value(), grid.TopRow() - 1);
  }
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_TRUE(selected.empty());
}

// Fewer rows never leave the view scrolled past them, and the scroll bar is there exactly when
// the rows do not fit.
TEST_F(Grid, FewerRowsBringTheViewBackAndTheBarShowsOnlyWhenRowsDoNotFit) {
  QCoreApplication::processEvents();  // the scroll bars take their room
  const int shown = (grid.viewport()->height() - grid.RowHeight(0)) / 20;
  ASSERT_GT(shown, 2);
  grid.SetTopRow(grid.MaxTopRow());
  ASSERT_EQ(grid.TopRow(), 21 - shown);
  EXPECT_TRUE(grid.verticalScrollBar()->isVisible());
  struct Case {
    int dataRows, top;
    bool bar;
  } cases[] = {
      {shown + 2, 3, true},
      {shown + 1, 2, true},
      {shown, 1, false},
      {2, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataRows);
    grid.SetRowCount(21);
    grid.SetTopRow(grid.MaxTopRow());
    grid.SetRowCount(1 + c.dataRows);
    EXPECT_EQ(grid.TopRow(), c.top);
    EXPECT_EQ(grid.verticalScrollBar()->value(), c.top - 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.verticalScrollBar()->isVisible(), c.bar);
    // The last row stands whole on view.
    const QRect lastRow = grid.CellRect(3, c.dataRows);
    EXPECT_FALSE(lastRow.isEmpty());
    EXPECT_LE(lastRow.bottom(), grid.viewport()->height());
  }
}

TEST_F(Grid, InPlaceEditingStoresOnCommitAndDropsOnEscape) {
  grid.SetCell(3, 2, "old");
  grid.EditCell(3, 2);  // not editable yet
  EXPECT_FALSE(grid.IsEditing());
  grid.SetEditable(true);
  grid.EditCell(0, 2);  // fixed cells are not edited
  EXPECT_FALSE(grid.IsEditing());
  grid.EditCell(3, 2);
  ASSERT_TRUE(grid.IsEditing());
  auto* editor = grid.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "old");
  editor->setText("6500");
  grid.CommitEdit();
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_EQ(grid.Cell(3, 2), "6500");
  grid.EditCell(3, 2);
  grid.viewport()->findChildren<QLineEdit*>().back()->setText("typo");
  Key(Qt::Key_Escape);
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_EQ(grid.Cell(3, 2), "6500");
}

TEST_F(Grid, DrawCallbackGetsTheGridColourOrTheHighlight) {
  grid.SetColor(0x102030);
  grid.SetHighlightColor(0x405060);
  grid.onDrawCell = [](QPainter& painter, int, int, const QRect& rect,
                       const ui::TStringGrid::CellState&) {
    painter.fillRect(rect, painter.brush());
  };
  grid.SetCurrent(3, 2);
  QImage image(400, 200, QImage::Format_RGB32);
  QPainter painter(&image);
  grid.PaintCells(painter, image.rect());
  painter.end();
  const QRect current = grid.CellRect(3, 2);
  EXPECT_EQ(ui::FromQColor(image.pixelColor(current.center())), 0x405060u);
  EXPECT_EQ(ui::FromQColor(image.pixelColor(grid.CellRect(4, 2).center())), 0x102030u);
}

}  // namespace
