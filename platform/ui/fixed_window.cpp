#include "platform/ui/fixed_window.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <utility>

#include "platform/ui/screen.h"

namespace ui {

QSize ScrolledWindowSize(QSize design, QSize room, int scrollBar) {
  bool across = design.width() > room.width();
  bool down = design.height() > room.height();
  QSize needed = design;
  if (across) needed.rheight() += scrollBar;
  if (down) needed.rwidth() += scrollBar;
  // One bar's breadth can push the other side over.
  if (!down && needed.height() > room.height()) {
    down = true;
    needed.rwidth() += scrollBar;
  }
  if (!across && needed.width() > room.width()) {
    needed.rheight() += scrollBar;
    if (!down && needed.height() > room.height()) needed.rwidth() += scrollBar;
  }
  return needed.boundedTo(room);
}

namespace {

constexpr const char* kScrollAreaName = "fixedWindowScrollArea";
constexpr const char* kScreenFitName = "fixedWindowScreenFit";

// Fits the watched window to the room the screen's free area leaves beside its frame: narrowed
// by its own code where it can be, otherwise with its content in a scroll area, and its frame
// moved onto the area. As the window is shown, before the dialog places itself, so that the
// placement works from the fitted size; and again whenever the window manager may have framed,
// moved or resized it, since until the window is framed its frame is only an estimate (one taken
// from a maximised owner has no side borders at all).
class ScreenFit : public QObject {
 public:
  explicit ScreenFit(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QString::fromLatin1(kScreenFitName));
    window->installEventFilter(this);
  }

  void SetWidthFitter(std::function<void(int)> fitWidth) { fitWidth_ = std::move(fitWidth); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool own = watched == window_;
    if ((!own && watched != window_->windowHandle()) || fitting_ || !MayHaveBeenFramed(*event))
      return false;
    if (own && event->type() == QEvent::Show && !event->spontaneous()) {
      // The window exists from its first showing on; its exposure is watched from then.
      if (QWindow* handle = window_->windowHandle()) handle->installEventFilter(this);
      Fit(true);
    } else if (window_->isVisible()) {
      Fit(false);
    }
    return false;
  }

 private:
  QSize DesignSize() const { return area_ != nullptr ? area_->widget()->size() : window_->size(); }

  void Fit(bool showing) {
    // Its own resizing and moving come back here as events.
    const QScopedValueRollback<bool> fitting(fitting_, true);
    if (fitWidth_) fitWidth_(ClientRoom(*window_).width());
    const QSize room = ClientRoom(*window_);
    const QSize design = DesignSize();
    const int bar = window_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window_);
    const QSize fitted = ScrolledWindowSize(design, room, bar);
    const bool scrolled = fitted != design;
    if (scrolled && area_ == nullptr) Wrap(design);
    if (area_ != nullptr && window_->size() != fitted) Resize(fitted);
    if (!showing) {
      KeepFrameOnArea();
    } else if (scrolled) {
      Place(AvailableScreenArea(), fitted + FrameExtent(*window_));
    } else if (placed_) {
      // Placed by this fit on a smaller screen before: the dialog places itself again.
      window_->setAttribute(Qt::WA_Moved, false);
      placed_ = false;
    } else if (window_->testAttribute(Qt::WA_Moved)) {
      KeepFrameOnArea();
    }
  }

  void Resize(QSize size) {
    window_->setFixedSize(size);
    area_->setGeometry(QRect(QPoint(0, 0), size));
  }

  // Centres a window not placed by its owner's code on the free area, and moves one that was
  // only as far as needed to lie on it; the dialog's own placement would use the unfitted size.
  void Place(const QRect& free, QSize outer) {
    QPoint at = window_->pos();
    if (!window_->testAttribute(Qt::WA_Moved) || placed_) {
      at = free.center() - QPoint(outer.width() / 2, outer.height() / 2);
      placed_ = true;
    }
    window_->move(NearestPlaceOnArea(at, outer, free));
  }

  // Moves the frame, as far as needed, onto the free area.
  void KeepFrameOnArea() {
    const QRect frame = window_->frameGeometry();
    const QPoint at = NearestPlaceOnArea(frame.topLeft(), frame.size(), AvailableScreenArea());
    if (at == frame.topLeft()) return;
    // Moved here only for want of room: a dialog that places itself goes on doing so at its
    // next showing, and one its owner placed keeps counting as placed.
    const bool placedByOwner = window_->testAttribute(Qt::WA_Moved);
    window_->move(at);
    window_->setAttribute(Qt::WA_Moved, placedByOwner);
  }

  // Moves the window's children, in their stacking order and at their places, onto a content
  // page of the design size inside a scroll area that fills the window. Windows of their own
  // (menus, choosers) stay with the window.
  void Wrap(QSize design) {
    const QObjectList children = window_->children();
    auto* content = new QWidget;
    content->setFixedSize(design);
    for (QObject* object : children) {
      auto* child = qobject_cast<QWidget*>(object);
      if (child == nullptr || child->isWindow()) continue;
      const bool hidden = child->isHidden();
      const QRect place = child->geometry();
      child->setParent(content);
      child->setGeometry(place);
      child->setVisible(!hidden);
    }
    area_ = new QScrollArea(window_);
    area_->setObjectName(QString::fromLatin1(kScrollAreaName));
    area_->setFrameShape(QFrame::NoFrame);
    // The focus and the tab order stay with the window's own controls.
    area_->setFocusPolicy(Qt::NoFocus);
    area_->setWidget(content);
    area_->show();
  }

  QWidget* window_;
  std::function<void(int)> fitWidth_;
  QScrollArea* area_ = nullptr;
  bool placed_ = false;   // the window's place was chosen here, not by its owner
  bool fitting_ = false;  // inside Fit
};

// The window's fit, made at the first call; only a ScreenFit bears its name.
ScreenFit* ScreenFitOf(QWidget* window) {
  const QString name = QString::fromLatin1(kScreenFitName);
  QObject* fit = window->findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
  return fit != nullptr ? static_cast<ScreenFit*>(fit) : new ScreenFit(window);
}

}  // namespace
}  // namespace ui

void KeepWidthOnFreeArea(QWidget* window, std::function<void(int roomWidth)> fitWidth) {
  ui::ScreenFitOf(window)->SetWidthFitter(std::move(fitWidth));
}

void FixWindowSize(QWidget* window, int width, int height) {
  window->setFixedSize(width, height);
  // Without the customise hint the window manager chooses the buttons itself and offers to
  // maximise.
  window->setWindowFlags((window->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) &
                         ~Qt::WindowMaximizeButtonHint);
  KeepFixedWindowReachable(window);
}

void KeepFixedWindowReachable(QWidget* window) { ui::ScreenFitOf(window); }
