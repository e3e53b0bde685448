// Panels that place their children by alignment, the way the form designer's Align property
// does: top-aligned children stack down from the top edge, bottom-aligned ones up from the
// bottom, then left and right, and client-aligned children take what is left. Children of the
// same alignment keep the order of their positions (the left-most left-aligned child is placed
// first), so moving a child far right makes it the last of the left-aligned ones. A child's
// minimum and maximum sizes act as its size constraints.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

namespace ui {

enum class Align { None, Top, Bottom, Left, Right, Client };

// The alignment of any widget inside a TPanel (None when never set). Setting it re-places the
// siblings at once.
void SetAlign(QWidget* widget, Align align);
Align AlignOf(const QWidget* widget);

// The designer's Visible flag: a widget counts as shown unless it was hidden on purpose, so
// layout works the same before and after the window first appears.
bool IsShownFlag(const QWidget* widget);

// Moves a widget into another parent, keeping whether it was shown, and aligns it there.
void MoveInto(QWidget* widget, QWidget* parent, Align align);

// Re-places the children of the widget's parent when that parent is a TPanel.
void RealignParentOf(QWidget* widget);

// Geometry setters that re-place the siblings and the widget's own children at once, also
// while nothing is on screen (hidden widgets get no resize or move events).
void SetBounds(QWidget* widget, int left, int top, int width, int height);
void SetLeft(QWidget* widget, int left);
void SetWidth(QWidget* widget, int width);
void SetHeight(QWidget* widget, int height);
void SetVisible(QWidget* widget, bool visible);

class TPanel : public QWidget {
 public:
  explicit TPanel(QWidget* parent = nullptr);

  // Fill colour (0x00BBGGRR); a panel without one lets its parent show through.
  void SetColor(std::uint32_t colour);
  void ClearColor();
  std::optional<std::uint32_t> Color() const { return colour_; }

  // Places the aligned children; nested panels follow at once, shown or not.
  void Realign();

  // Runs whenever the panel's size changed, whoever changed it, and once more when the panel
  // first appears on screen, as a native window reports its size when it is created.
  std::function<void()> onResize;
  // Runs onResize when the size differs from the last one reported.
  void NotifyResize();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void childEvent(QChildEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::optional<std::uint32_t> colour_;
  bool realigning_ = false;
  bool shownOnce_ = false;
  QSize notifiedSize_{-1, -1};
};

// A thin bar that resizes the bottom-aligned control below it by dragging.
class TSplitter : public QWidget {
 public:
  explicit TSplitter(QWidget* parent = nullptr);
  void SetControl(QWidget* control) { control_ = control; }
  // Minimum height the dragged control keeps.
  void SetMinSize(int size) { minSize_ = size; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QWidget* control_ = nullptr;
  int minSize_ = 30;
  int pressY_ = 0;
  int pressHeight_ = 0;
};

}  // namespace ui
