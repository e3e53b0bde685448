// The one-page report of one measurement: title, customer logo, report header, product photo,
// the four chart images, 25 result values in two columns and the 15 test-colour values (R1-R15
// or Q1-Q15) with their colour squares. The form is never shown; the report command prints,
// previews or writes its page.
#pragma once

#include <QObject>
#include <QStringList>
#include <array>
#include <vector>

#include "app/reports/report_options.h"
#include "colour/color_result.h"
#include "platform/report/report.h"

class TReportForm : public QObject {
 public:
  explicit TReportForm(QObject* owner = nullptr);

  // Places every run-time label and square at the current sx, sy; the glyph labels are hidden.
  void Layout();
  // Report kind, CIE diagram, CCT chart and rendering option; sets the four chart titles again.
  void SetOptions(int kind, int cie, int cct, int rendering);
  // Product, date, manufacturer, tester, temperature, sample number, reviewer, humidity.
  void SetHeaderValues(const QStringList& values);
  // texts[n] is the shown value of parameter column n, map[n] its ParamId.
  void SetValues(const std::vector<QString>& texts, const std::vector<int>& map);
  // alignment 0 left, 1 right, 2 centred; width 0 is automatic; positions scaled by sx, sy.
  void PlaceLabel(report::TextItem& label, double size, int alignment, int width, int top, int left,
                  const QString& text) const;
  void PlaceSquare(report::RectItem& square, int top, int left) const;

  // The page with the current texts and pictures.
  report::Report& QuickRep1();

  // Form-file items (band coordinates).
  report::TextItem MainTitle_QRLabel;
  report::TextItem QRLabel7;
  report::TextItem QRLabel18;
  report::ImageItem CustLogoQRImage;
  report::ImageItem QRImage2;
  report::ImageItem Product_QRImage;
  report::ImageItem CIE_QRImage;
  report::ImageItem CRI_QRImage;
  report::ImageItem Spectrum_QRImage;
  report::ImageItem CCT_QRImage;
  std::vector<report::LineItem> titleRules;   // QRShape6, QRShape1
  std::vector<report::LineItem> detailRules;  // QRShape2, QRShape3, QRShape4, QRShape7, QRShape5

  // Run-time labels. chartTitleLabels: 0 and 2 the title lines, 3 spectrum, 4 CIE, 5 rendering,
  // 6 CCT (1 is not used).
  std::array<report::TextItem, 7> chartTitleLabels;
  std::array<report::TextItem, 8> headerNameLabels;
  std::array<report::TextItem, 8> headerValueLabels;
  std::array<report::TextItem, kParamCount> paramNameLabels;   // by ParamId
  std::array<report::TextItem, kParamCount> paramValueLabels;  // by ParamId
  std::array<report::RectItem, 15> squares;
  // 0 before the peak wavelength name, 1 before the dominant wavelength name, 2 the degree sign.
  std::array<report::TextItem, 3> glyphLabels;

  ReportOptions options{};
  // Filled by the language layer: Title1..Title12; Product, Date, Manufacturer, Tester,
  // Temperature, Equiment1, SampleNo, Reviewed, RH, Equiment2; the parameter names by ParamId.
  QStringList titles;
  QStringList headerNames;
  std::array<QString, kParamCount> parameterNames;

  // Page size over design size; 1 at A4.
  double sx = 1;
  double sy = 1;

 private:
  void SetChartTitles(double size);
  QString Title(int index) const;

  report::Report quickRep1_;
};
