// A grid of text cells painted by its owner: frozen fixed columns and rows, a scrollable rest
// counted in whole columns and rows, a current cell, and in-place editing. The texts live in a
// plain model that exports and reports read without the widget.
#pragma once

#include <QAbstractScrollArea>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QLineEdit;
class QPainter;

namespace ui {

// The texts of a grid, column by column; reading outside gives an empty text.
class GridCells {
 public:
  void Resize(int cols, int rows);
  int ColCount() const { return cols_; }
  int RowCount() const { return rows_; }
  const QString& Cell(int col, int row) const;
  void SetCell(int col, int row, const QString& text);
  // Empties every cell of rows first.. (all columns).
  void ClearRows(int first);

 private:
  int cols_ = 0;
  int rows_ = 0;
  std::vector<QString> cells_;  // rows_ rows of cols_ texts
};

class TStringGrid : public QAbstractScrollArea {
 public:
  // What the drawing callback is told about the cell it draws.
  struct CellState {
    bool fixed = false;    // a fixed column or row
    bool current = false;  // the current cell (the brush then holds the highlight)
  };
  // Draws one cell; the painter's brush is set to the grid colour, or the highlight colour for
  // the current cell, and nothing has been drawn yet.
  using DrawCell = std::function<void(QPainter& painter, int col, int row, const QRect& rect,
                                      const CellState& state)>;
  using SelectCell = std::function<void(int col, int row, bool* canSelect)>;
  using Mouse = std::function<void(Qt::MouseButton button, QPoint at)>;
  using MouseMove = std::function<void(QPoint at)>;

  explicit TStringGrid(QWidget* parent = nullptr);

  GridCells& Cells() { return cells_; }
  const GridCells& Cells() const { return cells_; }
  const QString& Cell(int col, int row) const { return cells_.Cell(col, row); }
  void SetCell(int col, int row, const QString& text) { cells_.SetCell(col, row, text); }

  int ColCount() const { return cells_.ColCount(); }
  int RowCount() const { return cells_.RowCount(); }
  void SetColCount(int n);
  void SetRowCount(int n);
  int FixedCols() const { return fixedCols_; }
  int FixedRows() const { return fixedRows_; }
  void SetFixedCols(int n);
  void SetFixedRows(int n);
  int ColWidth(int col) const;
  void SetColWidth(int col, int width);
  int RowHeight(int row) const;
  void SetRowHeight(int row, int height);
  int DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int width);
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int height);
  // Width and height of every column and row together, without scrolling.
  int TotalWidth() const;

  // The columns that stay in place while the rest scrolls: the fixed ones while they leave some
  // of the view to the others. A view no wider than the fixed columns scrolls them with the
  // rest, as otherwise no other column could ever come into view or be clicked.
  int FrozenCols() const;
  // The first scrolled column and row on view: LeftCol follows the frozen columns.
  int LeftCol() const;
  int TopRow() const { return topRow_; }
  // The last first row on view: from it on the rest of the rows just fits (the first scrollable
  // row when they all fit).
  int MaxTopRow() const;
  void SetLeftCol(int col);
  void SetTopRow(int row);

  // The current cell; moving it asks the selection callback first.
  int Col() const { return col_; }
  int Row() const { return row_; }
  void SetCurrent(int col, int row);
  // Makes the row visible, scrolling as little as needed.
  void ScrollToRow(int row);

  // The cell under a point of the viewport; -1, -1 outside every cell.
  void MouseToCell(QPoint at, int* col, int* row) const;
  // The cell's rectangle in viewport coordinates; empty when it is scrolled out of view.
  QRect CellRect(int col, int row) const;

  // Background of the grid and of cells the callback leaves alone, and the current cell's
  // highlight, as 0x00BBGGRR.
  void SetColor(std::uint32_t colour);
  std::uint32_t Color() const { return color_; }
  void SetHighlightColor(std::uint32_t colour) { highlight_ = colour; }

  // In-place editing of the non-fixed cells (a double click or typing starts it; Enter and
  // leaving the cell store the text, Escape drops it).
  void SetEditable(bool editable) { editable_ = editable; }
  bool Editable() const { return editable_; }
  void EditCell(int col, int row);
  void CommitEdit();
  bool IsEditing() const { return editor_ != nullptr; }

  // Paints the whole viewport into the painter, as the widget does.
  void PaintCells(QPainter& painter, QRect area);

  DrawCell onDrawCell;
  SelectCell onSelectCell;
  Mouse onMouseDown;
  MouseMove onMouseMove;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void UpdateScrollBars();
  int FixedWidth() const;
  int FixedHeight() const;
  // Moves the current row by delta (arrow keys), keeping it on view.
  void StepRow(int delta);
  void DrawDefault(QPainter& painter, int col, int row, const QRect& rect);

  GridCells cells_;
  std::vector<int> colWidths_;
  std::vector<int> rowHeights_;
  int defaultColWidth_ = 64;
  int defaultRowHeight_ = 22;
  int fixedCols_ = 1;
  int fixedRows_ = 1;
  // The first scrolled column asked for; the view starts there, or after the frozen columns
  // where they have grown past it.
  int leftCol_ = 1;
  int topRow_ = 1;
  int col_ = 1;
  int row_ = 1;
  std::uint32_t color_ = 0xFFFFFF;
  std::uint32_t highlight_ = 0x6E4A2A;
  bool editable_ = false;
  QLineEdit* editor_ = nullptr;
  int editCol_ = -1;
  int editRow_ = -1;
  bool syncingBars_ = false;
  // Wheel movement short of a notch (touchpads send it in small steps), carried to the next event.
  int wheelRemainder_ = 0;
};

}  // namespace ui
