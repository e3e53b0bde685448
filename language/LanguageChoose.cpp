/*
 * Shows the welcome window, where the user picks the interface language, accepts the licence and
 * confirms the device type before the main window opens. The constructor has ListLang record every
 * language file found in the folder beside the executable. It then loads each file once to read
 * its LangName for the visible list and preselects one entry from the user's language ID. The
 * hidden ListBox1, the visible ListBoxShow and langList hold the entries in the same order, so one
 * row index picks the same entry in all three. OK loads the chosen file, applies it to the
 * program's forms and shows the main window; the update handlers check for and install a newer
 * version.
 */
#include "language/LanguageChoose.h"

#include "app/dialogs/Option.h"
#include "app/dialogs/UpdateProgress.h"
#include "app/update/messages.h"
#include "app/update/off_gui_thread.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <clocale>
#include <filesystem>
#include <string>

#include "app/core/program_paths.h"
#include "app/dialogs/Option.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "language/added_tags.h"
#include "language/ctype_locale.h"
#include "language/lang_id.h"
#include "language/toolkit_translation.h"
#include "language/welcome_pictures.h"
#include "platform/ui/click_label.h"
#include "platform/ui/colour.h"
#include "platform/ui/dialog_keys.h"
#include "platform/ui/fixed_window.h"
#include "platform/ui/fonts.h"
#include "platform/ui/image.h"

using MUTILANG_Quenmark::CreateMutiLang;
using MUTILANG_Quenmark::LangFileInf;
using SMART_ARRAY_Quenmark::Smart_Array;
using SMART_PTR_Quenmark::Smart_Ptr;

namespace {

// Fixed client size of the window; the constructor centres the window using half of each
// dimension.
constexpr int kClientWidth = 584;
constexpr int kClientHeight = 440;
constexpr std::uint32_t kMemoColour = 0xF3C873;
// Language IDs compared with GetUserDefaultLangID to preselect a Chinese entry; any other ID keeps
// English, or row 0 when no English entry exists.
constexpr int kLangIdChineseTaiwan = 1028;
constexpr int kLangIdChineseChina = 2052;
// These are compared with each file's LangName text, not with its key or file name, to find the
// Traditional Chinese and English rows.
const wchar_t* const kTraditionalChineseName = L"繁體中文";
const wchar_t* const kEnglishName = L"English";
const QString kLabelFamily = QStringLiteral("微軟正黑體");
constexpr int kLabelPixels = 16;
constexpr int kOkPixels = 21;

// A null array gives an empty QString instead of reading through a null pointer.
QString Wide(const Smart_Array<wchar_t>& text) {
  return text.get() != nullptr ? QString::fromWCharArray(text.get()) : QString();
}

std::wstring WideString(const Smart_Array<wchar_t>& text) {
  return text.get() != nullptr ? std::wstring(text.get()) : std::wstring();
}

// A plain-text white label on a see-through background. When place has a positive width it sets
// the whole geometry; otherwise only its top-left corner is used and the label keeps its own size.
QLabel* TextLabel(QWidget* parent, const QRect& place) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(ui::FamilyFont(kLabelFamily, kLabelPixels));
  label->setAttribute(Qt::WA_TranslucentBackground);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(palette);
  if (place.width() > 0)
    label->setGeometry(place);
  else
    label->move(place.topLeft());
  return label;
}

// A picture label that scales its image to the given rectangle and shows a hand cursor; the caller
// connects onClick.
ui::TClickLabel* ClickPicture(QWidget* parent, const QRect& place) {
  auto* label = new ui::TClickLabel(parent);
  label->setGeometry(place);
  label->setScaledContents(true);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

}  // namespace

ListLang::ListLang(Smart_Ptr<LangList> list, QListWidget* listBox,
                   Smart_Ptr<MUTILANG_Quenmark::MutiLangBase> manager)
    : list_(list), listBox_(listBox), manager_(manager) {}

// Called once for each file the manager lists. The record goes to list_ and the name becomes a row
// of listBox_ in the same call, so row i and list_[i] always name the same entry.
void ListLang::ReceiveLang(Smart_Array<char> path, Smart_Array<wchar_t> key,
                           Smart_Array<wchar_t> name) {
  auto* record = new LangFileInf;
  record->path = path;
  record->key = key;
  record->name = name;
  list_->push_back(Smart_Ptr<LangFileInf>(record));
  // The ctype locale is set from this entry's key before its name is converted, so the name's
  // conversion runs under that key's locale; a null result becomes an empty locale name or an
  // empty row.
  const Smart_Array<char> narrowKey = manager_->ToMBstring(key);
  SetCtypeLocale(narrowKey.get() != nullptr ? narrowKey.get() : "");
  const Smart_Array<char> narrowName = manager_->ToMBstring(name);
  listBox_->addItem(narrowName.get() != nullptr ? QString::fromUtf8(narrowName.get()) : QString());
}

// The window stays on top of other windows, and CustomizeWindowHint limits its title bar to the
// title, the system menu, minimise and close.
TLanguageForm::TLanguageForm(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      langMan(CreateMutiLang()),
      langList(new LangList) {
  // The controls must exist before the listing below, which fills ListBox1 and ListBoxShow.
  CreateControls();

  // The user's locale first, so the manager's own pick of a file follows it.
  SetCtypeLocale("");
  // Beside the executable, as the device library is, so the folder it was started from does not
  // matter.
  const std::string folder = (ProgramFolder() / "lang").string();
  langMan->SetLangPath(folder.c_str());

  ShowWelcomeImage();

  // Both are cleared so the entries start at row 0, in step with langList.
  langList->clear();
  ListBox1->clear();
  langMan->EnumLang(
      Smart_Ptr<MUTILANG_Quenmark::GetLang>(new ListLang(langList, ListBox1, langMan)));

  const int langId = GetUserDefaultLangID();
  // Row 0 becomes current before the loop, which loads entries but never moves the row.
  ListBox1->setCurrentRow(0);

  bool tradChineseFound = false;
  bool englishFound = false;
  const int count = ListBox1->count();
  // Every entry is loaded in turn only to read its LangName. This leaves the last entry's file
  // loaded, and LoadEntry(chosen) replaces it below whenever there is at least one entry.
  for (int i = 0; i < count; ++i) {
    LoadEntry(i);
    const Smart_Array<wchar_t> name = langMan->GetTag(L"LangName");
    ListBoxShow->addItem(Wide(name));
    const std::wstring text = WideString(name);
    if (text == kTraditionalChineseName) {
      tradChineseIndex = i;
      tradChineseFound = true;
    } else if (text == kEnglishName) {
      englishIndex = i;
      englishFound = true;
    }
  }
  // With exactly three rows the indexes sum to 0 + 1 + 2 = 3, so the remaining row is 3 minus the
  // other two; for example, Traditional at 2 and English at 0 leaves Simplified at 1.
  const bool threeExist = count == 3;
  if (threeExist) simpChineseIndex = 3 - tradChineseIndex - englishIndex;

  // The Simplified Chinese guess stands only when it names the one entry that is neither the
  // Traditional Chinese nor the English one; otherwise it could name either of those or fall
  // outside the list.
  const bool simpChineseUsable = threeExist && simpChineseIndex >= 0 && simpChineseIndex < count &&
                                 simpChineseIndex != tradChineseIndex &&
                                 simpChineseIndex != englishIndex;
  // English when it was found, otherwise row 0; a matching language ID overrides this only when
  // its own entry was found or the Simplified guess passed the checks above.
  int chosen = englishFound ? englishIndex : 0;
  if (langId == kLangIdChineseTaiwan && tradChineseFound)
    chosen = tradChineseIndex;
  else if (langId == kLangIdChineseChina && simpChineseUsable)
    chosen = simpChineseIndex;

  // With no entries nothing is loaded and the built-in texts from CreateControls stay;
  // item(chosen) needs at least one row.
  if (count > 0) {
    btn_select_label->setText(ListBoxShow->item(chosen)->text());
    ListBox1->setCurrentRow(chosen);
    LoadEntry(chosen);
    SetWelcomeTexts();
    setWindowTitle(Tag(L"Welcome") + QStringLiteral("(Version: ") +
                   QString::fromStdString(GetVersionText()) + QStringLiteral(")"));
  }

  // The list starts closed and both boxes start ticked, so OK starts enabled.
  listShown = false;
  acceptChecked = true;
  deviceTypeChecked = true;
  btn_check->setPixmap(img_check->Picture());
  devicetype_img->setPixmap(img_check->Picture());
  ShowOkFace();
  btn_select_up->setPixmap(img_btn_select->Picture());
  QPalette palette = TntMemo1->palette();
  palette.setColor(QPalette::Base, ui::ToQColor(kMemoColour));
  TntMemo1->setPalette(palette);

  // The window is moved so its centre sits on the centre of the primary screen's available area;
  // without a screen it keeps the position Qt gave it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
  }
  show();
}

TLanguageForm::~TLanguageForm() = default;

// Builds every control at fixed pixel positions inside the fixed-size client area, with English
// built-in texts.
void TLanguageForm::CreateControls() {
  setFixedSize(kClientWidth, kClientHeight);
  KeepFixedWindowReachable(this);
  // The built-in texts: they stand when no language file is found.
  setWindowTitle(QStringLiteral("Welcome (Version: ") + QString::fromStdString(GetVersionText()) +
                 QStringLiteral(")"));

  img_welcom_adv = ui::StretchedPicture(
      this, rect(), welcome_pictures::Welcome(kClientWidth, kClientHeight), false);
  // img_welcome starts empty and takes img_welcom_adv's picture in ShowWelcomeImage.
  img_welcome = ui::StretchedPicture(this, rect(), QPixmap(), true);
  img_layer1 = ui::StretchedPicture(this, QRect(20, 156, 552, 286),
                                    welcome_pictures::Layer(552, 286, true), true);
  img_layer2 = ui::StretchedPicture(this, QRect(40, 245, 511, 112),
                                    welcome_pictures::Layer(511, 112, false), true);

  Label2 = TextLabel(this, QRect(40, 168, 233, 20));
  Label2->setText(QStringLiteral("Language"));
  btn_select = ui::StretchedPicture(this, QRect(40, 192, 167, 32),
                                    welcome_pictures::SelectFace(167, 32), true);
  btn_select_label = TextLabel(this, QRect(56, 200, 150, 20));
  btn_select_up = ClickPicture(this, QRect(208, 192, 32, 32));
  btn_select_up->onClick = [this](QObject* sender) { btn_select_Click(sender); };

  TntMemo1 = new QPlainTextEdit(this);
  TntMemo1->setReadOnly(true);
  TntMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  TntMemo1->setGeometry(40, 248, 505, 105);

  // ListBoxShow is the visible drop-down that the arrow opens; ListBox1 stays hidden and holds the
  // current row that LoadEntry and ApplyLanguage read.
  ListBoxShow = new QListWidget(this);
  ListBoxShow->setGeometry(40, 224, 201, 73);
  ListBoxShow->setFrameShape(QFrame::NoFrame);
  ListBoxShow->setFont(ui::FamilyFont(kLabelFamily, kLabelPixels));
  ListBoxShow->setStyleSheet(QStringLiteral("QListWidget::item { height: 20px; }"));
  ListBoxShow->hide();
  connect(ListBoxShow, &QListWidget::itemClicked, this, [this] { ListBoxShowClick(); });
  ListBox1 = new QListWidget(this);
  ListBox1->setGeometry(320, 88, 121, 57);
  ListBox1->hide();

  btn_check = ClickPicture(this, QRect(40, 368, 14, 15));
  btn_check->onClick = [this](QObject* sender) { OnClick(sender); };
  Accept_Label = TextLabel(this, QRect(60, 368, 241, 20));
  Accept_Label->setText(QStringLiteral("I accept the terms of the licence agreement"));
  Accept_Label->adjustSize();
  devicetype_img = ClickPicture(this, QRect(40, 400, 14, 15));
  devicetype_img->onClick = [this](QObject* sender) { devicetype_imgClick(sender); };
  DeviceType_label = TextLabel(this, QRect(60, 395, 341, 20));
  DeviceType_label->setText(QStringLiteral("I use a supported spectrometer"));
  DeviceType_label->adjustSize();

  // These pictures sit at the origin as image stores: their Picture() is copied onto btn_check,
  // devicetype_img, btn_OK and btn_select_up as the state changes.
  img_check =
      ui::StretchedPicture(this, QRect(0, 0, 14, 15), welcome_pictures::CheckBox(true), false);
  img_uncheck =
      ui::StretchedPicture(this, QRect(0, 0, 14, 15), welcome_pictures::CheckBox(false), false);
  img_btn_define = ui::StretchedPicture(this, QRect(0, 0, 110, 32),
                                        welcome_pictures::OkFace(110, 32, true), false);
  img_btn_disable = ui::StretchedPicture(this, QRect(0, 0, 110, 32),
                                         welcome_pictures::OkFace(110, 32, false), false);
  img_btn_select = ui::StretchedPicture(this, QRect(0, 0, 32, 32),
                                        welcome_pictures::SelectArrow(32, false), false);
  img_btn_select_focus = ui::StretchedPicture(this, QRect(0, 0, 32, 32),
                                              welcome_pictures::SelectArrow(32, true), false);

  // btn_OK is only the picture; clicks reach btn_OK_label, which lies over it and whose text
  // changes with the language.
  btn_OK = ui::StretchedPicture(this, QRect(440, 392, 110, 32), img_btn_define->Picture(), true);
  btn_OK_label = new ui::TClickLabel(this);
  btn_OK_label->setTextFormat(Qt::PlainText);
  btn_OK_label->setGeometry(440, 395, 113, 27);
  btn_OK_label->setAlignment(Qt::AlignCenter);
  btn_OK_label->setFont(ui::FamilyFont(kLabelFamily, kOkPixels));
  btn_OK_label->SetFontColor(0xFFFFFF);
  btn_OK_label->setCursor(Qt::PointingHandCursor);
  btn_OK_label->setText(QStringLiteral("OK"));
  btn_OK_label->onClick = [this](QObject* sender) { btn_OK_labelClick(sender); };

  // Both start hidden; lab_CheckVersionClick shows lab_Download when it finds a newer version.
  lab_CheckVersion = new ui::TClickLabel(this);
  lab_CheckVersion->hide();
  lab_CheckVersion->onClick = [this](QObject* sender) { lab_CheckVersionClick(sender); };
  lab_Download = new ui::TClickLabel(this);
  lab_Download->hide();
  lab_Download->onClick = [this](QObject* sender) { lab_DownloadClick(sender); };
  lab_UpdateMsg = TextLabel(this, QRect(300, 168, 260, 20));
  lab_UpdateMsg->hide();
  Label1 = TextLabel(this, QRect(300, 192, 260, 20));
  Label1->hide();
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setGeometry(300, 216, 245, 16);
  ProgressBar1->hide();
}

void TLanguageForm::ShowWelcomeImage() { img_welcome->SetPicture(img_welcom_adv->Picture()); }

// Sets the ctype locale from the entry's key before loading its file, so the file is read under
// that key's locale. index must be a valid row of langList, because it is not checked here.
void TLanguageForm::LoadEntry(int index) {
  const LangFileInf& entry = *(*langList)[static_cast<std::size_t>(index)].get();
  const Smart_Array<char> key = langMan->ToMBstring(entry.key);
  SetCtypeLocale(key.get() != nullptr ? key.get() : "");
  langMan->LoadLangFile(entry.path.get());
}

// A tag that is not in the added list goes through GetTag, and a null result becomes an empty
// QString through Wide.
QString TLanguageForm::Tag(const wchar_t* tag) {
  // A file made before the program added a tag (a user's own translation, an older version's)
  // is no broken file: the tag takes its English text, and no box tells of it.
  if (const wchar_t* english = texts::AddedTagEnglishText(tag)) {
    const Smart_Array<wchar_t> text = langMan->FindTag(tag);
    return text.get() != nullptr ? Wide(text) : QString::fromWCharArray(english);
  }
  return Wide(langMan->GetTag(tag));
}

void TLanguageForm::SetWelcomeTexts() {
  Label2->setText(Tag(L"Language"));
  btn_OK_label->setText(Tag(L"Enter"));
  TntMemo1->setPlainText(Tag(L"LincenseAdv"));
  Accept_Label->setText(Tag(L"AcceptLic"));
  Accept_Label->adjustSize();
  DeviceType_label->setText(Tag(L"DeviceType"));
  DeviceType_label->adjustSize();
  // In UpdateText order.
  const wchar_t* const updateTags[kUpdateTextEnd] = {
      L"checkingVersionStr", L"versionIsLatestStr", L"downloadLatestVersionStr",
      L"checkVersionStr",    L"downloadStr",        L"internetCheckStr"};
  // The loop runs over updateTexts' size while indexing updateTags, so both must hold
  // kUpdateTextEnd entries.
  for (std::size_t i = 0; i < updateTexts.size(); ++i) updateTexts[i] = Tag(updateTags[i]);
}

// The enabled face shows only while both boxes are ticked, which is the same condition
// btn_OK_labelClick checks.
void TLanguageForm::ShowOkFace() {
  btn_OK->SetPicture(acceptChecked && deviceTypeChecked ? img_btn_define->Picture()
                                                        : img_btn_disable->Picture());
}

// A second click on the arrow closes the list without changing the choice.
void TLanguageForm::btn_select_Click(QObject*) {
  if (listShown) {
    CloseList();
    return;
  }
  listShown = true;
  ListBoxShow->show();
  ListBoxShow->raise();
  // The list opens on the chosen language, with the keys: the arrows move through it, Enter
  // takes the highlighted language and Escape leaves it as it was.
  ListBoxShow->setCurrentRow(ListBox1->currentRow());
  ListBoxShow->setFocus();
  btn_select_up->setPixmap(img_btn_select_focus->Picture());
}

void TLanguageForm::CloseList() {
  listShown = false;
  ListBoxShow->hide();
  btn_select_up->setPixmap(img_btn_select->Picture());
  // The keys go back to the window, where Enter is OK.
  setFocus();
}

// Moves ListBox1 to the highlighted row and loads its file at once, so the welcome texts change
// before OK is pressed; the list closes in every case.
void TLanguageForm::ListBoxShowClick() {
  const int index = ListBoxShow->currentRow();
  // Without a highlighted entry the choice stays: taking "none" would leave OK nothing to apply.
  if (index >= 0) {
    ListBox1->setCurrentRow(index);
    ListBox1Click();
    btn_select_label->setText(ListBoxShow->item(index)->text());
  }
  CloseList();
}

// Reloads the file of ListBox1's current row and refreshes the welcome and update texts; a row of
// -1, meaning none is selected, does nothing.
void TLanguageForm::ListBox1Click() {
  const int index = ListBox1->currentRow();
  if (index < 0) return;
  LoadEntry(index);
  SetWelcomeTexts();
  lab_CheckVersion->setText(updateTexts[kCheckVersionText]);
  lab_Download->setText(updateTexts[kDownloadText]);
}

// Toggles the licence tick and its picture; the OK face then follows both ticks.
void TLanguageForm::OnClick(QObject*) {
  acceptChecked = !acceptChecked;
  btn_check->setPixmap(acceptChecked ? img_check->Picture() : img_uncheck->Picture());
  ShowOkFace();
}

void TLanguageForm::devicetype_imgClick(QObject*) {
  deviceTypeChecked = !deviceTypeChecked;
  devicetype_img->setPixmap(deviceTypeChecked ? img_check->Picture() : img_uncheck->Picture());
  ShowOkFace();
}

// With either box unticked this does nothing; Enter with the list closed also comes here through
// keyPressEvent.
void TLanguageForm::btn_OK_labelClick(QObject*) {
  if (acceptChecked && deviceTypeChecked) ApplyLanguage();
}

// The current row's file is loaded again before the Apply calls, so the manager holds the chosen
// file while they run.
void TLanguageForm::ApplyLanguage() {
  if (ListBox1->count() > 0) {
    const int index = ListBox1->currentRow();
    // With entries present but no current row, the window stays open and nothing is applied.
    if (index < 0) return;
    LoadEntry(index);
    // The toolkit's own dialogs follow the language too; the texts of the language file still
    // stand wherever they are set.
    InstallToolkitTranslation(Wide((*langList)[static_cast<std::size_t>(index)].get()->key));
    ApplyHistoryFormTexts();
    ApplyPrintFormTexts();
    ApplyDataFilterFormTexts();
    ApplyFolderSelectTexts();
    ApplyTimeReportFormTexts();
    ApplyReportFormTexts();
    ApplyOptionFormTexts();
    ApplyInputLuxTexts();
    ApplyWifiFormTexts();
    ApplyProSettingFormTexts();
    ApplyInfoEditTexts();
  } else {
    // Without language files the forms keep their built-in texts; the saved options still apply.
    ApplyOptionsToMainWindow();
  }
  // The welcome window is only hidden. If a main window exists, it is enabled, shown and given the
  // focus.
  hide();
  if (HistoryForm != nullptr) {
    HistoryForm->setEnabled(true);
    HistoryForm->activateWindow();
    HistoryForm->setFocus();
    HistoryForm->show();
    HistoryForm->update();
  }
}

void TLanguageForm::FormClose() {
  if (HistoryForm != nullptr) HistoryForm->close();
}

// The event is always accepted, so this window closes after the main window's close has run.
void TLanguageForm::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void TLanguageForm::keyPressEvent(QKeyEvent* event) {
  // OK is an image label, so the window has no default button of its own. Enter takes the
  // language highlighted in the open list; with the list closed it is OK, whatever has the
  // focus. Escape closes the open list and keeps the choice.
  if (ui::IsEnterKey(*event)) {
    if (listShown)
      ListBoxShowClick();
    else
      btn_OK_labelClick(btn_OK_label);
    return;
  }
  // Escape while the list is closed, or pressed with a modifier, goes to the default handling.
  if (listShown && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    CloseList();
    return;
  }
  QWidget::keyPressEvent(event);
}

namespace {
// Built once on first use, and used whenever updateSettings holds nothing.
const update::Settings& BuiltInUpdateSettings() {
  static const update::Settings builtIn = update::DefaultSettings();
  return builtIn;
}
}  // namespace

std::string TLanguageForm::GetFileVersion() const { return update::GetFileVersion(); }

std::string TLanguageForm::GetVersionText() const { return update::GetVersionText(); }

// settings and url are captured by reference; this holds because RunOffGuiThread returns the
// request's result, so both are still alive while the request runs. The ExcludeUserInputEvents
// flag keeps user input from being handled while the window waits.
update::TextResult TLanguageForm::HttpGetText(const std::string& url) const {
  const update::Settings& settings = updateSettings ? *updateSettings : BuiltInUpdateSettings();
  return update::RunOffGuiThread([&] { return update::HttpGetText(settings, url); },
                                 QEventLoop::ExcludeUserInputEvents);
}

update::FetchResult TLanguageForm::FetchRemoteVersion() const {
  const update::Settings& settings = updateSettings ? *updateSettings : BuiltInUpdateSettings();
  return update::RunOffGuiThread([&] { return update::FetchRemoteVersion(settings); },
                                 QEventLoop::ExcludeUserInputEvents);
}

bool TLanguageForm::ParseVersionText(const std::string& text, update::VersionTriple& triple) const {
  return update::ParseVersionText(text, triple);
}

bool TLanguageForm::IsRemoteNewer(const std::string& remote) const {
  return update::IsRemoteNewer(remote, update::OwnVersion());
}

// Shows the checking text and repaints at once, because the fetch below holds this handler until
// it returns.
void TLanguageForm::lab_CheckVersionClick(QObject*) {
  lab_UpdateMsg->setTextFormat(Qt::PlainText);  // the server's text is shown as it came
  lab_UpdateMsg->setText(updateTexts[kCheckingVersionText]);
  lab_UpdateMsg->repaint();
  const update::FetchResult remote = FetchRemoteVersion();
  // Only a Newer result swaps the check label for the download label; the other outcomes just set
  // the message.
  switch (update::Classify(remote)) {
    case update::CheckOutcome::Unreachable:
      lab_UpdateMsg->setText(updateTexts[kInternetCheckText]);
      break;
    case update::CheckOutcome::Newer:
      lab_UpdateMsg->setText(
          update::RemoteVersionBody(updateTexts[kDownloadLatestVersionText], remote.text));
      lab_CheckVersion->hide();
      lab_Download->show();
      break;
    case update::CheckOutcome::Latest:
      lab_UpdateMsg->setText(
          update::RemoteVersionBody(updateTexts[kVersionIsLatestText], remote.text));
      break;
  }
  repaint();
}

// HistoryForm is dereferenced for its cancel text, so the main window must exist before a download
// starts.
update::InstallResult TLanguageForm::DownloadAndInstall() {
  // The progress dialog shows the bar and offers Cancel; Label1 follows it in words.
  const update::Settings& settings = updateSettings ? *updateSettings : BuiltInUpdateSettings();
  return RunUpdateDownload(this, settings, HistoryForm->cancelText, [this](const QString& status) {
    Label1->setText(status);
    Label1->repaint();
  });
}

// Every result except Installed keeps the window open. The verify and install failure texts are
// read from fields of the main window, so it must exist here too.
void TLanguageForm::lab_DownloadClick(QObject*) {
  switch (DownloadAndInstall()) {
    case update::InstallResult::Installed:
      close();  // the close handler closes the main window, which ends the program
      return;
    case update::InstallResult::Cancelled:
      return;
    case update::InstallResult::DownloadFailed:
      lab_UpdateMsg->setText(updateTexts[kInternetCheckText]);
      return;
    case update::InstallResult::VerifyFailed:
      lab_UpdateMsg->setText(HistoryForm->updateVerifyFailStr);
      return;
    case update::InstallResult::InstallFailed:
      lab_UpdateMsg->setText(HistoryForm->updateInstallFailStr);
      return;
  }
}
