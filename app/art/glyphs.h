// The main window's pictures, drawn here: tool-button glyphs by tag, the chart bars' button
// pictures, view-button glyphs and title backgrounds, and the dialogs' faces and backgrounds.
#pragma once

#include <QPixmap>
#include <QString>
#include <array>
#include <vector>

namespace glyphs {

// Tool-button glyph of a tag (0..16) at 48 (large) or 29 (small) pixels, normal or focused.
QPixmap ToolGlyph(int tag, int size, bool focused);
// One image list: the glyph of every tag in order.
std::vector<QPixmap> ToolGlyphList(int size, bool focused);

// The eight chart-bar button pictures in the bar's order: save (active), save, zoom out, zoom
// in, pointer on, pointer off, special on, special off; large (38) or small (22) pixels.
std::array<QPixmap, 8> ChartBarPictures(bool small);

// View-button glyphs: per caption an off and an on picture of the cell size.
std::vector<QPixmap> ViewButtonList(const std::vector<QString>& captions, int width, int height,
                                    int fontPixels);
// The same glyphs for a bar drawn at `scale` (below 1): the cell and the caption scaled, the
// caption never below kSmallestCaptionPixels unless the widest caption could not fit the cell.
// Shrinking the design glyphs instead leaves captions of five pixels on the smallest screens.
inline constexpr int kSmallestCaptionPixels = 9;
std::vector<QPixmap> ScaledViewButtonList(const std::vector<QString>& captions, int width,
                                          int height, int fontPixels, float scale);
// The pixel size of the captions of a scaled view-button list.
int ScaledCaptionPixels(const std::vector<QString>& captions, int cellWidth, int fontPixels,
                        float scale);
// Two picture buttons: bar chart and radar.
std::vector<QPixmap> RenderingKindList(int width, int height);

// The chart bars' title background: left edge, middle, right edge.
std::array<QPixmap, 3> TitleBackground();

// The folder picker's shortcut buttons (size x size): the desktop, or the documents folder.
QPixmap ShortcutGlyph(bool documents, int size);

// The dialogs' button faces and their dark background.
QPixmap ButtonFace(int width, int height, bool blue);
QPixmap DialogBackground(int width, int height);
// The info editor's on/off switch pictures (60 x 20): 0 off, 1 on.
std::vector<QPixmap> SwitchList();
// The picture shown when a row has no product photo.
QPixmap EmptyProductPicture();
// The about box's banner and logo.
QPixmap Logo(int size);

}  // namespace glyphs
