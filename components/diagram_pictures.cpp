/*
 * Renders the chromaticity-diagram picture and the plain shaded background for the charts.
 * MakeCieDiagramPicture scans each pixel row and finds where the row crosses the closed locus
 * outline from LocusOutline. It fills the spans between pairs of crossings with
 * ChromaticityColour, converting u', v' back to x, y first in mode 1. The picture spans
 * 0..DiagramXMaximum and 0..DiagramYMaximum, so it lines up with chart axes that have those
 * ranges.
 */
#include "components/diagram_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

#include "colour/color_result.h"
#include "colour/tables.h"
#include "components/srgb_bytes.h"
#include "platform/chart/chart_colour.h"

namespace {

constexpr unsigned kDarkBackground = 0x262422;
constexpr unsigned kWhiteBackground = 0xFFFFFF;

// Display colour of a chromaticity: XYZ with Y = 1, to linear sRGB (IEC 61966-2-1 matrix),
// negative parts cut off, scaled so that the largest component is full.
QRgb ChromaticityColour(double x, double y) {
  // Y is fixed at 1, so x and y set X and Z through division by y. A y at or below zero has no
  // finite value and maps to black.
  if (y <= 0) return qRgb(0, 0, 0);
  const double X = x / y;
  const double Y = 1.0;
  const double Z = (1 - x - y) / y;
  double r = 3.2406 * X - 1.5372 * Y - 0.4986 * Z;
  double g = -0.9689 * X + 1.8758 * Y + 0.0415 * Z;
  double b = 0.0557 * X - 0.2040 * Y + 1.0570 * Z;
  r = std::max(r, 0.0);
  g = std::max(g, 0.0);
  b = std::max(b, 0.0);
  // Dividing by the largest component makes the brightest channel full. For example, linear 0.5,
  // 0.25, 0 become 1, 0.5, 0 before encoding.
  const double m = std::max({r, g, b});
  if (m <= 0) return qRgb(0, 0, 0);
  return qRgb(SrgbByte(r / m), SrgbByte(g / m), SrgbByte(b / m));
}

// Spectral locus 380..780 nm in the mode's coordinates; the purple line closes it.
std::vector<QPointF> LocusOutline(int mode) {
  std::vector<QPointF> outline;
  const double* xs = GetLocus2X();
  const double* ys = GetLocus2Y();
  for (int i = 0; i < kGrid1nmCount; ++i) {
    double a = xs[i], b = ys[i];
    // Only mode 1 converts points to u', v'; every other mode keeps CIE 1931 x, y. The last point
    // is not joined to the first here.
    if (mode == 1) XyToUvPrime(xs[i], ys[i], &a, &b);
    outline.emplace_back(a, b);
  }
  return outline;
}

}  // namespace

double DiagramXMaximum(int mode) {
  // The ratios pass through float, so they equal the single-precision axis maxima exactly. Any
  // other mode gives 0.
  return mode == 0 ? static_cast<float>(20.0 / 23.0) : mode == 1 ? 0.625 : 0;
}

double DiagramYMaximum(int mode) {
  return mode == 0 ? static_cast<float>(45.0 / 46.0) : mode == 1 ? 0.703125 : 0;
}

unsigned DiagramBackgroundColour(ChartLook look) {
  return look == ChartLook::Dark ? kDarkBackground : kWhiteBackground;
}

QImage MakeCieDiagramPicture(int mode, ChartLook look, QSize size) {
  if ((mode != 0 && mode != 1) || size.isEmpty()) return QImage();
  QImage image(size, QImage::Format_RGB32);
  image.fill(chart::ToQColor(DiagramBackgroundColour(look)));
  const double xMax = DiagramXMaximum(mode);
  const double yMax = DiagramYMaximum(mode);
  const std::vector<QPointF> outline = LocusOutline(mode);
  const int w = size.width();
  const int h = size.height();
  std::vector<double> crossings;
  for (int row = 0; row < h; ++row) {
    // Pixel centres: row 0 is the top of the value range.
    const double b = (h - row - 0.5) * yMax / h;
    crossings.clear();
    for (size_t i = 0; i < outline.size(); ++i) {
      const QPointF p = outline[i];
      // The modulo makes an edge from the last locus point back to the first, which closes the
      // outline with the purple line.
      const QPointF q = outline[(i + 1) % outline.size()];
      // An edge counts only when its ends lie on opposite sides of b, with an end exactly at b
      // taken as below. A vertex on the row is then counted once, and a flat edge is never divided
      // by its zero height.
      if ((p.y() <= b) != (q.y() <= b)) {
        crossings.push_back(p.x() + (b - p.y()) * (q.x() - p.x()) / (q.y() - p.y()));
      }
    }
    // The sorted crossings pair up as (0, 1), (2, 3) and so on, and the spans between each pair
    // lie inside the outline.
    std::sort(crossings.begin(), crossings.end());
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(row));
    for (size_t c = 0; c + 1 < crossings.size(); c += 2) {
      // A column is filled when its centre lies between the two crossings. For example, with w =
      // 100, xMax = 0.8 and a crossing at 0.2, the value is 25 − 0.5 = 24.5, so the span starts at
      // column 25.
      const int from = std::max(0, static_cast<int>(std::ceil(crossings[c] * w / xMax - 0.5)));
      const int to =
          std::min(w - 1, static_cast<int>(std::floor(crossings[c + 1] * w / xMax - 0.5)));
      for (int col = from; col <= to; ++col) {
        const double a = (col + 0.5) * xMax / w;
        double x = a, y = b;
        if (mode == 1) {
          // CIE 1976 u', v' back to x, y.
          const double d = 6 * a - 16 * b + 12;
          x = 9 * a / d;
          y = 4 * b / d;
        }
        line[col] = ChromaticityColour(x, y);
      }
    }
  }
  return image;
}

QImage MakeChartBackground(ChartLook look, QSize size) {
  if (size.isEmpty()) return QImage();
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  // The gradient runs vertically from the top edge to the bottom edge.
  QLinearGradient shade(0, 0, 0, size.height());
  if (look == ChartLook::Dark) {
    shade.setColorAt(0, QColor(0x3A, 0x38, 0x36));
    shade.setColorAt(1, QColor(0x22, 0x24, 0x26));
  } else {
    shade.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    shade.setColorAt(1, QColor(0xF0, 0xF0, 0xF0));
  }
  painter.fillRect(image.rect(), shade);
  painter.end();
  return image;
}
