/*
 * Appends the CJK fallback family, once, to a font's family list. The font's own families come
 * first, so the fallback only supplies glyphs they lack. FamilyFont and the application's default
 * font both go through WithCjkFallback.
 */
#include "platform/ui/fonts.h"

#include <QApplication>

namespace ui {

QStringList FamiliesWithCjkFallback(QStringList families) {
  const QString fallback = QString::fromLatin1(kCjkFallbackFamily);
  if (!families.contains(fallback)) families << fallback;
  return families;
}

QFont WithCjkFallback(QFont font) {
  QStringList families = font.families();
  // A font with only a family set has an empty families list; its family is kept ahead of the
  // fallback.
  if (families.isEmpty()) families << font.family();
  font.setFamilies(FamiliesWithCjkFallback(families));
  return font;
}

QFont FamilyFont(const QString& family, int pixels) {
  QFont font(family);
  font.setPixelSize(pixels);
  return WithCjkFallback(font);
}

void InstallDefaultFontFallback() { QApplication::setFont(WithCjkFallback(QApplication::font())); }

}  // namespace ui
