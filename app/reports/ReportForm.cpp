#include "app/reports/ReportForm.h"

#include <algorithm>
#include <cmath>

#include "app/reports/report_art.h"
#include "app/reports/report_items.h"
#include "dataset/data_helpers.h"
#include "platform/ui/colour.h"
#include "platform/ui/fonts.h"

namespace {

using report::Align;
using report::ImageItem;
using report::LineItem;
using report::LineStyle;
using report::TextItem;

const QStringList kLabelFont = ui::FamiliesWithCjkFallback({QStringLiteral("Microsoft JhengHei")});
constexpr int kLabelHeight = 12;
constexpr double kHeaderSize = 9;
constexpr double kChartTitleSize = 10;
constexpr double kTitleSize = 12;

// Results in printing order; entry n goes to column n % 2 and line n / 2.
constexpr int kResultOrder[25] = {0, 41, 1,  42, 7,  43, 8,  44, 2, 45, 5,  48, 9,
                                  3, 46, 47, 52, 53, 50, 51, 40, 4, 56, 54, 55};

// Header lines: name list index, name place, value place, value alignment.
struct HeaderLine {
  int nameIndex, nameLeft, valueLeft, top, valueAlign;
};
constexpr HeaderLine kHeaderLines[8] = {
    {0, 208, 340, 22, 0}, {6, 208, 340, 36, 0}, {1, 208, 340, 50, 0}, {2, 208, 340, 64, 0},
    {3, 208, 340, 78, 0}, {4, 208, 340, 92, 0}, {8, 384, 530, 92, 1}, {7, 208, 340, 106, 0}};
// Header value label k takes this entry of the setup dialog's list.
constexpr int kHeaderValueOrder[8] = {0, 5, 1, 2, 3, 4, 7, 6};

// Result columns: names start at the first place, values end at the second. The right column's
// values end where the page's rules end, so a long name (PPFD with its unit) keeps clear of a
// value of 100 or more.
constexpr int kResultNameX[2] = {208, 384};
constexpr int kResultValueX[2] = {360, 552};

constexpr int kTestColourNameX[3] = {230, 350, 470};
constexpr int kTestColourValueX[3] = {290, 410, 540};
constexpr int kSquareGap = 18;

int ResultTop(int n) {
  const int line = n / 2;
  if (n < 20) return 148 + 16 * line;
  if (n < 22) return 156 + 16 * line;
  return 266 + 16 * line;
}

}  // namespace

TReportForm::TReportForm(QObject* owner) : QObject(owner) {
  setObjectName(QStringLiteral("ReportForm"));
  MainTitle_QRLabel = FixedText(30, 46, 499, 34, 18, Align::Center, {}, kLabelFont);
  QRLabel7 =
      FixedText(432, 8, 134, 14, 10, Align::Left, QStringLiteral("Tested by Photoria"), kLabelFont);
  QRLabel18 = FixedText(8, 724, 561, 13, 8, Align::Center, ProgramFooterLine(), kLabelFont);
  CustLogoQRImage.box = QRect(208, 3, 160, 40);
  Product_QRImage.box = QRect(16, 9, 160, 120);
  // The chart pictures end above the chart titles under them.
  CIE_QRImage.box = QRect(16, 140, 160, 156);
  CRI_QRImage.box = QRect(16, 320, 160, 161);
  Spectrum_QRImage.box = QRect(16, 504, 329, 169);
  CCT_QRImage.box = QRect(392, 496, 160, 177);
  // The logo between the footer rule and the footer line, in its picture's proportions.
  QRImage2.box = QRect(240, 701, 103, 22);
  QRImage2.image = ProgramLogoImage(280, 60);
  titleRules = {Rule(24, 86, 528, 2, 2, LineStyle::Solid),
                Rule(24, 90, 528, 1, 1, LineStyle::Solid)};
  detailRules = {
      Rule(200, 120, 353, 11, 1, LineStyle::DashDotDot), Rule(208, 310, 345, 6, 1, LineStyle::Dot),
      Rule(208, 430, 345, 6, 1, LineStyle::Dot), Rule(14, 693, 528, 1, 1, LineStyle::Solid),
      Rule(14, 698, 528, 2, 2, LineStyle::Solid)};
  for (report::TextItem& glyph : glyphLabels) glyph.visible = false;
  // Only the parameters the page lays out are printed (foot-candles, for one, are not).
  for (int id = 0; id < kParamCount; ++id)
    paramNameLabels[id].visible = paramValueLabels[id].visible = false;
}

QString TReportForm::Title(int index) const { return titles.value(index); }

void TReportForm::PlaceLabel(TextItem& label, double size, int alignment, int width, int top,
                             int left, const QString& text) const {
  label.width = width == 0 ? 0 : static_cast<int>(width * sx);
  label.left = static_cast<int>(left * sx);
  label.top = static_cast<int>(top * sy);
  // A larger size than the 12 units were made for would lose its descenders to the box.
  label.height =
      std::max(kLabelHeight, static_cast<int>(std::ceil(report::TextLineHeight(kLabelFont, size))));
  label.align = alignment == 1 ? Align::Right : alignment == 2 ? Align::Center : Align::Left;
  label.transparent = true;
  label.wordWrap = true;
  label.families = kLabelFont;
  label.colour = Qt::black;
  label.points = size;
  label.text = text;
}

void TReportForm::PlaceSquare(report::RectItem& square, int top, int left) const {
  square.box = QRect(static_cast<int>(left * sx), static_cast<int>(top * sy), 12, 12);
}

void TReportForm::SetChartTitles(double size) {
  using namespace report_option;
  // The spectrum's title entry is counted from the spectrum's by the report kind. This form is
  // printed only for one measurement (kind 0), so the printed title is always the spectrum's; the
  // next entry, which a kind of 1 would pick, is the CIE 1931 diagram's.
  PlaceLabel(chartTitleLabels[3], size, 2, 329, 673, 16,
             Title(report_title::kSpectrum + options[kKind]));
  PlaceLabel(chartTitleLabels[4], size, 2, 160, 296, 16,
             Title(report_title::kFirstCie + options[kCie]));
  PlaceLabel(chartTitleLabels[6], size, 2, 160, 673, 392,
             Title(report_title::kFirstCct + options[kCct]));
  PlaceLabel(chartTitleLabels[5], size, 2, 160, 484, 16,
             Title(report_title::kFirstRendering + options[kRendering]));
}

void TReportForm::Layout() {
  for (TextItem& glyph : glyphLabels) {
    glyph.visible = false;
    glyph.text.clear();
  }
  PlaceLabel(chartTitleLabels[0], kTitleSize, 0, 150, 4, 200, Title(report_title::kHeaderLine));
  PlaceLabel(chartTitleLabels[2], kTitleSize, 0, 200, 130, 200, Title(report_title::kResultsLine));
  SetChartTitles(kChartTitleSize);

  for (int k = 0; k < 8; ++k) {
    const HeaderLine& line = kHeaderLines[k];
    PlaceLabel(headerNameLabels[k], kHeaderSize, 0, 0, line.top, line.nameLeft,
               headerNames.value(line.nameIndex));
    PlaceLabel(headerValueLabels[k], kHeaderSize, line.valueAlign, 0, line.top, line.valueLeft, {});
  }
  if (headerNames.value(4).contains(QLatin1String("Temperature"))) {
    PlaceLabel(glyphLabels[2], kHeaderSize, 0, 0, 92, 272, QString(QChar(0x00B0)));
    glyphLabels[2].visible = true;
  }

  for (int n = 0; n < 25; ++n) {
    const int id = kResultOrder[n];
    const int column = n % 2;
    const int top = ResultTop(n);
    PlaceLabel(paramNameLabels[id], kHeaderSize, 0, 0, top, kResultNameX[column],
               parameterNames[id]);
    PlaceLabel(paramValueLabels[id], kHeaderSize, 1, 0, top, kResultValueX[column], {});
    paramNameLabels[id].visible = paramValueLabels[id].visible = true;
    auto wavelengthGlyph = [&](int glyph, int wantedId, const char* marker) {
      if (id != wantedId || !parameterNames[id].contains(QLatin1String(marker))) return;
      const TextItem& name = paramNameLabels[id];
      glyphLabels[glyph] = name;
      glyphLabels[glyph].width = 0;
      glyphLabels[glyph].text = QString(QChar(0x03BB));
      glyphLabels[glyph].visible = true;
    };
    wavelengthGlyph(0, kParamPeakWavelength, "p(nm)");
    wavelengthGlyph(1, kParamDominantWavelength, "d(nm)");
  }

  for (int i = 0; i < 15; ++i) {
    const int column = i / 5;
    const int top = 336 + 16 * (i % 5);
    for (int first : {kParamR1, kParamQ1}) {
      PlaceLabel(paramNameLabels[first + i], kHeaderSize, 0, 0, top, kTestColourNameX[column],
                 parameterNames[first + i]);
      PlaceLabel(paramValueLabels[first + i], kHeaderSize, 1, 0, top, kTestColourValueX[column],
                 {});
      paramNameLabels[first + i].visible = paramValueLabels[first + i].visible = true;
    }
    PlaceSquare(squares[i], top, kTestColourNameX[column] - kSquareGap);
  }
}

void TReportForm::SetOptions(int kind, int cie, int cct, int rendering) {
  options = {kind, cie, cct, rendering};
  SetChartTitles(kChartTitleSize);
}

void TReportForm::SetHeaderValues(const QStringList& values) {
  for (int k = 0; k < 8; ++k) headerValueLabels[k].text = values.value(kHeaderValueOrder[k]);
}

void TReportForm::SetValues(const std::vector<QString>& texts, const std::vector<int>& map) {
  const size_t count = std::min(texts.size(), map.size());
  for (size_t n = 0; n < count; ++n) {
    // Columns the report has no place for (no parameter, or one past the table) are skipped.
    if (map[n] < 0 || map[n] >= kParamCount) continue;
    paramValueLabels[map[n]].text = texts[n];
  }
  const int group = options[report_option::kRendering] / 2 == 1 ? 1 : 0;
  for (int i = 0; i < 15; ++i) {
    for (report::TextItem* label :
         {&paramNameLabels[kParamR1 + i], &paramValueLabels[kParamR1 + i]})
      label->visible = group == 0;
    for (report::TextItem* label :
         {&paramNameLabels[kParamQ1 + i], &paramValueLabels[kParamQ1 + i]})
      label->visible = group == 1;
    squares[i].colour = ui::ToQColor(GetSampleColor(group, i));
  }
}

report::Report& TReportForm::QuickRep1() {
  report::Report& page = quickRep1_;
  page.topMargin = 30;
  page.bottomMargin = 30;
  page.title.height = 98;
  page.title.items = {MainTitle_QRLabel, CustLogoQRImage, QRLabel7};
  for (const LineItem& rule : titleRules) page.title.items.push_back(rule);

  std::vector<report::Item>& items = page.detail.items;
  page.detail.height = 737;
  items = {Product_QRImage, CIE_QRImage, CRI_QRImage, Spectrum_QRImage,
           CCT_QRImage,     QRImage2,    QRLabel18};
  for (const LineItem& rule : detailRules) items.push_back(rule);
  for (const report::RectItem& square : squares) items.push_back(square);
  auto add = [&items](const TextItem& label) {
    if (label.visible) items.push_back(label);
  };
  for (int i : {0, 2, 3, 4, 5, 6}) add(chartTitleLabels[i]);
  for (int k = 0; k < 8; ++k) {
    add(headerNameLabels[k]);
    add(headerValueLabels[k]);
  }
  for (int id = 0; id < kParamCount; ++id) {
    add(paramNameLabels[id]);
    add(paramValueLabels[id]);
  }
  for (const TextItem& glyph : glyphLabels) add(glyph);
  return page;
}
