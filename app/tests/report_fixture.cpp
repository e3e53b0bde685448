/*
 * Builds the inputs the report tests feed to the forms: solid images, label texts, header values,
 * a parameter grid, row colours and number formats. It also reads written PDFs back through the
 * poppler-utils command-line tools. Every tool call goes through Run, which turns a missing or
 * failing tool into a test failure and returns whatever the tool wrote to standard output.
 * PdfPagePixels and ColourNear work as a pair, rasterising one page and then comparing single
 * pixels.
 */
#include "app/tests/report_fixture.h"
#include "testing/qt_temp_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <cstdlib>

namespace report_test {
namespace {

// Makes an RGB32 image filled with one colour, so a pixel taken from the rendered page can be
// compared with that colour.
QImage Filled(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// Runs a poppler tool; a tool that is missing or fails is a test failure.
QByteArray Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  // A program that cannot be started returns empty output, so callers fall back to their defaults,
  // such as -1 pages or an empty list.
  if (!process.waitForStarted(10000)) {
    ADD_FAILURE() << program.toStdString() << " is missing (install poppler-utils)";
    return {};
  }
  // Waits up to a minute, then reports a non-zero exit or a crash together with the tool's
  // standard error.
  process.waitForFinished(60000);
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString()
                  << " failed: " << process.readAllStandardError().toStdString();
  }
  return process.readAllStandardOutput();
}

}  // namespace

Pictures MakePictures() {
  return {Filled(320, 240, QColor(200, 180, 160)), Filled(400, 100, QColor(20, 120, 220)),
          Filled(592, 304, QColor(250, 250, 240)), Filled(288, 280, QColor(240, 250, 250)),
          Filled(288, 318, QColor(250, 240, 250)), Filled(288, 289, QColor(245, 245, 230))};
}

void FillTexts(TReportForm& form, const QString& mainTitle) {
  form.MainTitle_QRLabel.text = mainTitle;
  form.titles.clear();
  // Fills titles Title1 to Title12 in order, so option tests can tell which index a chart title
  // came from.
  for (int i = 1; i <= 12; ++i) form.titles << QStringLiteral("Title%1").arg(i);
  form.headerNames = {"Product",    "Date",     "Manufacturer", "Tester", "Temperature(   C)",
                      "Equipment1", "SampleNo", "Reviewed",     "RH",     "Equipment2"};
  for (int id = 0; id < kParamCount; ++id)
    form.parameterNames[id] = QStringLiteral("Name%1").arg(id);
  // Replaces the generic names of ids 10 to 24 with R1 to R15 and ids 25 to 39 with Q1 to Q15. The
  // rendering tests count "R9" and "Q9" by these names.
  for (int i = 0; i < 15; ++i) {
    form.parameterNames[10 + i] = QStringLiteral("R%1").arg(i + 1);
    form.parameterNames[25 + i] = QStringLiteral("Q%1").arg(i + 1);
  }
  // The glyph test compares these names when deciding whether to show the lambda glyphs.
  form.parameterNames[9] = QStringLiteral("  p(nm)");
  form.parameterNames[42] = QStringLiteral("  d(nm)");
}

void FillTexts(TTimeReportForm& form) {
  form.MainTitle_QRLabel.text = QStringLiteral("Summary Title");
  form.QRLabel2.text = QStringLiteral("Table Title");
  form.titles.clear();
  for (int i = 1; i <= 12; ++i) form.titles << QStringLiteral("Title%1").arg(i);
  form.headerNames = {"Product",    "Date",     "Manufacturer", "Tester", "Temperature",
                      "Equipment1", "SampleNo", "Reviewed",     "RH",     "Equipment2"};
  form.statisticsTitles = {"Maximum", "Minimum", "Range", "Average"};
}

QStringList HeaderValues() {
  return {"Lamp A", "2026-12-01 10:00", "Acme", "Alice", "22", "SN-4711", "Bob", "45"};
}

std::vector<QString> ValueTexts() {
  std::vector<QString> texts;
  for (int n = 0; n < kParamCount; ++n) texts.push_back(QStringLiteral("%1.5").arg(n));
  return texts;
}

std::vector<int> IdentityMap() {
  std::vector<int> map;
  for (int n = 0; n < kParamCount; ++n) map.push_back(n);
  return map;
}

// Row 0 holds the titles, followed by dataRows data rows and 4 "stat" rows, so there are dataRows
// + 5 rows in all. Every row has 5 leading text columns before the kParamCount parameter columns.
ReportGrid MakeGrid(int dataRows, char separator) {
  ReportGrid grid;
  grid.decimalSeparator = separator;
  QStringList titles = {"No", "File", "Time", "Maker", "User"};
  for (int c = 0; c < kParamCount; ++c) titles << QStringLiteral("P%1").arg(c);
  grid.rows.push_back(titles);
  for (int r = 0; r < dataRows; ++r) {
    QStringList row = {QString::number(r + 1), "f", "t", "m", "u"};
    for (int c = 0; c < kParamCount; ++c) {
      // The text is (c+1) and r joined by the separator. For example, c=0, r=2 gives "1.2", or
      // "1,2" with ','. For r=12 it gives "1.12".
      QString text = QStringLiteral("%1.%2").arg(c + 1).arg(r);
      text.replace(QLatin1Char('.'), QLatin1Char(separator));
      row << text;
    }
    grid.rows.push_back(row);
  }
  for (int s = 0; s < 4; ++s)
    grid.rows.push_back(QStringList(titles.size(), QStringLiteral("stat")));
  return grid;
}

std::vector<std::uint32_t> RowColours(int rows) {
  static const std::uint32_t palette[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                          0xFF00FF, 0xFFFF00, 0x0080FF, 0x800080};
  std::vector<std::uint32_t> colours;
  // Rows 0 to 7 take the palette as it stands, and each later block of eight XORs it with a larger
  // grey step. For example, r=9 gives 0x00FF00 ^ 0x101010 = 0x10EF10.
  for (int r = 0; r < rows; ++r) colours.push_back(palette[r % 8] ^ (r / 8 * 0x101010));
  return colours;
}

std::array<int, kParamCount> Decimals() {
  std::array<int, kParamCount> decimals;
  decimals.fill(2);
  return decimals;
}

std::array<int, kParamCount> Digits() {
  std::array<int, kParamCount> digits;
  digits.fill(4);
  return digits;
}

int PdfPageCount(const QString& pdf) {
  const QString info = QString::fromUtf8(Run("pdfinfo", {pdf}));
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
          .match(info);
  // Looks for the line that begins "Pages:", and returns -1 when there is none, for example when
  // the tool failed and printed nothing.
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString PdfText(const QString& pdf, int page) {
  QStringList arguments = {"-layout", "-enc", "UTF-8"};
  // With page 0, neither -f nor -l is passed, so every page is extracted. The final "-" sends the
  // text to standard output.
  if (page > 0) arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
  arguments << pdf << "-";
  return QString::fromUtf8(Run("pdftotext", arguments));
}

std::vector<PdfImage> PdfImages(const QString& pdf) {
  std::vector<PdfImage> images;
  // Skips the two header lines. simplified() collapses the column padding, so split(' ') yields
  // the fields page, num, type, width and height in that order. Only rows whose type is "image"
  // are kept.
  const QStringList lines = QString::fromUtf8(Run("pdfimages", {"-list", pdf})).split('\n');
  // page num type width height ...; two header lines.
  for (int i = 2; i < lines.size(); ++i) {
    const QStringList fields = lines[i].simplified().split(' ');
    if (fields.size() < 5 || fields[2] != QLatin1String("image")) continue;
    images.push_back({fields[0].toInt(), fields[3].toInt(), fields[4].toInt()});
  }
  return images;
}

QImage PdfPagePixels(const QString& pdf, int page) {
  test_support::TempFolder dir("report");
  const QString prefix = test_support::QtPath(dir, "page");
  // -singlefile makes pdftoppm write prefix.png with no page number added, which is the name
  // loaded below.
  Run("pdftoppm", {"-r", "76.8", "-f", QString::number(page), "-l", QString::number(page), "-png",
                   "-singlefile", pdf, prefix});
  return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
}

bool ColourNear(const QImage& image, int x, int y, const QColor& colour, int tolerance) {
  // A point outside the image counts as no match and is never read.
  if (!image.valid(x, y)) return false;
  const QColor pixel = image.pixelColor(x, y);
  // Compares red, green and blue each against the tolerance and ignores alpha. With tolerance 2,
  // the pixel (202,180,158) matches the colour (200,180,160).
  return std::abs(pixel.red() - colour.red()) <= tolerance &&
         std::abs(pixel.green() - colour.green()) <= tolerance &&
         std::abs(pixel.blue() - colour.blue()) <= tolerance;
}

}  // namespace report_test
