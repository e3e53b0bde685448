#include "platform/ui/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <optional>

namespace ui {
namespace {
std::optional<QSize> g_override;
}

QSize ScreenSize() {
  if (g_override) return *g_override;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->size() : QSize(1366, 768);
}

void SetScreenSizeOverride(QSize size) { g_override = size; }
void ClearScreenSizeOverride() { g_override.reset(); }

}  // namespace ui
