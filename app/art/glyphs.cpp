/*
 * Paints the main window's and the dialogs' pictures with QPainter. Tool and shortcut glyphs are
 * stroked on a 48-unit grid that the painter scales to the requested size, so one drawing serves
 * every size; the chart-bar pictures use a 38-unit grid the same way. Lists are built in index
 * order, and a button finds its picture by that position. View-button captions get a font size
 * scaled with the bar, then shrunk until the widest caption fits its cell.
 */
#include "app/art/glyphs.h"

#include <QConicalGradient>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "app/core/history_slots.h"
#include "platform/ui/colour.h"
#include "platform/ui/picture_kit.h"
#include "platform/ui/theme_colour.h"

namespace glyphs {
namespace {

// Glyphs are drawn on a 48-unit grid and scaled to the wanted size.
constexpr double kGrid = 48.0;
// The stroke colour of unfocused glyphs and captions; kFocus colours focused ones and the
// underline of the on pictures.
const QColor kNormal(0xD8, 0xD8, 0xD8);
const QColor kFocus(0x4D, 0x9F, 0xF2);

constexpr qreal kFaceCornerRadius = 4;
// The dialogs' faces share one faint white border.
const QColor kFaceBorder(255, 255, 255, 60);

// Draws a page with its top-right corner folded. The outline cuts the corner from (30, 6) to (38,
// 14), and the two lines draw the fold; the new-file, export and documents glyphs build on it.
void DrawPage(QPainter& p) {
  QPainterPath path;
  path.moveTo(12, 6);
  path.lineTo(30, 6);
  path.lineTo(38, 14);
  path.lineTo(38, 42);
  path.lineTo(12, 42);
  path.closeSubpath();
  p.drawPath(path);
  p.drawLine(QPointF(30, 6), QPointF(30, 14));
  p.drawLine(QPointF(30, 14), QPointF(38, 14));
}

// Draws a meter body with a display window and a round button; the find, measure and background
// glyphs share it.
void DrawMeter(QPainter& p) {
  p.drawRoundedRect(QRectF(14, 6, 20, 36), 4, 4);
  p.drawRect(QRectF(18, 11, 12, 9));
  p.drawEllipse(QPointF(24, 32), 4, 4);
}

// Draws in grid units with whatever pen the caller set; a tag with no case draws nothing, so its
// picture stays blank.
void DrawToolGlyph(QPainter& p, int tag) {
  switch (tag) {
    case kNewFileButton:  // new file
      DrawPage(p);
      p.drawLine(QPointF(25, 22), QPointF(25, 34));
      p.drawLine(QPointF(19, 28), QPointF(31, 28));
      break;
    case kOpenFileButton: {  // open
      QPainterPath folder;
      folder.moveTo(6, 12);
      folder.lineTo(18, 12);
      folder.lineTo(22, 16);
      folder.lineTo(40, 16);
      folder.lineTo(40, 38);
      folder.lineTo(6, 38);
      folder.closeSubpath();
      p.drawPath(folder);
      p.drawLine(QPointF(6, 22), QPointF(40, 22));
      break;
    }
    case kExportButton:  // export
      DrawPage(p);
      p.drawLine(QPointF(18, 28), QPointF(44, 28));
      p.drawLine(QPointF(38, 22), QPointF(44, 28));
      p.drawLine(QPointF(38, 34), QPointF(44, 28));
      break;
    case kSaveButton:  // save
      p.drawRect(QRectF(8, 8, 32, 32));
      p.drawRect(QRectF(15, 8, 18, 10));
      p.drawRect(QRectF(14, 26, 20, 14));
      break;
    case kDeleteButton:  // delete
      p.drawLine(QPointF(10, 12), QPointF(38, 12));
      p.drawRect(QRectF(19, 7, 10, 5));
      p.drawRect(QRectF(13, 12, 22, 29));
      for (int x : {19, 24, 29}) p.drawLine(QPointF(x, 17), QPointF(x, 36));
      break;
    case kPrintReportButton:  // print
      p.drawRect(QRectF(14, 6, 20, 12));
      p.drawRoundedRect(QRectF(6, 18, 36, 16), 3, 3);
      p.drawRect(QRectF(14, 28, 20, 14));
      break;
    case kSetParamButton:  // parameters and limits
      for (int i = 0; i < 3; ++i) {
        const double y = 12 + i * 12;
        p.drawLine(QPointF(8, y), QPointF(40, y));
        // The knobs sit at x 16, 30 and 22 on the sliders at y 12, 24 and 36.
        const double x = i == 1 ? 30 : (i == 0 ? 16 : 22);
        p.drawEllipse(QPointF(x, y), 4, 4);
      }
      break;
    case kDeviceListButton:  // find meters
      DrawMeter(p);
      p.drawEllipse(QPointF(34, 30), 7, 7);
      p.drawLine(QPointF(39, 35), QPointF(45, 41));
      break;
    case kMeasureButton: {  // measure
      DrawMeter(p);
      QPainterPath wave;
      wave.moveTo(19, 18);
      wave.cubicTo(21, 12, 23, 12, 24, 16);
      wave.cubicTo(25, 19, 27, 13, 29, 18);
      p.drawPath(wave);
      break;
    }
    case kBackgroundButton:  // background capture
      DrawMeter(p);
      // Filling with the pen's colour and redrawing the display window makes DrawMeter's empty
      // window solid.
      p.setBrush(p.pen().color());
      p.drawRect(QRectF(18, 11, 12, 9));
      break;
    case kMapButton: {  // map position
      QPainterPath pin;
      pin.moveTo(24, 43);
      pin.cubicTo(14, 30, 11, 24, 11, 18);
      // Starting at 180 degrees and sweeping -180 traces the top half of a circle centred on (24,
      // 18), from (11, 18) over the top to (37, 18), where the right flank begins.
      pin.arcTo(QRectF(11, 5, 26, 26), 180, -180);
      pin.cubicTo(37, 24, 34, 30, 24, 43);
      p.drawPath(pin);
      p.drawEllipse(QPointF(24, 18), 5, 5);
      break;
    }
    case kWifiButton:  // wireless transfer
      // Angles are in sixteenths of a degree, so each arc runs from 45 to 135 degrees around (24,
      // 36), with radii 6, 13 and 20, above the filled dot.
      for (int r : {6, 13, 20}) p.drawArc(QRectF(24 - r, 36 - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
      p.setBrush(p.pen().color());
      p.drawEllipse(QPointF(24, 38), 2.5, 2.5);
      break;
    case kAboutButton:  // about
      p.drawEllipse(QPointF(24, 24), 17, 17);
      p.drawLine(QPointF(24, 21), QPointF(24, 34));
      p.drawPoint(QPointF(24, 15));
      break;
    case kOptionButton:  // options
      for (int i = 0; i < 8; ++i) {
        // Places eight teeth every 45 degrees, each running from radius 12 to 17 around the
        // centre.
        const double a = i * M_PI / 4;
        p.drawLine(QPointF(24 + 12 * std::cos(a), 24 + 12 * std::sin(a)),
                   QPointF(24 + 17 * std::cos(a), 24 + 17 * std::sin(a)));
      }
      p.drawEllipse(QPointF(24, 24), 12, 12);
      p.drawEllipse(QPointF(24, 24), 5, 5);
      break;
    case kDownloadButton:  // download
      p.drawLine(QPointF(24, 6), QPointF(24, 30));
      p.drawLine(QPointF(16, 22), QPointF(24, 30));
      p.drawLine(QPointF(32, 22), QPointF(24, 30));
      p.drawLine(QPointF(8, 30), QPointF(8, 40));
      p.drawLine(QPointF(8, 40), QPointF(40, 40));
      p.drawLine(QPointF(40, 40), QPointF(40, 30));
      break;
    case kRenewButton:  // start afresh
      // The arc starts at 60 degrees and spans 300, which leaves a gap at the upper right. Its
      // start point is (24 + 15 cos 60, 24 - 15 sin 60) = (31.5, 11), where the two lines meet as
      // the arrowhead.
      p.drawArc(QRectF(9, 9, 30, 30), 60 * 16, 300 * 16);
      p.drawLine(QPointF(31.5, 11), QPointF(32, 4));
      p.drawLine(QPointF(31.5, 11), QPointF(38, 13));
      break;
    default:
      break;
  }
}

QPixmap TextPicture(const QString& text, int width, int height, int fontPixels, bool on) {
  QPixmap pm = ui::BlankPicture(width, height);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font;
  font.setPixelSize(fontPixels);
  font.setBold(on);
  p.setFont(font);
  p.setPen(on ? kFocus : kNormal);
  // The text is centred in all but the bottom four rows, which hold the on picture's underline. At
  // width 100 and height 30 the text gets 100 x 26, and the bar covers x 20 to 80 on rows 26 and
  // 27.
  p.drawText(QRect(0, 0, width, height - 4), Qt::AlignCenter, text);
  if (on) p.fillRect(QRectF(width * 0.2, height - 4, width * 0.6, 2), kFocus);
  return pm;
}

}  // namespace

QPixmap ToolGlyph(int tag, int size, bool focused) {
  QPixmap pm = ui::BlankPicture(size, size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The pen is not cosmetic, so it is scaled too: at size 29 the factor is 29/48, about 0.60, and
  // the 2.6 stroke becomes about 1.6 pixels.
  p.scale(size / kGrid, size / kGrid);
  QPen pen(focused ? kFocus : kNormal, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  DrawToolGlyph(p, tag);
  return pm;
}

QPixmap ShortcutGlyph(bool documents, int size) {
  QPixmap pm = ui::BlankPicture(size, size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / kGrid, size / kGrid);
  // The shortcut glyphs have no focused state, so they are drawn in kNormal.
  p.setPen(QPen(kNormal, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (documents) {
    DrawPage(p);
    for (double y : {22.0, 28.0, 34.0}) p.drawLine(QPointF(17, y), QPointF(33, y));
  } else {
    // A screen on its stand.
    p.drawRoundedRect(QRectF(6, 8, 36, 24), 2, 2);
    p.drawLine(QPointF(24, 32), QPointF(24, 38));
    p.drawLine(QPointF(15, 40), QPointF(33, 40));
  }
  return pm;
}

std::vector<QPixmap> ToolGlyphList(int size, bool focused) {
  std::vector<QPixmap> list;
  // Tags run from 0 to kToolButtonEnd - 1, so a glyph's index in the list equals its tag.
  for (int tag = 0; tag < kToolButtonEnd; ++tag) list.push_back(ToolGlyph(tag, size, focused));
  return list;
}

std::array<QPixmap, 8> ChartBarPictures(bool small) {
  const int s = small ? 22 : 38;
  // Draws one 38-unit drawing at s pixels, in the focus or normal colour; body is one of the
  // lambdas below, called with the prepared painter.
  auto draw = [s](bool focus, auto body) {
    QPixmap pm = ui::BlankPicture(s, s);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(s / 38.0, s / 38.0);
    p.setPen(QPen(focus ? kFocus : kNormal, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    body(p);
    return pm;
  };
  auto save = [](QPainter& p) {
    p.drawRoundedRect(QRectF(7, 11, 24, 18), 3, 3);
    p.drawEllipse(QPointF(19, 20), 5, 5);
    p.drawRect(QRectF(13, 8, 8, 3));
  };
  auto zoomOut = [](QPainter& p) {
    p.drawRect(QRectF(11, 11, 16, 16));
    p.drawLine(QPointF(6, 6), QPointF(11, 11));
    p.drawLine(QPointF(32, 32), QPointF(27, 27));
  };
  auto zoomIn = [](QPainter& p) {
    p.drawRect(QRectF(7, 7, 24, 24));
    p.drawLine(QPointF(13, 13), QPointF(25, 25));
    p.drawLine(QPointF(25, 19), QPointF(25, 25));
    p.drawLine(QPointF(19, 25), QPointF(25, 25));
  };
  auto pointer = [](QPainter& p) {
    p.drawLine(QPointF(19, 6), QPointF(19, 32));
    p.drawLine(QPointF(6, 19), QPointF(32, 19));
    p.drawEllipse(QPointF(19, 19), 6, 6);
  };
  auto normalized = [](QPainter& p) {
    QPainterPath a;
    a.moveTo(6, 30);
    a.cubicTo(12, 6, 16, 6, 20, 26);
    a.cubicTo(24, 12, 28, 12, 32, 30);
    p.drawPath(a);
    p.drawLine(QPointF(6, 8), QPointF(32, 8));
  };
  // Save, pointer and the last drawing each come as a focused and a normal picture; the two zoom
  // buttons come only as normal.
  return {draw(true, save),       draw(false, save),      draw(false, zoomOut),
          draw(false, zoomIn),    draw(true, pointer),    draw(false, pointer),
          draw(true, normalized), draw(false, normalized)};
}

std::vector<QPixmap> ViewButtonList(const std::vector<QString>& captions, int width, int height,
                                    int fontPixels) {
  std::vector<QPixmap> list;
  for (const QString& c : captions) {
    // Caption i gives list entries 2i (off) and 2i + 1 (on, bold and underlined).
    list.push_back(TextPicture(c, width, height, fontPixels, false));
    list.push_back(TextPicture(c, width, height, fontPixels, true));
  }
  return list;
}

int ScaledCaptionPixels(const std::vector<QString>& captions, int cellWidth, int fontPixels,
                        float scale) {
  // The caption keeps a pixel clear on either side of the cell.
  constexpr int kSideMargin = 1;
  // Below this a caption cannot be read at all; a narrower cell clips it rather.
  constexpr int kSmallestFittedPixels = 6;
  // Starts from the design size scaled and rounded, raised to the smallest caption size:
  // fontPixels 14 at scale 0.5 gives 7, which is raised to 9.
  int pixels = std::max(static_cast<int>(std::lround(static_cast<float>(fontPixels) * scale)),
                        kSmallestCaptionPixels);
  // Each caption is measured in bold, so every caption fits between the margins in both of its
  // pictures.
  auto fits = [&](int size) {
    QFont font;
    font.setPixelSize(size);
    font.setBold(true);  // the on picture, the wider of the two
    const QFontMetrics metrics(font);
    for (const QString& c : captions) {
      if (metrics.horizontalAdvance(c) > cellWidth - 2 * kSideMargin) return false;
    }
    return true;
  };
  while (pixels > kSmallestFittedPixels && !fits(pixels)) --pixels;
  // The loop stops at kSmallestFittedPixels whether or not the captions fit at that size.
  return pixels;
}

std::vector<QPixmap> ScaledViewButtonList(const std::vector<QString>& captions, int width,
                                          int height, int fontPixels, float scale) {
  // The cell size is truncated, not rounded: width 90 at scale 0.75 gives 67.
  const int cellWidth = static_cast<int>(static_cast<float>(width) * scale);
  const int cellHeight = static_cast<int>(static_cast<float>(height) * scale);
  return ViewButtonList(captions, cellWidth, cellHeight,
                        ScaledCaptionPixels(captions, cellWidth, fontPixels, scale));
}

std::vector<QPixmap> RenderingKindList(int width, int height) {
  std::vector<QPixmap> list;
  for (int kind = 0; kind < 2; ++kind) {
    for (bool on : {false, true}) {
      QPixmap pm = ui::BlankPicture(width, height);
      QPainter p(&pm);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(on ? kFocus : kNormal, 2));
      // The centre is raised 2 pixels and the radius keeps 8 pixels from the nearer edge, which
      // leaves the bottom rows for the underline.
      const QPointF c(width / 2.0, height / 2.0 - 2);
      const double r = std::min(width, height) / 2.0 - 8;
      if (kind == 0) {  // bars
        for (int i = 0; i < 4; ++i) {
          // (i * 7) % 4 gives 0, 3, 2 and 1 for the four bars. Their heights are therefore 0.8,
          // 1.2, about 1.07 and about 0.93 times r, and all stand on the line c.y + r.
          const double h = r * (0.8 + 0.4 * ((i * 7) % 4) / 3.0);
          p.drawLine(QPointF(c.x() - r + i * r * 0.66, c.y() + r),
                     QPointF(c.x() - r + i * r * 0.66, c.y() + r - h));
        }
      } else {  // radar
        QPolygonF poly;
        for (int i = 0; i < 6; ++i) {
          // Places six corners 60 degrees apart, the first straight above the centre at -90
          // degrees.
          const double a = i * M_PI / 3 - M_PI / 2;
          poly << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        }
        p.drawPolygon(poly);
        p.drawEllipse(c, r * 0.35, r * 0.35);
      }
      if (on) p.fillRect(QRectF(width * 0.25, height - 4, width * 0.5, 2), kFocus);
      // Ending the painter before the pixmap is copied into the list means the copy holds the
      // finished drawing.
      p.end();
      list.push_back(pm);
    }
  }
  return list;
}

std::array<QPixmap, 3> TitleBackground() {
  constexpr int kHeight = 64;
  // The bar stretches the middle over its width, so a few columns are enough; the edges are
  // one-pixel lines.
  constexpr int kMiddleWidth = 4;
  constexpr int kEdgeWidth = 1;
  const QPixmap middle = ui::GradientBackground(kMiddleWidth, kHeight, QColor(0x3A, 0x3A, 0x3A),
                                                QColor(0x2A, 0x2A, 0x2A));
  QPixmap edge(kEdgeWidth, kHeight);
  edge.fill(QColor(0x55, 0x55, 0x55));
  // The same edge picture serves as both the left and the right edge.
  return {edge, middle, edge};
}

QPixmap ButtonFace(int width, int height, bool blue) {
  const ui::FacePalette blueFace{QColor(0x4D, 0x9F, 0xF2), QColor(0x1F, 0x6C, 0xC0), kFaceBorder,
                                 kFaceCornerRadius};
  const ui::FacePalette blackFace{QColor(0x50, 0x50, 0x50), QColor(0x2C, 0x2C, 0x2C), kFaceBorder,
                                  kFaceCornerRadius};
  // Both faces share the faint border and the 4-pixel corner radius; only their two colours
  // differ.
  return ui::RoundedFace(width, height, blue ? blueFace : blackFace);
}

// Darker than the Wi-Fi dialog's background.
QPixmap DialogBackground(int width, int height) {
  return ui::GradientBackground(width, height, QColor(0x33, 0x33, 0x33), QColor(0x1E, 0x1E, 0x1E));
}

std::vector<QPixmap> SwitchList() {
  std::vector<QPixmap> list;
  for (bool on : {false, true}) {
    QPixmap pm = ui::BlankPicture(60, 20);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? kFocus : QColor(0x60, 0x60, 0x60));
    p.drawRoundedRect(QRectF(0, 0, 60, 20), 10, 10);
    p.setBrush(Qt::white);
    // The knob sits left at x 10 when off and right at x 50 when on. The label fills the 40 pixels
    // on the knob's other side: x 20 to 60 for OFF, 0 to 40 for ON.
    p.drawEllipse(QPointF(on ? 50 : 10, 10), 8, 8);
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(10);
    p.setFont(f);
    p.drawText(QRect(on ? 0 : 20, 0, 40, 20), Qt::AlignCenter, on ? "ON" : "OFF");
    p.end();
    list.push_back(pm);
  }
  return list;
}

QPixmap EmptyProductPicture() {
  QPixmap pm(89, 89);
  // Unlike the other pictures, this one starts from a fill in the theme's dark colour.
  pm.fill(ui::ToQColor(kThemeDark));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x80, 0x80, 0x80), 2));
  p.drawRoundedRect(QRectF(18, 26, 53, 38), 4, 4);
  p.drawEllipse(QPointF(44.5, 45), 11, 11);
  p.drawRect(QRectF(32, 20, 16, 6));
  return pm;
}

QPixmap Logo(int size) {
  QPixmap pm = ui::BlankPicture(size, size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The gradient turns around the centre from 90 degrees and ends on its starting colour, so the
  // ring shows no seam.
  QConicalGradient g(size / 2.0, size / 2.0, 90);
  g.setColorAt(0.0, QColor(0xE0, 0x40, 0x40));
  g.setColorAt(0.33, QColor(0x40, 0xC0, 0x40));
  g.setColorAt(0.66, QColor(0x40, 0x60, 0xE0));
  g.setColorAt(1.0, QColor(0xE0, 0x40, 0x40));
  p.setPen(QPen(QBrush(g), size / 8.0));
  // The ring's rect is inset by size / 8 and its pen is size / 8 wide, so the stroke reaches to
  // size / 16 from the edge. At 64 pixels the rect spans 8 to 56 and the stroke 4 to 60.
  p.drawEllipse(QRectF(size / 8.0, size / 8.0, size * 0.75, size * 0.75));
  return pm;
}

}  // namespace glyphs
