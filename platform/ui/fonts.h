// The program's fonts and their fallback for Chinese texts. The forms name Windows families
// ("MS Sans Serif", "Microsoft JhengHei") that a Linux machine lacks; the Latin font that
// stands in for them has no CJK glyphs, and the two Chinese language files would show as
// empty boxes. So every font of the program lists a CJK family after its own ones.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace ui {

// Installed with the program (fonts-wqy-microhei); covers Traditional and Simplified Chinese.
inline constexpr char kCjkFallbackFamily[] = "WenQuanYi Micro Hei";

// The families with the CJK family added at the end (once), for the report pages, whose text
// items name families rather than fonts.
QStringList FamiliesWithCjkFallback(QStringList families);

// The font with the CJK family added at the end of its family list (once).
QFont WithCjkFallback(QFont font);

// A font of this family and pixel height, falling back to the CJK family.
QFont FamilyFont(const QString& family, int pixels);

// Makes the application's default font, which every widget without a font of its own uses,
// list the CJK family.
void InstallDefaultFontFallback();

}  // namespace ui
