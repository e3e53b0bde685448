#include "platform/ui/screen.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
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

void SetScreenSizeOverride(QSize size) { g_override = size; }
void ClearScreenSizeOverride() { g_override.reset(); }

}  // namespace ui
