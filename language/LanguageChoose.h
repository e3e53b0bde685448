// The welcome window: the agreement, two check boxes that must both be set, and the choice of the
// interface language among the language files of the lang folder, preselected by the user's
// language. OK applies the language to every form and lets the main window go; closing the
// window ends the program. It stays alive while hidden, so the options dialog can apply another
// language later through ApplyLanguage.
#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/settings_save_failure.h"
#include "app/update/check.h"
#include "app/update/install.h"
#include "app/update/settings.h"
#include "app/update/version.h"
#include "foundation/mutilang.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
namespace ui {
class TClickLabel;
class TImage;
}  // namespace ui

using LangList = std::vector<SMART_PTR_Quenmark::Smart_Ptr<MUTILANG_Quenmark::LangFileInf>>;

class TLanguageForm : public QWidget {
 public:
  explicit TLanguageForm(QWidget* owner = nullptr);
  ~TLanguageForm() override;

  // Applies the language selected in ListBox1 to every form, hides this window and enables,
  // focuses and shows the main window. Without any language file the forms keep their built-in
  // texts and the main window is let go all the same.
  void ApplyLanguage();
  // One applier per form, run by ApplyLanguage in this order. Each reads its tags one at a time
  // and puts each text in place before it reads the next; a tag the file lacks is reported at
  // each read and leaves its target empty, except a tag the program added, which takes its
  // English text unreported.
  void ApplyHistoryFormTexts();
  // A failure while reading is dropped; the dialog's ApplyTexts runs last in every case.
  void ApplyPrintFormTexts();
  void ApplyDataFilterFormTexts();
  void ApplyFolderSelectTexts();
  void ApplyTimeReportFormTexts();
  void ApplyReportFormTexts();
  // Also reads Config.dat into the dialog, hands its row colours to the main window and selects
  // the applied language in the dialog.
  void ApplyOptionFormTexts();
  void ApplyInputLuxTexts();
  void ApplyWifiFormTexts();
  void ApplyProSettingFormTexts();
  void ApplyInfoEditTexts();

  void ShowWelcomeImage();
  void btn_select_Click(QObject* sender);
  void ListBoxShowClick();
  void ListBox1Click();
  void OnClick(QObject* sender);
  void devicetype_imgClick(QObject* sender);
  void btn_OK_labelClick(QObject* sender);
  void FormClose();

  // The update check (its work lives in app/update; these are the window's ends of it).
  std::string GetFileVersion() const;
  std::string GetVersionText() const;
  update::TextResult HttpGetText(const std::string& url) const;
  update::FetchResult FetchRemoteVersion() const;
  bool ParseVersionText(const std::string& text, update::VersionTriple& triple) const;
  bool IsRemoteNewer(const std::string& remote) const;
  update::InstallResult DownloadAndInstall();
  void lab_DownloadClick(QObject* sender);
  void lab_CheckVersionClick(QObject* sender);
  // Where updates come from: the built-in settings while empty; tests put their own.
  std::shared_ptr<update::Settings> updateSettings;

  SMART_PTR_Quenmark::Smart_Ptr<MUTILANG_Quenmark::MutiLangBase> langMan;
  SMART_PTR_Quenmark::Smart_Ptr<LangList> langList;
  bool listShown = false;
  int tradChineseIndex = 0;
  int simpChineseIndex = 0;
  int englishIndex = 0;
  bool deviceTypeChecked = true;
  bool acceptChecked = true;
  // The update check's texts, by the tag each is read from.
  enum UpdateText : int {
    kCheckingVersionText = 0,        // checkingVersionStr
    kVersionIsLatestText = 1,        // versionIsLatestStr
    kDownloadLatestVersionText = 2,  // downloadLatestVersionStr
    kCheckVersionText = 3,           // checkVersionStr
    kDownloadText = 4,               // downloadStr
    kInternetCheckText = 5,          // internetCheckStr
    kUpdateTextEnd,
  };
  std::array<QString, kUpdateTextEnd> updateTexts;

  ui::TImage* img_welcome;
  ui::TImage* img_layer1;
  ui::TImage* img_layer2;
  QLabel* Label2;
  ui::TImage* btn_select;
  QLabel* btn_select_label;
  ui::TClickLabel* btn_select_up;
  QListWidget* ListBoxShow;
  QListWidget* ListBox1;
  QPlainTextEdit* TntMemo1;
  ui::TClickLabel* btn_check;
  QLabel* Accept_Label;
  ui::TClickLabel* devicetype_img;
  QLabel* DeviceType_label;
  ui::TImage* btn_OK;
  ui::TClickLabel* btn_OK_label;

  // The source pictures, hidden.
  ui::TImage* img_welcom_adv;
  ui::TImage* img_check;
  ui::TImage* img_uncheck;
  ui::TImage* img_btn_define;
  ui::TImage* img_btn_disable;
  ui::TImage* img_btn_select;
  ui::TImage* img_btn_select_focus;

  // The update check's controls; hidden until the update check uses them.
  ui::TClickLabel* lab_CheckVersion;
  ui::TClickLabel* lab_Download;
  QLabel* lab_UpdateMsg;
  QLabel* Label1;
  QProgressBar* ProgressBar1;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateControls();
  // Makes entry i's key the character-type locale and loads its file.
  void LoadEntry(int index);
  // The text of the tag, read from the loaded file; a tag the file lacks is reported and gives
  // the empty text, except a tag the program added (added_tags.h), which gives its English text
  // without a report.
  QString Tag(const wchar_t* tag);
  // The failed-settings-save message, shared by the options and device settings dialogs.
  SettingsSaveTexts SaveFailureTexts();
  void SetWelcomeTexts();
  void ShowOkFace();
  // Hides the drop-down list and gives the keys back to the window.
  void CloseList();
};

// Receives the language files the manager lists: keeps each record and adds its display name,
// as narrow text in the file's own locale, to the hidden narrow list.
class ListLang : public MUTILANG_Quenmark::GetLang {
 public:
  ListLang(SMART_PTR_Quenmark::Smart_Ptr<LangList> list, QListWidget* listBox,
           SMART_PTR_Quenmark::Smart_Ptr<MUTILANG_Quenmark::MutiLangBase> manager);
  void ReceiveLang(SMART_ARRAY_Quenmark::Smart_Array<char> path,
                   SMART_ARRAY_Quenmark::Smart_Array<wchar_t> key,
                   SMART_ARRAY_Quenmark::Smart_Array<wchar_t> name) override;

 private:
  SMART_PTR_Quenmark::Smart_Ptr<LangList> list_;
  QListWidget* listBox_;
  SMART_PTR_Quenmark::Smart_Ptr<MUTILANG_Quenmark::MutiLangBase> manager_;
};
