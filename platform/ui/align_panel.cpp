/*
 * Keeps each widget's alignment as a dynamic property and routes the free setters and TPanel's
 * event handlers into TPanel::Realign. Realign carves the panel's rectangle in passes: top,
 * bottom, left and right children each take a strip from the remaining space, and client children
 * get whatever is left. Nested panels are realigned as they are placed and report size changes
 * through NotifyResize. The realigning_ flag keeps the geometry changes Realign makes from coming
 * back through the child event filter. TSplitter resizes its control and then asks the control's
 * parent panel to re-place it.
 */
#include "platform/ui/align_panel.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "platform/ui/colour.h"

namespace ui {
namespace {

// Dynamic property holding the widget's Align as an int; a widget without it reads as Align::None.
constexpr char kAlignProperty[] = "dovoAlign";

// The upper bound is raised to the minimum when the maximum is below it, so std::clamp never gets
// lo > hi; e.g. min 50, max 20, width 10 gives 50.
int ClampWidth(const QWidget* w, int width) {
  return std::clamp(width, w->minimumWidth(), std::max(w->minimumWidth(), w->maximumWidth()));
}
int ClampHeight(const QWidget* w, int height) {
  return std::clamp(height, w->minimumHeight(), std::max(w->minimumHeight(), w->maximumHeight()));
}

}  // namespace

void SetAlign(QWidget* widget, Align align) {
  widget->setProperty(kAlignProperty, static_cast<int>(align));
  RealignParentOf(widget);
}

Align AlignOf(const QWidget* widget) {
  const QVariant value = widget->property(kAlignProperty);
  return value.isValid() ? static_cast<Align>(value.toInt()) : Align::None;
}

// A child of a window not yet shown is isHidden() too, but only an explicit hide sets
// WA_WState_ExplicitShowHide, so such a child still counts as shown.
bool IsShownFlag(const QWidget* widget) {
  return !(widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide));
}

// The property is set before reparenting so the new parent's realign already sees it; setParent
// leaves the widget hidden, hence the explicit show or hide, and the old panel is realigned to
// close the gap.
void MoveInto(QWidget* widget, QWidget* parent, Align align) {
  QWidget* old = widget->parentWidget();
  const bool shown = IsShownFlag(widget);
  widget->setProperty(kAlignProperty, static_cast<int>(align));
  if (old != parent) {
    widget->setParent(parent);
    if (shown) {
      widget->show();
    } else {
      widget->hide();
    }
    if (auto* panel = dynamic_cast<TPanel*>(old)) panel->Realign();
  }
  RealignParentOf(widget);
}

void RealignParentOf(QWidget* widget) {
  if (auto* panel = dynamic_cast<TPanel*>(widget->parentWidget())) panel->Realign();
}

// A hidden widget gets no resize event, so a panel is realigned and told of its new size here
// directly.
void SetBounds(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(left, top, width, height);
  RealignParentOf(widget);
  if (auto* panel = dynamic_cast<TPanel*>(widget)) {
    panel->Realign();
    panel->NotifyResize();
  }
}

void SetLeft(QWidget* widget, int left) {
  SetBounds(widget, left, widget->y(), widget->width(), widget->height());
}

void SetWidth(QWidget* widget, int width) {
  SetBounds(widget, widget->x(), widget->y(), width, widget->height());
}

void SetHeight(QWidget* widget, int height) {
  SetBounds(widget, widget->x(), widget->y(), widget->width(), height);
}

void SetVisible(QWidget* widget, bool visible) {
  widget->setVisible(visible);
  RealignParentOf(widget);
}

TPanel::TPanel(QWidget* parent) : QWidget(parent) {}

void TPanel::SetColor(std::uint32_t colour) {
  colour_ = colour;
  update();
}

void TPanel::ClearColor() {
  colour_.reset();
  update();
}

// setGeometry in place() raises resize and move events that would re-enter Realign through
// resizeEvent and the event filter; the flag makes those calls return at once.
void TPanel::Realign() {
  if (realigning_) return;
  realigning_ = true;
  std::vector<QWidget*> kids;
  for (QObject* o : children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w != nullptr && !w->isWindow() && IsShownFlag(w) && AlignOf(w) != Align::None) {
      kids.push_back(w);
    }
  }
  // rest is the space not yet taken; each placement trims one of its edges.
  QRect rest = rect();
  // A nested panel is realigned every time, but is told of a resize only when setGeometry changed
  // its size.
  auto place = [](QWidget* w, const QRect& r) {
    const QSize before = w->size();
    w->setGeometry(r);
    if (auto* panel = dynamic_cast<TPanel*>(w)) {
      panel->Realign();
      if (w->size() != before) panel->NotifyResize();
    }
  };
  auto pass = [&](Align align, auto less) {
    std::vector<QWidget*> list;
    for (QWidget* w : kids) {
      if (AlignOf(w) == align) list.push_back(w);
    }
    // Stable sort by position, so the widget nearest its edge is placed first and ties keep child
    // order; children at y 40 and y 0 become the second and first top strips.
    std::stable_sort(list.begin(), list.end(), less);
    for (QWidget* w : list) {
      switch (align) {
        case Align::Top: {
          const int h = ClampHeight(w, w->height());
          place(w, QRect(rest.left(), rest.top(), rest.width(), h));
          rest.setTop(rest.top() + h);
          break;
        }
        case Align::Bottom: {
          const int h = ClampHeight(w, w->height());
          // QRect::bottom() is top + height - 1, hence the +1: with rest rows 0..99 and h 20 the
          // child gets rows 80..99 and rest ends at 79.
          place(w, QRect(rest.left(), rest.bottom() + 1 - h, rest.width(), h));
          rest.setBottom(rest.bottom() - h);
          break;
        }
        case Align::Left: {
          const int wd = ClampWidth(w, w->width());
          place(w, QRect(rest.left(), rest.top(), wd, rest.height()));
          rest.setLeft(rest.left() + wd);
          break;
        }
        case Align::Right: {
          const int wd = ClampWidth(w, w->width());
          place(w, QRect(rest.right() + 1 - wd, rest.top(), wd, rest.height()));
          rest.setRight(rest.right() - wd);
          break;
        }
        case Align::Client:
          // Edge children may overrun the panel and leave rest with a negative size; the client
          // child then gets an empty box.
          place(w, QRect(rest.left(), rest.top(), std::max(0, rest.width()),
                         std::max(0, rest.height())));
          break;
        case Align::None:
          break;
      }
    }
  };
  pass(Align::Top, [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
  pass(Align::Bottom,
       [](QWidget* a, QWidget* b) { return a->geometry().bottom() > b->geometry().bottom(); });
  pass(Align::Left, [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
  pass(Align::Right,
       [](QWidget* a, QWidget* b) { return a->geometry().right() > b->geometry().right(); });
  // Every client child gets the same remainder; a comparator that always returns false keeps child
  // order.
  pass(Align::Client, [](QWidget*, QWidget*) { return false; });
  realigning_ = false;
}

// notifiedSize_ starts at -1 x -1, so the first call always reports; later calls report once per
// distinct size, even when both SetBounds and resizeEvent call in.
void TPanel::NotifyResize() {
  if (size() == notifiedSize_) return;
  notifiedSize_ = size();
  if (onResize) onResize();
}

void TPanel::paintEvent(QPaintEvent*) {
  if (!colour_) return;
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(*colour_));
}

void TPanel::resizeEvent(QResizeEvent*) {
  Realign();
  NotifyResize();
}

void TPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // onResize runs once on first show even when the size is unchanged.
  if (shownOnce_) return;
  shownOnce_ = true;
  Realign();
  if (onResize) onResize();
}

// Each added child gets the panel as its event filter, so its show, hide, resize and move re-place
// the siblings.
void TPanel::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  if (event->added()) {
    if (auto* w = qobject_cast<QWidget*>(event->child())) w->installEventFilter(this);
  } else if (event->removed()) {
    event->child()->removeEventFilter(this);
    Realign();
  }
}

// Reacts only to aligned direct children and not during Realign; the event is never consumed.
bool TPanel::eventFilter(QObject* watched, QEvent* event) {
  if (!realigning_ && watched->parent() == this) {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::Resize:
      case QEvent::Move:
        if (AlignOf(static_cast<QWidget*>(watched)) != Align::None) Realign();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

TSplitter::TSplitter(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::SplitVCursor);
  resize(width(), 3);
}

void TSplitter::mousePressEvent(QMouseEvent* event) {
  // Global coordinates, as the splitter itself moves while the control resizes.
  pressY_ = static_cast<int>(event->globalPosition().y());
  pressHeight_ = control_ != nullptr ? control_->height() : 0;
}

void TSplitter::mouseMoveEvent(QMouseEvent* event) {
  if (control_ == nullptr || !(event->buttons() & Qt::LeftButton)) return;
  const int dy = static_cast<int>(event->globalPosition().y()) - pressY_;
  // Dragging up enlarges the control: height 100 at press, 20 pixels up gives 120, never below
  // minSize_.
  control_->resize(control_->width(), std::max(minSize_, pressHeight_ - dy));
  RealignParentOf(control_);
}

}  // namespace ui
