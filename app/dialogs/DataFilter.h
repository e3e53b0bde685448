// The data filter: an upper and a lower limit per parameter column, typed into a three-row
// grid under a strip of group labels. The main window shows it modally and takes the limits.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

#include "colour/color_result.h"

namespace ui {
class TClickLabel;
class TImage;
class TStringGrid;
}  // namespace ui

class TDataFilterForm : public QDialog {
 public:
  explicit TDataFilterForm(QWidget* owner = nullptr);

  void TabbedInit();
  void SetShownColumns(const std::uint8_t* shown);
  // paramIds: the ParamId of each data-grid parameter column; widths: those columns' widths;
  // gridWidth: the data grid's width (with the map's while the map is shown), which the dialog
  // follows within the design width and the screen's.
  void BuildGrid(const std::int32_t* paramIds, const int* widths, int gridWidth);
  void GetLimits(float* upper, float* lower, std::uint8_t* enabled, std::uint8_t* any) const;

  void GroupLabelClick(QObject* sender);
  void CondiReset_BtClick(QObject* sender);
  void CondiApply_BtClick(QObject* sender);

  void SetDecimalSeparator(char separator) { decimalSeparator_ = separator; }

  std::array<QString, kParamCount> paramNames;
  QString upperLabel = QStringLiteral("Upper Limit");
  QString lowerLabel = QStringLiteral("Lower Limit");
  std::array<std::uint8_t, kParamCount> shownMask{};
  int shownCount = 0;
  std::uint8_t criShown = 1;
  std::uint8_t cqsShown = 1;
  std::uint8_t specialShown = 1;
  std::array<float, kParamCount> upperLimits{};
  std::array<float, kParamCount> lowerLimits{};
  std::array<std::uint8_t, kParamCount> limitEnabled{};

  ui::TClickLabel* lab_general;
  ui::TClickLabel* lab_cri;
  ui::TClickLabel* lab_cqs;
  ui::TClickLabel* lab_special;
  std::array<QWidget*, 4> title_spilter{};
  ui::TStringGrid* FilterGrid;
  ui::TClickLabel* lab_reset;
  ui::TClickLabel* lab_apply;

 private:
  void DrawCell(QPainter& painter, int col, int row, const QRect& rect);
  int DialogWidth(int gridWidth) const;
  // Gives the dialog, its grid and its buttons the width.
  void LayOut(int width);
  void PlaceButtons(int width);
  // Reads one limit text; false when it is not a whole number.
  bool ReadLimit(const QString& text, float* value) const;

  ui::TImage* resetFace_ = nullptr;
  ui::TImage* applyFace_ = nullptr;
  QPixmap headerPicture_;
  // The width the data grid asks for, bounded by the design's; the screen may allow less.
  int wantedWidth_ = 0;
  char decimalSeparator_ = '.';
};
