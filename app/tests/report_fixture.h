// Shared pieces of the report tests: forms filled the way the language layer and the report
// command fill them, a grid of texts, and the poppler-utils read-back of a written PDF.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "app/reports/ReportForm.h"
#include "app/reports/TimeReport.h"

namespace report_test {

// Chart images at 1.8 times the one-page report's fields, photo and logo at their own sizes.
struct Pictures {
  QImage photo, logo, spectrum, cie, cct, rendering;
};
Pictures MakePictures();

void FillTexts(TReportForm& form, const QString& mainTitle);
void FillTexts(TTimeReportForm& form);
QStringList
HeaderValues();  // product, date, manufacturer, tester, temperature, sample, reviewer, RH

// Parameter column n is ParamId n; every value is "<n>.<row>" unless a test changes it.
std::vector<QString> ValueTexts();
std::vector<int> IdentityMap();

// A grid of `dataRows` rows with 57 parameter columns; column titles "P0".."P56"; value of
// column c in data row r: (c + 1) + r / 10 written with the separator.
ReportGrid MakeGrid(int dataRows, char separator = '.');
std::vector<std::uint32_t> RowColours(int rows);
std::array<int, kParamCount> Decimals();
std::array<int, kParamCount> Digits();

// poppler-utils; a missing tool fails the calling test.
struct PdfImage {
  int page, width, height;
};
int PdfPageCount(const QString& pdf);
QString PdfText(const QString& pdf, int page = 0);  // 0: every page
std::vector<PdfImage> PdfImages(const QString& pdf);
// The page at one pixel per report unit.
QImage PdfPagePixels(const QString& pdf, int page);
// Whether the pixel's channels are within `tolerance` of the colour.
bool ColourNear(const QImage& image, int x, int y, const QColor& colour, int tolerance = 2);

}  // namespace report_test
