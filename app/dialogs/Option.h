// The options dialog: the standard lights to add as computed rows (each with an illuminance), the
// CIE chart's iso-CCT lines and blackbody locus, the 1000 row colours, the interface language
// and the export folder, kept in Config.dat between starts.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "app/core/option_config.h"
#include "app/dialogs/settings_save_failure.h"
#include "dataset/atomic_file.h"

class QColorDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPushButton;
class QRect;
class TCustBtn;
namespace ui {
class TClickLabel;
class TImage;
}  // namespace ui

class TOptionForm : public QDialog {
 public:
  explicit TOptionForm(QWidget* owner = nullptr);

  // Puts the language texts on the dialog, reads Config.dat and refills the colour list; run
  // each time a language is applied.
  void LoadAndApplyTexts();
  void LoadConfig();
  // Says why, when Config.dat could not be written; the old file is then untouched and
  // LoadConfig gives these choices, not the file's, until a save succeeds.
  WriteOutcome SaveConfig();

  // The chosen lights' ids and lux (20 slots each) and the 12 line flags as the check list shows
  // them; returns the number of chosen lights.
  int GetStdLights(std::int32_t* ids, std::int32_t* lux, std::uint8_t* flags) const;
  void SetLanguageIndex(int index);
  int GetLanguageIndex() const { return languageIndex; }
  int GetFileTitleMode() const { return fileTitleMode; }
  std::uint32_t GetSeriesColor(int i) const;
  void SetDefaultColors();

  // Handlers.
  void spbt_UseClick();
  void spbt_UnuseClick();
  void cklstBox_CIEChartSetClickCheck();
  void lab_select_allClick(QObject* sender);
  void lstColorSetDrawItem(QPainter& painter, const QRect& rect, int i) const;
  void lstColorSetClick();
  void LanguageRadioClick(QObject* sender);
  void lab_exitClick(QObject* sender);
  void lab_okClick(QObject* sender);
  void DeleteAllStdLight_BtnClick(QObject* sender);
  void BrowseFolderClick(QObject* sender);

  // Members.
  std::array<std::int32_t, kMaxChosenLights> stdLightIds{};
  std::array<std::int32_t, kMaxChosenLights> stdLightLux{};
  std::array<std::uint8_t, kCieLineCount> cieLineFlags{};
  std::int32_t stdLightCount = 0;
  std::int32_t languageIndex = 0;
  std::int32_t fileTitleMode = 0;
  std::int32_t selectAllState = 0;
  std::int32_t reservedValue = 0;
  std::array<std::uint32_t, kRowColourCount> seriesColors{};
  // The four buttons in their order in buttons and buttonTitles.
  enum Button : std::size_t { kExitButton, kOkButton, kClearLightsButton, kBrowseButton };
  std::array<TCustBtn*, 4> buttons{};
  // Filled by the language layer: four language names, three name-mode texts, and the titles of
  // Exit, Enter, delete all and browse.
  std::array<QString, kLanguageCount> languageNames;
  std::array<QString, kFileTitleModeCount> titleModeTexts;
  std::array<QString, 4> buttonTitles;
  SettingsSaveTexts saveFailureTexts;

  // Controls.
  QListWidget* lstBox_StdIllumiant;
  QPushButton* spbt_Use;
  QPushButton* spbt_Unuse;
  QListWidget* lstBox_UseStdIllumiant;
  QListWidget* cklstBox_CIEChartSet;
  ui::TClickLabel* btn_select_all;
  ui::TClickLabel* lab_select_all;
  QListWidget* lstColorSet;
  QColorDialog* ColorDialog;
  std::array<ui::TClickLabel*, kLanguageCount> img_LangSelect{};
  std::array<ui::TClickLabel*, kLanguageCount> lab_LangSelect{};
  std::array<ui::TImage*, kFileTitleModeCount> img_FileTitle{};
  std::array<QLabel*, kFileTitleModeCount> lab_FileTitle{};
  QLabel* FileTitle_lab;
  QLabel* defaultPath_lab;
  // Section captions over the lights, the chart lines, the row colours and the languages.
  QLabel* addStdIllumiant_lab;
  QLabel* cieChartSetitng_lab;
  QLabel* dataColorSet_lab;
  QLabel* langChoose_lab;
  QLineEdit* path_edit;
  ui::TImage* img_check;
  ui::TImage* img_uncheck;
  ui::TImage* img_Black;
  ui::TImage* img_Blue;
  ui::TImage* img_unSelect;
  ui::TImage* img_SelectA;

 private:
  OptionConfig CurrentConfig() const;
  void RebuildChosenList();
  void ShowChecksFromFlags();
  // Where exports go when no folder was chosen or the chosen one is gone (DefaultExportFolder).
  static QString DefaultFolderText();

  // The choices of the last OK whose save failed.
  std::optional<OptionConfig> unsavedConfig_;
};

// A chosen light as the dialog lists it, "Source: D65   lux:500".
QString ChosenLightText(int id, int lux);

// Reads Config.dat into the options dialog (with its texts) and hands its row colours to the main
// window, so saved colours apply from the start. The language layer calls it where it applies the
// options dialog's texts.
void ApplyOptionsToMainWindow();
