/*
 * Draws the program's logo into a white RGB32 image with QPainter, and returns the fixed footer
 * line for printed reports.
 */
#include "app/reports/report_art.h"

#include <QLinearGradient>
#include <QPainter>

QImage ProgramLogoImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient spectrum(0, 0, width, 0);
  const QColor stops[] = {QColor(120, 0, 200), QColor(0, 60, 255),  QColor(0, 200, 120),
                          QColor(240, 230, 0), QColor(255, 120, 0), QColor(220, 0, 0)};
  // The six stops spread evenly over the width: i / 5.0 gives 0, 0.2, 0.4, 0.6, 0.8 and 1.
  for (int i = 0; i < 6; ++i) spectrum.setColorAt(i / 5.0, stops[i]);
  painter.fillRect(QRectF(0, height * 0.6, width, height * 0.3), spectrum);
  painter.setPen(Qt::NoPen);
  const int dots = 5;
  for (int i = 0; i < dots; ++i) {
    painter.setBrush(stops[i]);
    const double d = height * 0.4;
    // Dot i is centred at width*(i+0.5)/5, so a 100-wide image gets centres 10, 30, 50, 70 and 90;
    // only the first five stops colour dots.
    painter.drawEllipse(QRectF(width * (i + 0.5) / dots - d / 2, height * 0.08, d, d));
  }
  return image;
}

QString ProgramFooterLine() {
  return QStringLiteral("Dovozirirure spectral light measurement - report printed by the program");
}
