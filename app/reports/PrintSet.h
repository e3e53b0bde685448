// The print setup dialog the report command shows before a report is printed or previewed: the
// report header of the chosen row (product name, sample number and reviewer completed by the
// user), the product photo and customer logo, and the report options. Print and preview hand
// the header to both report forms; the selection, the typed sample number and reviewer and the
// logo stay from one report to the next.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <string>

#include "app/reports/report_options.h"
#include "platform/ui/string_grid.h"

class QLabel;
class TCustBtn;
class TReportForm;
class TTimeReportForm;
namespace ui {
class TClickLabel;
class TImage;
}  // namespace ui

class TPrintForm : public QDialog {
 public:
  enum class Picture { Photo, Logo };

  static constexpr int kOptionCount = 10;
  static constexpr int kButtonCount = 7;
  static constexpr int kGridRows = 8;
  // A header value longer than this shows cut, with "..." (the reports get it whole).
  static constexpr int kShownCharacters = 20;
  // The pictures' boxes on the reports (top-left corners) and in the dialog (offset 2).
  static constexpr QSize kPhotoBox{160, 120};
  static constexpr QSize kLogoBox{160, 40};

  explicit TPrintForm(QWidget* owner = nullptr);

  // Option labels and button titles from their lists, grid row names, both column widths 170.
  void ApplyTexts();
  // 0 one measurement, 1 several; other values are ignored.
  void SetReportKind(int kind);
  // The row's 19 tab-ended information fields: the grid's rows 0 to 5 and the product photo.
  void SetInfoText(const std::u16string& text);
  // Report kind, CIE diagram, CCT chart, rendering chart.
  ReportOptions GetOptions() const { return selection_; }
  bool IsConfirmed() const { return confirmed_; }
  bool IsPrint() const { return print_; }
  void RefreshChecks();
  void OptionClick(QObject* sender);
  void ButtonClick(QObject* sender);
  // Reads the picture and shows it, fitted, in the dialog and on both reports. A picture that
  // cannot be read changes nothing; the reason goes to `error`.
  bool LoadPicture(const QString& path, Picture kind, QString* error);
  void lab_openClick(QObject* sender);
  void lab_clearClick(QObject* sender);
  void lab_printClick(QObject* sender);
  void Previre_BtClick(QObject* sender);
  void ExitClick(QObject* sender);
  void reject() override;
  void OnDrawCell(QPainter& painter, int col, int row, const QRect& rect,
                  const ui::TStringGrid::CellState& state);
  // Product, date, manufacturer, tester, temperature, sample number, reviewer, humidity.
  QStringList HeaderValues() const;
  // The text a header cell shows: at most kShownCharacters characters, then "...".
  static QString ShownCellText(const QString& text);
  bool OptionChecked(int option) const;

  // Report forms that get the header and the pictures; the global forms by default.
  TReportForm* reportForm = nullptr;
  TTimeReportForm* timeReportForm = nullptr;

  // Texts (the language layer replaces them).
  QStringList optionTexts;   // 10
  QStringList buttonTitles;  // 7: clear, choose, clear, choose, exit, print, preview
  QStringList rowNames;      // 8: date, manufacturer, tester, temperature, RH, product,
                             // sample number, reviewed
  QString photoCaption, logoCaption, wordLimitText;
  std::array<QString, kReportOptionCount> groupCaptions;
  QStringList titles;  // 12: the report titles of the applied language
  // The applied language's row in the welcome window's list.
  int languageIndex = 0;

  double sx = 1;
  double sy = 1;

  // Controls.
  ui::TStringGrid* PrintGrid;
  QLabel* lab_ProductPhoto;
  QWidget* ProductImage_Panel;
  ui::TImage* ImageProductPhoto;
  QLabel* lab_Logo;
  QWidget* Panel1;
  ui::TImage* CustomerLogoImage;
  // lab_ReportOption, lab_CIEOption, lab_CCTOption, lab_CRIOption
  std::array<QLabel*, kReportOptionCount> groupLabels{};
  QLabel* wordLimitLab;
  std::array<ui::TClickLabel*, kOptionCount> optionChecks{};
  std::array<QLabel*, kOptionCount> optionLabels{};
  std::array<TCustBtn*, kButtonCount> buttons{};
  QPixmap img_check, img_uncheck, img_Black, img_Blue;
  QImage Image_Buf;

 private:
  void ClearPicture(Picture kind);
  void Confirm(bool print);
  QString WholeNumberText(const QString& field) const;

  ReportOptions selection_{};
  bool confirmed_ = false;
  bool print_ = false;
  char decimalSeparator_ = '.';
};
