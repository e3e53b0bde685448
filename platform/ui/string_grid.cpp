/*
 * Keeps a grid of strings in one row-major vector (GridCells) and shows it in a scroll area whose
 * first rows and columns can be fixed as headings. TStringGrid holds the scroll position as
 * topRow_ and leftCol_ and mirrors it into the scroll bars, whose values count only scrollable
 * rows and columns. UpdateScrollBars writes the bars and scrollContentsBy reads them back, and
 * syncingBars_ keeps the two from feeding each other. Painting, hit testing and cell rectangles
 * all walk rows and columns in screen order: the fixed ones first, then those from the scroll
 * position on. A single QLineEdit edits one cell in place, and CommitEdit writes it back before
 * the grid's size, scroll position or current cell changes.
 */
#include "platform/ui/string_grid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "platform/ui/colour.h"

namespace ui {

namespace {
// Cell returns this by reference for any position outside the grid, so it has to outlive every
// caller.
const QString kEmpty;
// One wheel notch, as Qt reports it.
constexpr int kWheelNotch = 120;
}  // namespace

// Builds a new vector and moves over the block that old and new sizes share; cells outside it are
// dropped and new ones start empty. For example, going from 3x2 to 2x3, old cell (c, r) at r*3+c
// moves to r*2+c for c<2, r<2, and row 2 starts empty.
void GridCells::Resize(int cols, int rows) {
  cols = std::max(cols, 0);
  rows = std::max(rows, 0);
  if (cols == cols_ && rows == rows_) return;
  std::vector<QString> resized(static_cast<size_t>(cols) * static_cast<size_t>(rows));
  for (int r = 0; r < std::min(rows, rows_); ++r) {
    for (int c = 0; c < std::min(cols, cols_); ++c) {
      resized[static_cast<size_t>(r) * cols + c] =
          std::move(cells_[static_cast<size_t>(r) * cols_ + c]);
    }
  }
  cells_ = std::move(resized);
  cols_ = cols;
  rows_ = rows;
}

const QString& GridCells::Cell(int col, int row) const {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return kEmpty;
  return cells_[static_cast<size_t>(row) * cols_ + col];
}

void GridCells::SetCell(int col, int row, const QString& text) {
  if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
  cells_[static_cast<size_t>(row) * cols_ + col] = text;
}

// Empties every cell from row first to the end while keeping the grid's size; a negative first
// clears everything.
void GridCells::ClearRows(int first) {
  for (size_t i = static_cast<size_t>(std::max(first, 0)) * cols_; i < cells_.size(); ++i) {
    cells_[i].clear();
  }
}

TStringGrid::TStringGrid(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  // Tracking makes mouseMoveEvent, and so onMouseMove, fire even with no button held.
  viewport()->setMouseTracking(true);
  // PaintCells fills every exposed pixel itself, so Qt need not clear the viewport first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // colWidths_ and rowHeights_ are kept as long as the column and row counts of cells_, which lets
  // the painting and hit-testing loops index them directly.
  cells_.Resize(5, 5);
  colWidths_.assign(5, defaultColWidth_);
  rowHeights_.assign(5, defaultRowHeight_);
}

void TStringGrid::SetColCount(int n) {
  n = std::max(n, 1);
  // The open edit is committed before Resize can drop its cell.
  CommitEdit();
  cells_.Resize(n, RowCount());
  colWidths_.resize(static_cast<size_t>(n), defaultColWidth_);
  // Keeping the fixed count below n leaves at least one scrollable column.
  if (fixedCols_ >= n) fixedCols_ = n - 1;
  leftCol_ = std::clamp(leftCol_, FrozenCols(), n - 1);
  col_ = std::clamp(col_, fixedCols_, n - 1);
  UpdateScrollBars();
  viewport()->update();
}

void TStringGrid::SetRowCount(int n) {
  n = std::max(n, 1);
  CommitEdit();
  cells_.Resize(ColCount(), n);
  rowHeights_.resize(static_cast<size_t>(n), defaultRowHeight_);
  if (fixedRows_ >= n) fixedRows_ = n - 1;
  // Fewer rows must not leave the view scrolled past them, showing only the last ones.
  topRow_ = std::clamp(topRow_, fixedRows_, MaxTopRow());
  row_ = std::clamp(row_, fixedRows_, n - 1);
  UpdateScrollBars();
  viewport()->update();
}

void TStringGrid::SetFixedCols(int n) {
  // Fixed cells cannot be current, so the scroll position and the current cell are moved past the
  // new fixed columns.
  fixedCols_ = std::clamp(n, 0, ColCount() - 1);
  leftCol_ = std::max(leftCol_, fixedCols_);
  col_ = std::max(col_, fixedCols_);
  UpdateScrollBars();
  viewport()->update();
}

void TStringGrid::SetFixedRows(int n) {
  fixedRows_ = std::clamp(n, 0, RowCount() - 1);
  topRow_ = std::max(topRow_, fixedRows_);
  row_ = std::max(row_, fixedRows_);
  UpdateScrollBars();
  viewport()->update();
}

int TStringGrid::ColWidth(int col) const {
  // Out-of-range columns report zero width.
  return col >= 0 && col < ColCount() ? colWidths_[static_cast<size_t>(col)] : 0;
}

void TStringGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= ColCount()) return;
  colWidths_[static_cast<size_t>(col)] = std::max(width, 0);
  UpdateScrollBars();
  viewport()->update();
}

int TStringGrid::RowHeight(int row) const {
  return row >= 0 && row < RowCount() ? rowHeights_[static_cast<size_t>(row)] : 0;
}

void TStringGrid::SetRowHeight(int row, int height) {
  if (row < 0 || row >= RowCount()) return;
  rowHeights_[static_cast<size_t>(row)] = std::max(height, 0);
  UpdateScrollBars();
  viewport()->update();
}

// Resets every column, including ones that were given their own width.
void TStringGrid::SetDefaultColWidth(int width) {
  defaultColWidth_ = std::max(width, 0);
  std::fill(colWidths_.begin(), colWidths_.end(), defaultColWidth_);
  UpdateScrollBars();
  viewport()->update();
}

void TStringGrid::SetDefaultRowHeight(int height) {
  defaultRowHeight_ = std::max(height, 0);
  std::fill(rowHeights_.begin(), rowHeights_.end(), defaultRowHeight_);
  UpdateScrollBars();
  viewport()->update();
}

int TStringGrid::TotalWidth() const {
  int sum = 0;
  for (int w : colWidths_) sum += w;
  return sum;
}

int TStringGrid::FixedWidth() const {
  int sum = 0;
  for (int c = 0; c < fixedCols_; ++c) sum += colWidths_[static_cast<size_t>(c)];
  return sum;
}

// After the view widens, leftCol_ may still point into the fixed columns; reading it through here
// starts the scrolled part after the frozen ones.
int TStringGrid::LeftCol() const { return std::max(leftCol_, FrozenCols()); }

int TStringGrid::FrozenCols() const {
  // A grid not on screen has had its viewport laid out for an older size, or never: the room
  // inside its own frame stands in for it.
  const int view = isVisible() ? viewport()->width() : maximumViewportSize().width();
  // Fixed columns freeze only while they leave some room for scrolled ones. With fixed widths
  // 64+64 in a 100-pixel view this gives 0, so the fixed columns scroll away like the rest.
  return FixedWidth() < view ? fixedCols_ : 0;
}

int TStringGrid::FixedHeight() const {
  int sum = 0;
  for (int r = 0; r < fixedRows_; ++r) sum += rowHeights_[static_cast<size_t>(r)];
  return sum;
}

void TStringGrid::SetLeftCol(int col) {
  col = std::clamp(col, FrozenCols(), ColCount() - 1);
  // An unchanged position returns early, so a running edit is not committed for nothing.
  if (col == leftCol_) return;
  CommitEdit();
  leftCol_ = col;
  UpdateScrollBars();
  viewport()->update();
}

void TStringGrid::SetTopRow(int row) {
  row = std::clamp(row, fixedRows_, RowCount() - 1);
  if (row == topRow_) return;
  CommitEdit();
  topRow_ = row;
  UpdateScrollBars();
  viewport()->update();
}

void TStringGrid::SetCurrent(int col, int row) {
  // Fixed and out-of-range cells are refused silently, and onSelectCell can veto the move by
  // clearing its flag. Moving the current cell does not scroll the view.
  if (col < fixedCols_ || row < fixedRows_ || col >= ColCount() || row >= RowCount()) return;
  bool canSelect = true;
  if (onSelectCell) onSelectCell(col, row, &canSelect);
  if (!canSelect) return;
  if (col != col_ || row != row_) CommitEdit();
  col_ = col;
  row_ = row;
  viewport()->update();
}

void TStringGrid::ScrollToRow(int row) {
  row = std::clamp(row, fixedRows_, RowCount() - 1);
  if (row < topRow_) {
    SetTopRow(row);
    return;
  }
  // Lower the top row until the row's bottom edge is inside the viewport.
  const int room = viewport()->height() - FixedHeight();
  int top = topRow_;
  auto bottomOf = [&](int first) {
    int y = 0;
    for (int r = first; r <= row; ++r) y += rowHeights_[static_cast<size_t>(r)];
    return y;
  };
  while (top < row && bottomOf(top) > room) ++top;
  SetTopRow(top);
}

void TStringGrid::MouseToCell(QPoint at, int* col, int* row) const {
  *col = -1;
  *row = -1;
  const int frozen = FrozenCols();
  const int left = LeftCol();
  int x = 0;
  for (int c = 0; c < ColCount(); ++c) {
    // Jumps from the frozen columns straight to LeftCol, so columns scrolled off take no width.
    // The same jump applies to rows at fixedRows_.
    if (c == frozen) c = left;
    const int w = colWidths_[static_cast<size_t>(c)];
    if (at.x() >= x && at.x() < x + w) {
      *col = c;
      break;
    }
    x += w;
  }
  int y = 0;
  for (int r = 0; r < RowCount(); ++r) {
    if (r == fixedRows_) r = topRow_;
    const int h = rowHeights_[static_cast<size_t>(r)];
    if (at.y() >= y && at.y() < y + h) {
      *row = r;
      break;
    }
    y += h;
  }
  // Both are reset together, so callers need only test col.
  if (*col < 0 || *row < 0) *col = *row = -1;
}

QRect TStringGrid::CellRect(int col, int row) const {
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return QRect();
  const int frozen = FrozenCols();
  const int left = LeftCol();
  // Columns scrolled off to the left and rows above topRow_ have no rectangle. Cells past the
  // right or bottom edge still get one, lying outside the viewport.
  if ((col >= frozen && col < left) || (row >= fixedRows_ && row < topRow_)) return QRect();
  int x = 0;
  for (int c = 0; c < col; ++c) {
    if (c == frozen) c = left;
    // The jump can land on col itself, which then starts at the current x.
    if (c == col) break;
    x += colWidths_[static_cast<size_t>(c)];
  }
  int y = 0;
  for (int r = 0; r < row; ++r) {
    if (r == fixedRows_) r = topRow_;
    if (r == row) break;
    y += rowHeights_[static_cast<size_t>(r)];
  }
  return QRect(x, y, colWidths_[static_cast<size_t>(col)], rowHeights_[static_cast<size_t>(row)]);
}

void TStringGrid::SetColor(std::uint32_t colour) {
  color_ = colour;
  viewport()->update();
}

void TStringGrid::DrawDefault(QPainter& painter, int col, int row, const QRect& rect) {
  // Fills with the brush PaintCells chose (the highlight for the current cell) and draws one
  // left-aligned line inset by two pixels.
  painter.fillRect(rect, painter.brush());
  painter.drawText(rect.adjusted(2, 0, -2, 0),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, Cell(col, row));
}

void TStringGrid::PaintCells(QPainter& painter, QRect area) {
  painter.fillRect(area, ToQColor(color_));
  const QColor gridColour = ToQColor(color_);
  const QColor highlight = ToQColor(highlight_);
  const int frozen = FrozenCols();
  const int left = LeftCol();
  // Rows and columns are walked in screen order: the fixed rows and the frozen columns, then
  // from TopRow/LeftCol on, stopping at the first one past the area.
  int y = 0;
  for (int r = 0; r < RowCount() && y < area.bottom() + 1; ++r) {
    if (r == fixedRows_) r = topRow_;
    const int h = rowHeights_[static_cast<size_t>(r)];
    if (y + h > area.top()) {
      int x = 0;
      for (int c = 0; c < ColCount() && x < area.right() + 1; ++c) {
        if (c == frozen) c = left;
        const int w = colWidths_[static_cast<size_t>(c)];
        // A cell only partly inside the area is painted whole, clipped to its own rectangle;
        // zero-sized cells are skipped.
        if (x + w > area.left() && w > 0 && h > 0) {
          const QRect rect(x, y, w, h);
          CellState state;
          state.fixed = c < fixedCols_ || r < fixedRows_;
          // A fixed cell is never highlighted.
          state.current = c == col_ && r == row_ && !state.fixed;
          // save/restore keeps an onDrawCell handler's pen, brush or clip from carrying over to
          // the next cell.
          painter.save();
          painter.setClipRect(rect);
          painter.setPen(palette().color(QPalette::WindowText));
          painter.setBrush(state.current ? highlight : gridColour);
          if (onDrawCell) {
            onDrawCell(painter, c, r, rect, state);
          } else {
            DrawDefault(painter, c, r, rect);
          }
          painter.restore();
        }
        x += w;
      }
    }
    y += h;
  }
}

void TStringGrid::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setFont(font());
  PaintCells(painter, event->rect());
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  int col = -1;
  int row = -1;
  MouseToCell(at, &col, &row);
  // Only the left button moves the current cell. onMouseDown sees every press, on a cell or not,
  // after any selection change.
  if (event->button() == Qt::LeftButton && col >= 0) SetCurrent(col, row);
  if (onMouseDown) onMouseDown(event->button(), at);
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
  if (onMouseMove) onMouseMove(event->position().toPoint());
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  int col = -1;
  int row = -1;
  MouseToCell(event->position().toPoint(), &col, &row);
  // A double click on a fixed cell or outside every cell (-1) does nothing.
  if (editable_ && col >= fixedCols_ && row >= fixedRows_) EditCell(col, row);
}

void TStringGrid::EditCell(int col, int row) {
  if (!editable_ || col < fixedCols_ || row < fixedRows_ || col >= ColCount() ||
      row >= RowCount()) {
    return;
  }
  CommitEdit();
  SetCurrent(col, row);
  const QRect rect = CellRect(col, row);
  // A cell scrolled out of view has an empty rectangle and gets no editor.
  if (rect.isEmpty()) return;
  editCol_ = col;
  editRow_ = row;
  editor_ = new QLineEdit(viewport());
  editor_->setFrame(false);
  editor_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  editor_->setGeometry(rect.adjusted(1, 1, -1, -1));
  editor_->setText(Cell(col, row));
  editor_->selectAll();
  editor_->show();
  editor_->setFocus();
  // editingFinished fires on Return or when the editor loses focus, and either one writes the text
  // back.
  connect(editor_, &QLineEdit::editingFinished, this, [this] { CommitEdit(); });
}

// editor_ is cleared before anything else, so the editingFinished that hiding triggers finds
// nothing to commit. The editor is deleted later because this may run inside its own signal.
void TStringGrid::CommitEdit() {
  if (editor_ == nullptr) return;
  QLineEdit* editor = editor_;
  editor_ = nullptr;  // editingFinished fires again while the editor goes away
  SetCell(editCol_, editRow_, editor->text());
  editor->hide();
  editor->deleteLater();
  setFocus();
  viewport()->update();
}

void TStringGrid::StepRow(int delta) {
  // SetCurrent may be vetoed, so the view scrolls to row_ wherever it ended up.
  const int row = std::clamp(row_ + delta, fixedRows_, RowCount() - 1);
  if (row == row_) return;
  SetCurrent(col_, row);
  ScrollToRow(row_);
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
  // Escape drops the editor without writing its text back.
  if (editor_ != nullptr && event->key() == Qt::Key_Escape) {
    QLineEdit* editor = editor_;
    editor_ = nullptr;
    editor->hide();
    editor->deleteLater();
    setFocus();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Up:
      StepRow(-1);
      return;
    case Qt::Key_Down:
      StepRow(1);
      return;
    case Qt::Key_Left:
      if (col_ > fixedCols_) SetCurrent(col_ - 1, row_);
      // Scrolls back when the new current column lies left of the first column shown.
      if (col_ < LeftCol()) SetLeftCol(col_);
      return;
    case Qt::Key_Right:
      if (col_ + 1 < ColCount()) SetCurrent(col_ + 1, row_);
      // Scrolls one column at a time until the current cell's right edge fits in the viewport,
      // stopping once it is itself the first column shown.
      while (col_ > LeftCol() && CellRect(col_, row_).right() >= viewport()->width()) {
        SetLeftCol(LeftCol() + 1);
      }
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
      if (editable_) EditCell(col_, row_);
      return;
    default:
      break;
  }
  // A printable key opens an edit and replaces the cell's text with that character.
  if (editable_ && !event->text().isEmpty() && event->text()[0].isPrint()) {
    EditCell(col_, row_);
    if (editor_ != nullptr) editor_->setText(event->text());
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void TStringGrid::wheelEvent(QWheelEvent* event) {
  // The wheel scrolls the view, as the scroll bar does; the current row stays where it is.
  wheelRemainder_ += event->angleDelta().y();
  // Small deltas from fine-grained wheels add up to whole notches. Three deltas of 40 give one
  // notch and leave 0; -130 gives -1 and keeps -10.
  const int notches = wheelRemainder_ / kWheelNotch;
  wheelRemainder_ -= notches * kWheelNotch;
  if (notches != 0) {
    // A positive delta (wheel up) lowers topRow_. Because the upper bound is at least topRow_, a
    // view already scrolled past MaxTopRow moves only by the notches and is not pulled back to it.
    const int top = std::clamp(topRow_ - notches * QApplication::wheelScrollLines(), fixedRows_,
                               std::max(MaxTopRow(), topRow_));
    SetTopRow(top);
  }
  event->accept();
}

void TStringGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void TStringGrid::scrollContentsBy(int, int) {
  // Ignored while UpdateScrollBars sets the bars, since setRange and setValue call back here.
  // Value 0 stands for the first column or row after the frozen or fixed ones.
  if (syncingBars_) return;
  const int frozen = FrozenCols();
  const int left = frozen + horizontalScrollBar()->value();
  const int top = fixedRows_ + verticalScrollBar()->value();
  if (left != LeftCol() || top != topRow_) {
    CommitEdit();
    leftCol_ = std::clamp(left, frozen, ColCount() - 1);
    topRow_ = std::clamp(top, fixedRows_, RowCount() - 1);
  }
  viewport()->update();
}

int TStringGrid::MaxTopRow() const {
  // Adds row heights from the last row upward until they overflow the room below the fixed rows;
  // the row after that is the lowest top that still shows the last row whole. With room 100 and
  // rows 30 high, the last four total 120, so this returns RowCount-3.
  const int roomY = viewport()->height() - FixedHeight();
  int maxTop = RowCount() - 1;
  for (int used = 0; maxTop >= fixedRows_; --maxTop) {
    used += rowHeights_[static_cast<size_t>(maxTop)];
    if (used > roomY) break;
  }
  return std::clamp(maxTop + 1, fixedRows_, RowCount() - 1);
}

void TStringGrid::UpdateScrollBars() {
  // A view grown wide enough to hold the fixed columns again freezes them: the view starts with
  // the first scrollable column at the latest.
  const int frozen = FrozenCols();
  leftCol_ = std::clamp(leftCol_, frozen, std::max(ColCount() - 1, frozen));
  // The last first column (row) is the one from which the rest just fits on view.
  int roomX = viewport()->width();
  for (int c = 0; c < frozen; ++c) roomX -= colWidths_[static_cast<size_t>(c)];
  int maxLeft = ColCount() - 1;
  // Works the same way as MaxTopRow, over the width left beside the frozen columns.
  for (int used = 0; maxLeft >= frozen; --maxLeft) {
    used += colWidths_[static_cast<size_t>(maxLeft)];
    if (used > roomX) break;
  }
  maxLeft = std::clamp(maxLeft + 1, frozen, ColCount() - 1);
  const int maxTop = MaxTopRow();
  // Set while the bars change so that scrollContentsBy does not read half-updated values back into
  // the position.
  syncingBars_ = true;
  // The range reaches leftCol_ even past maxLeft, so setValue is not clamped and the bar matches
  // the view.
  horizontalScrollBar()->setRange(0, std::max(maxLeft, leftCol_) - frozen);
  horizontalScrollBar()->setValue(leftCol_ - frozen);
  verticalScrollBar()->setRange(0, std::max(maxTop, topRow_) - fixedRows_);
  verticalScrollBar()->setValue(topRow_ - fixedRows_);
  syncingBars_ = false;
}

}  // namespace ui
