// The device settings dialog: automatic or manual integration time, the auxiliary temperature
// and humidity readings, the precision (long exposure) mode and the flicker mode, kept in
// ConfigPro.dat. Each choice is a pair of radio pictures; the integration time edit shows only
// in manual mode.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <array>

#include "app/core/ProSettings.h"
#include "app/dialogs/settings_save_failure.h"
#include "dataset/atomic_file.h"

class QLabel;
class QLineEdit;
namespace ui {
class TClickLabel;
class TImage;
}  // namespace ui

class TProSettingForm : public QDialog {
 public:
  explicit TProSettingForm(QWidget* owner = nullptr);

  // Radio n (its tag) chooses: even n the first of its pair (Auto, On), odd n the second.
  void radioClick(QObject* sender);
  void intTime_editChange();
  void ok_labClick(QObject* sender);
  // Reads ConfigPro.dat over the dialog's fields; nothing changes when it cannot be read, or
  // when the last save failed (the choices of that OK stay in force for this run).
  void LoadSettings();
  // Writes the fields to ConfigPro.dat whole; says why when it could not be written.
  WriteOutcome SaveSettings();
  void ShowSettings();

  const ProSettings& Settings() const { return settings_; }
  // True after an OK whose save failed: Settings(), not the file, are the settings in force.
  bool HasUnsavedSettings() const { return unsaved_; }

  std::array<ui::TClickLabel*, 8> radio_img{};
  QLineEdit* intTime_edit;
  QLabel* integrationTime_lab;
  QLabel* tempHumi_lab;
  QLabel* precisionMode_labl;
  QLabel* flicker_lab;
  QLabel* auto_lab;
  QLabel* manual_lab;
  QLabel* onTemp_lab;
  QLabel* offTemp_lab;
  QLabel* onPrecision_lab;
  QLabel* offPrecision_lab;
  QLabel* onFlicker_lab;
  QLabel* offFlicker_lab;
  QLabel* range_lab;
  QLabel* ms_lab;
  QLabel* msgIntegration_lab;
  QLabel* msgTempHumi_lab;
  QLabel* msgPrecision_lab;
  ui::TClickLabel* ok_lab;
  // 0 not selected, 1 selected.
  std::array<QPixmap, 2> radio_imgList;
  SettingsSaveTexts saveFailureTexts;

 private:
  // Lays the dialog out width pixels wide: the design's width, or less on a smaller screen.
  void LayOut(int width);
  std::uint8_t& Field(int pair);
  void ShowPair(int pair);
  void ShowManualTime();

  std::array<QWidget*, 4> panels_{};
  ui::TImage* okFace_ = nullptr;
  ProSettings settings_;
  bool unsaved_ = false;
};
