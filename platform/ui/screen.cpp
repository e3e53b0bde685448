#include "platform/ui/screen.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

namespace ui {
namespace {
std::optional<QSize> g_override;
QPointer<QWidget> g_layoutWindow;
}  // namespace

QSize ScreenSize() {
  if (g_override) return *g_override;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->size() : QSize(1366, 768);
}

QRect AvailableScreenArea() {
  if (g_override) return {QPoint(0, 0), *g_override};
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(QPoint(0, 0), ScreenSize());
}

QSize LayoutSize() {
  const QSize screen = ScreenSize();
  if (g_layoutWindow == nullptr) return screen;
  return screen.boundedTo(g_layoutWindow->size());
}

void SetLayoutWindow(QWidget* window) { g_layoutWindow = window; }

QSize FrameExtent(const QWidget& window) {
  const QWidget* owner =
      window.parentWidget() != nullptr ? window.parentWidget()->window() : nullptr;
  for (const QWidget* candidate :
       {&window, owner, static_cast<const QWidget*>(QApplication::activeWindow())}) {
    if (candidate == nullptr || candidate->windowHandle() == nullptr) continue;
    const QMargins frame = candidate->windowHandle()->frameMargins();
    if (!frame.isNull()) return {frame.left() + frame.right(), frame.top() + frame.bottom()};
  }
  return {0, 0};
}

QSize ClientRoom(const QWidget& window) {
  return (AvailableScreenArea().size() - FrameExtent(window)).expandedTo(QSize(1, 1));
}

bool MayHaveBeenFramed(const QEvent& event) {
  switch (event.type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
    // The window manager maps a window once it has framed it; no event of the widget's own tells
    // of a frame put around it where the window stands, so its window's exposure is watched too.
    case QEvent::Expose:
      return true;
    default:
      return false;
  }
}

QPoint NearestPlaceOnArea(QPoint at, QSize outer, const QRect& area) {
  return {std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())),
          std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()))};
}

namespace {

constexpr const char* kFreeAreaKeeperName = "freeAreaKeeper";

// Watches a window for the events after which its frame may reach past the free area: the
// window manager frames and places a window after it is shown, so the frame is known only then.
class FreeAreaKeeper : public QObject {
 public:
  FreeAreaKeeper(QWidget* window, QSize smallest)
      : QObject(window), window_(window), smallest_(smallest) {
    setObjectName(QString::fromLatin1(kFreeAreaKeeperName));
    window->installEventFilter(this);
    Keep();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && !keeping_) {
      switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
          Keep();
          break;
        default:
          break;
      }
    }
    return false;
  }

 private:
  void Keep() {
    // Its own resizing and moving come back here as events.
    const QScopedValueRollback<bool> keeping(keeping_, true);
    const QSize room = ClientRoom(*window_);
    window_->setMinimumSize(smallest_.boundedTo(room));
    // A maximised window is sized by the window manager, which fits it to the free area as far
    // as its minimum size lets it; resizing it here would make it a normal window.
    if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QSize fitted = window_->size().boundedTo(room);
    if (fitted != window_->size()) window_->resize(fitted);
    // A hidden window has no place yet: the window manager or the platform chooses it.
    if (window_->isVisible()) {
      const QRect frame = window_->frameGeometry();
      const QPoint at = NearestPlaceOnArea(frame.topLeft(), frame.size(), AvailableScreenArea());
      if (at != frame.topLeft()) window_->move(at);
    }
  }

  QWidget* window_;
  QSize smallest_;
  bool keeping_ = false;
};

}  // namespace

void KeepOnFreeArea(QWidget* window, QSize smallest) {
  const QString name = QString::fromLatin1(kFreeAreaKeeperName);
  if (window->findChild<QObject*>(name, Qt::FindDirectChildrenOnly) != nullptr) return;
  new FreeAreaKeeper(window, smallest);
}

void SetScreenSizeOverride(QSize size) { g_override = size; }
void ClearScreenSizeOverride() { g_override.reset(); }

}  // namespace ui
