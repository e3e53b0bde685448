// The welcome window over fixture language files the tests write into a private folder, which
// stands for the program's own folder; the current folder is another one, which the window must
// not read.

#include "app/tests/scoped_forms.h"
#include "language/LanguageChoose.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/core/program_paths.h"
#include "app/dialogs/Option.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/main_window/welcome_hooks.h"
#include "app/program/startup.h"
#include "foundation/errmsg.h"
#include "foundation/tests/lang_fixture.h"
#include "foundation/tests/recording_member.h"
#include "language/lang_id.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "wifi/Wifi.h"

namespace fs = std::filesystem;

namespace {

const std::wstring kTrad = L"繁體中文";
const std::wstring kSimp = L"简体中文";
const std::wstring kEnglish = L"English";
const std::wstring kGerman = L"Deutsch";
const std::wstring kFrench = L"Français";

// A complete language file whose texts carry the language's name.
std::wstring LangFile(const std::wstring& name) {
  std::wstring text = L"(" + name + L")[" + name + L"_Key]\n";
  text += L"[LangName]=\"" + name + L"\"\n";
  for (const wchar_t* tag : {L"Language",
                             L"Enter",
                             L"LincenseAdv",
                             L"AcceptLic",
                             L"DeviceType",
                             L"Welcome",
                             L"checkingVersionStr",
                             L"versionIsLatestStr",
                             L"downloadLatestVersionStr",
                             L"checkVersionStr",
                             L"downloadStr",
                             L"internetCheckStr",
                             L"ChooseIP",
                             L"ChooseFile",
                             L"strNote",
                             L"Exit",
                             L"strSavePath",
                             L"strConnectServer",
                             L"strDisconnectServer",
                             L"strTransferCut",
                             L"strFileIncomplete",
                             L"strNotAllStored"})
    text += L"[" + std::wstring(tag) + L"]=\"" + tag + L" " + name + L"\"\n";
  return text;
}

class CloseWatcher : public QObject {
 public:
  int closes = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) ++closes;
    return false;
  }
};

QString Q(const std::wstring& text) { return QString::fromStdWString(text); }

class WelcomeWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    fs::create_directories(fs::path(folder_.path()) / "lang");
    fs::current_path(elsewhere_.path());
    SetProgramFolderForTest(fs::path(folder_.path()));
    ERRMSG_Quenmark::ProcessErrMsgCenter().Attach(&reports_);
    ui::SetScreenSizeOverride(QSize(1366, 768));
    forms_.Make(HistoryForm);
    forms_.Make(WifiForm);
  }
  void TearDown() override {
    welcomeForm_.FreeAll();
    forms_.FreeAll();
    ui::ClearScreenSizeOverride();
    ERRMSG_Quenmark::ProcessErrMsgCenter().Detach(&reports_);
    SetUserLangIdSourceForTest({});
    SetProgramFolderForTest(std::nullopt);
    fs::current_path(saved_);
  }

  void Write(const std::string& file, const std::wstring& text) {
    folder_.Write("lang/" + file, text);
  }
  void WriteLanguages(const std::vector<std::wstring>& names) {
    int n = 0;
    for (const std::wstring& name : names)
      Write("l" + std::to_string(n++) + ".lang", LangFile(name));
  }
  void CopyShippedEnglish() {
    fs::copy_file(fs::path(DOVO_SHIPPED_LANG_DIR) / "English.lang",
                  fs::path(folder_.path()) / "lang" / "English.lang");
  }
  TLanguageForm* Build(int langId) {
    SetUserLangIdSourceForTest([langId] { return langId; });
    welcomeForm_.Make(LanguageForm);
    return LanguageForm;
  }
  QString Chosen() const {
    const int row = LanguageForm->ListBox1->currentRow();
    return row >= 0 ? LanguageForm->ListBoxShow->item(row)->text() : QString();
  }
  static qint64 Key(const QPixmap& p) { return p.cacheKey(); }

  lang_test::TempFolder folder_;
  // The folder the program was started from.
  lang_test::TempFolder elsewhere_;
  // The main window and the Wi-Fi dialog of every test; the welcome window, which a test may
  // build more than once, on its own.
  app_test::ScopedForms forms_;
  app_test::ScopedForms welcomeForm_;
  fs::path saved_;
  RecordingMember reports_;
};

TEST_F(WelcomeWindow, FindsTheLanguagesBesideTheProgramWhateverTheCurrentFolder) {
  WriteLanguages({kEnglish, kTrad});
  // A lang folder under the current folder is not the program's.
  fs::create_directories(fs::path(elsewhere_.path()) / "lang");
  elsewhere_.Write("lang/other.lang", LangFile(kGerman));
  TLanguageForm* form = Build(1033);
  ASSERT_EQ(form->ListBox1->count(), 2);
  std::set<QString> shown;
  for (int i = 0; i < form->ListBoxShow->count(); ++i)
    shown.insert(form->ListBoxShow->item(i)->text());
  EXPECT_EQ(shown, (std::set<QString>{Q(kEnglish), Q(kTrad)}));
  EXPECT_EQ(Chosen(), Q(kEnglish));
  EXPECT_EQ(reports_.received(), 0u);
}

TEST_F(WelcomeWindow, PreselectsByLanguageIdentifierAndFiles) {
  struct Case {
    int langId;
    std::vector<std::wstring> files;
    std::wstring chosen;  // empty: the first entry of the list
  };
  const std::vector<Case> cases = {
      {1028, {kEnglish, kTrad, kSimp}, kTrad},
      {1028, {kEnglish, kSimp}, kEnglish},
      {2052, {kTrad, kEnglish, kSimp}, kSimp},
      {2052, {kEnglish, kSimp}, kEnglish},
      {2052, {kTrad, kEnglish, kSimp, kGerman}, kEnglish},
      {3076, {kTrad, kEnglish, kSimp}, kEnglish},
      {1033, {kTrad, kEnglish, kSimp}, kEnglish},
      {1033, {kGerman, kFrench}, L""},
      {1028, {kGerman, kFrench}, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.langId << " with " << c.files.size() << " files");
    fs::remove_all(fs::path(folder_.path()) / "lang");
    fs::create_directories(fs::path(folder_.path()) / "lang");
    WriteLanguages(c.files);
    TLanguageForm* form = Build(c.langId);
    ASSERT_EQ(form->ListBox1->count(), static_cast<int>(c.files.size()));
    ASSERT_EQ(form->ListBoxShow->count(), static_cast<int>(c.files.size()));
    const QString expected = c.chosen.empty() ? form->ListBoxShow->item(0)->text() : Q(c.chosen);
    EXPECT_EQ(Chosen(), expected);
    EXPECT_EQ(form->btn_select_label->text(), expected);
    // The chosen file is the loaded one: the texts are its own.
    EXPECT_EQ(form->Label2->text(), "Language " + expected);
    EXPECT_EQ(form->windowTitle(), "Welcome " + expected + "(Version: " DOVO_VERSION_TEXT ")");
    // The narrow names follow the list, in the same order.
    for (int i = 0; i < form->ListBox1->count(); ++i)
      EXPECT_EQ(form->ListBox1->item(i)->text(), form->ListBoxShow->item(i)->text());
    EXPECT_EQ(reports_.received(), 0u);
    welcomeForm_.FreeAll();
  }
}

// With three files lacking the Traditional Chinese or the English one, the guess
// 3 - tradChineseIndex - englishIndex stands only when it names the entry that is neither of
// those two; otherwise the English rule holds. Where each file lands depends on the folder's
// order, so the expectation is worked out from the indexes the window found.
TEST_F(WelcomeWindow, ThreeFilesLackingAChineseOrEnglishEntryStayWithinTheListUnder2052) {
  const std::vector<std::vector<std::wstring>> sets = {
      {kEnglish, kGerman, kSimp}, {kTrad, kGerman, kFrench}, {kGerman, kFrench, kSimp}};
  for (const auto& files : sets) {
    SCOPED_TRACE(Q(files[0] + L"," + files[1] + L"," + files[2]).toStdString());
    fs::remove_all(fs::path(folder_.path()) / "lang");
    fs::create_directories(fs::path(folder_.path()) / "lang");
    WriteLanguages(files);
    TLanguageForm* form = Build(2052);
    const int trad = form->tradChineseIndex;
    const int english = form->englishIndex;
    const int guess = 3 - trad - english;
    const bool usable = guess >= 0 && guess < 3 && guess != trad && guess != english;
    const int row = form->ListBox1->currentRow();
    ASSERT_GE(row, 0);
    ASSERT_LT(row, 3);
    EXPECT_EQ(row, usable ? guess : english);
    EXPECT_EQ(form->btn_select_label->text(), form->ListBoxShow->item(row)->text());
    welcomeForm_.FreeAll();
  }
}

TEST_F(WelcomeWindow, NoFilesStillLetsTheMainWindowGo) {
  TLanguageForm* form = Build(1033);
  EXPECT_EQ(form->ListBox1->count(), 0);
  EXPECT_EQ(form->ListBoxShow->count(), 0);
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->Label2->text().isEmpty());  // the built-in texts stand
  // Nothing reports a missing tag: no file was loaded, so none was looked up.
  EXPECT_EQ(reports_.wide.size(), 0u);
  form->btn_OK_label->Click();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(HistoryForm->isEnabled());
  EXPECT_TRUE(HistoryForm->isVisible());
}

TEST_F(WelcomeWindow, MissingLangFolderReportsOnceAndStillWorks) {
  fs::remove_all(fs::path(folder_.path()) / "lang");
  TLanguageForm* form = Build(1033);
  EXPECT_EQ(form->ListBox1->count(), 0);
  ASSERT_EQ(reports_.narrow.size(), 1u);
  EXPECT_NE(reports_.narrow[0].find("Unable to open directory: "), std::string::npos);
  form->btn_OK_label->Click();
  EXPECT_TRUE(HistoryForm->isEnabled());
}

TEST_F(WelcomeWindow, FilesLackingTagsGiveOneReportEachAndEmptyTexts) {
  Write("bare.lang", L"(Bare)[Bare_Key]\n[LangName]=\"Bare\"\n");
  Write("noheader.lang", L"just text, no header at all");
  lang_test::WriteBytes(folder_.path() + "/lang/odd.lang", std::string("\xFF\xFE\x00\xD8[", 5));
  TLanguageForm* form = Build(1033);
  ASSERT_EQ(form->ListBox1->count(), 1);
  EXPECT_EQ(Chosen(), "Bare");
  // Language, Enter, LincenseAdv, AcceptLic, DeviceType, six update texts and Welcome.
  EXPECT_EQ(reports_.wide.size(), 12u);
  EXPECT_TRUE(form->Label2->text().isEmpty());
  EXPECT_TRUE(form->btn_OK_label->text().isEmpty());
  EXPECT_TRUE(form->TntMemo1->toPlainText().isEmpty());
  EXPECT_EQ(form->windowTitle(), "(Version: " DOVO_VERSION_TEXT ")");
  for (const QString& text : form->updateTexts) EXPECT_TRUE(text.isEmpty());
}

TEST_F(WelcomeWindow, ShippedEnglishGivesTheCaption) {
  CopyShippedEnglish();
  TLanguageForm* form = Build(1033);
  EXPECT_EQ(form->windowTitle(), "Welcome to Orvilux (Version: 1.0.0)");
  EXPECT_EQ(form->btn_OK_label->text(), "OK");
  EXPECT_EQ(form->updateTexts[TLanguageForm::kCheckVersionText], "Check for updates");
  EXPECT_EQ(reports_.received(), 0u);
}

TEST_F(WelcomeWindow, ClearingEitherBoxMakesOkInertUntilBothAreSet) {
  WriteLanguages({kEnglish});
  TLanguageForm* form = Build(1033);
  const qint64 define = Key(form->img_btn_define->Picture());
  const qint64 disable = Key(form->img_btn_disable->Picture());
  const qint64 check = Key(form->img_check->Picture());
  const qint64 uncheck = Key(form->img_uncheck->Picture());
  EXPECT_EQ(Key(form->btn_OK->Picture()), define);
  EXPECT_EQ(Key(form->btn_check->pixmap()), check);
  EXPECT_EQ(Key(form->devicetype_img->pixmap()), check);

  for (ui::TClickLabel* box : {form->btn_check, form->devicetype_img}) {
    box->Click();
    EXPECT_EQ(Key(box->pixmap()), uncheck);
    EXPECT_EQ(Key(form->btn_OK->Picture()), disable);
    form->btn_OK_label->Click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(HistoryForm->isEnabled());
    box->Click();
    EXPECT_EQ(Key(box->pixmap()), check);
    EXPECT_EQ(Key(form->btn_OK->Picture()), define);
  }
  form->btn_check->Click();
  form->devicetype_img->Click();
  form->btn_OK_label->Click();
  EXPECT_FALSE(HistoryForm->isEnabled());
  form->btn_check->Click();
  EXPECT_EQ(Key(form->btn_OK->Picture()), disable);
  form->devicetype_img->Click();
  form->btn_OK_label->Click();
  EXPECT_TRUE(HistoryForm->isEnabled());
}

// Presses a key the way the keyboard does: to the focused control, which passes on what it
// does not use.
void Press(QWidget& window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = window.focusWidget() != nullptr ? window.focusWidget() : &window;
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QCoreApplication::sendEvent(target, &press);
}

// OK is the window's default: Enter applies the language once both boxes are set, also with
// the agreement text focused; in the open list Enter picks the highlighted language.
TEST_F(WelcomeWindow, EnterIsOk) {
  WriteLanguages({kEnglish, kGerman});
  TLanguageForm* form = Build(1033);
  form->btn_check->Click();
  Press(*form, Qt::Key_Return);
  EXPECT_FALSE(HistoryForm->isEnabled());
  form->btn_check->Click();

  form->btn_select_up->Click();
  const QList<QListWidgetItem*> german = form->ListBoxShow->findItems(Q(kGerman), Qt::MatchExactly);
  ASSERT_EQ(german.size(), 1);
  form->ListBoxShow->setCurrentItem(german.front());
  Press(*form, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_FALSE(form->listShown);
  EXPECT_EQ(form->btn_select_label->text(), Q(kGerman));
  EXPECT_FALSE(HistoryForm->isEnabled());

  form->TntMemo1->setFocus();
  Press(*form, Qt::Key_Return);
  EXPECT_TRUE(HistoryForm->isEnabled());
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(WifiForm->ipList_lab->text(), "ChooseIP Deutsch");
}

// The list opened with the arrow takes the keys: Down highlights the next language, Escape
// closes the list and keeps the chosen one, and Enter is OK again afterwards.
TEST_F(WelcomeWindow, EscapeClosesTheListKeepingTheChoiceAndEnterIsOkAgain) {
  WriteLanguages({kEnglish, kGerman});
  TLanguageForm* form = Build(1033);
  ASSERT_EQ(form->btn_select_label->text(), Q(kEnglish));
  const int english = form->ListBox1->currentRow();
  const QPointF arrow(form->btn_select_up->width() / 2.0, form->btn_select_up->height() / 2.0);
  QMouseEvent release(QEvent::MouseButtonRelease, arrow, form->btn_select_up->mapToGlobal(arrow),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form->btn_select_up, &release);
  ASSERT_TRUE(form->listShown);
  ASSERT_TRUE(form->ListBoxShow->isVisibleTo(form));

  Press(*form, Qt::Key_Down);
  const QListWidgetItem* highlighted = form->ListBoxShow->currentItem();
  EXPECT_TRUE(highlighted != nullptr && highlighted->text() == Q(kGerman));
  Press(*form, Qt::Key_Escape);
  EXPECT_FALSE(form->listShown);
  EXPECT_FALSE(form->ListBoxShow->isVisibleTo(form));
  EXPECT_EQ(form->ListBox1->currentRow(), english);
  EXPECT_EQ(form->btn_select_label->text(), Q(kEnglish));
  EXPECT_TRUE(form->isVisible());

  Press(*form, Qt::Key_Return);
  EXPECT_TRUE(HistoryForm->isEnabled());
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(WifiForm->ipList_lab->text(), "ChooseIP English");
}

TEST_F(WelcomeWindow, PickingALanguageChangesTheTextsAtOnceButNotTheCaption) {
  WriteLanguages({kEnglish, kGerman});
  TLanguageForm* form = Build(1033);
  const QString caption = form->windowTitle();
  const qint64 closed = Key(form->img_btn_select->Picture());
  const qint64 open = Key(form->img_btn_select_focus->Picture());
  EXPECT_FALSE(form->ListBoxShow->isVisibleTo(form));
  form->btn_select_up->Click();
  EXPECT_TRUE(form->listShown);
  EXPECT_TRUE(form->ListBoxShow->isVisibleTo(form));
  EXPECT_EQ(Key(form->btn_select_up->pixmap()), open);

  const int german =
      form->ListBoxShow->findItems(Q(kGerman), Qt::MatchExactly)[0]->listWidget()->row(
          form->ListBoxShow->findItems(Q(kGerman), Qt::MatchExactly)[0]);
  form->ListBoxShow->setCurrentRow(german);
  form->ListBoxShowClick();
  EXPECT_FALSE(form->listShown);
  EXPECT_FALSE(form->ListBoxShow->isVisibleTo(form));
  EXPECT_EQ(Key(form->btn_select_up->pixmap()), closed);
  EXPECT_EQ(form->ListBox1->currentRow(), german);
  EXPECT_EQ(form->btn_select_label->text(), Q(kGerman));
  EXPECT_EQ(form->Label2->text(), "Language Deutsch");
  EXPECT_EQ(form->Accept_Label->text(), "AcceptLic Deutsch");
  EXPECT_EQ(form->TntMemo1->toPlainText(), "LincenseAdv Deutsch");
  EXPECT_EQ(form->updateTexts[TLanguageForm::kCheckingVersionText], "checkingVersionStr Deutsch");
  EXPECT_EQ(form->lab_CheckVersion->text(), "checkVersionStr Deutsch");
  EXPECT_EQ(form->lab_Download->text(), "downloadStr Deutsch");
  EXPECT_EQ(form->windowTitle(), caption);

  // OK applies the picked language, not the preselected one.
  form->btn_OK_label->Click();
  EXPECT_EQ(WifiForm->ipList_lab->text(), "ChooseIP Deutsch");
}

TEST_F(WelcomeWindow, CloseBoxEndsTheProgramWithoutApplyingALanguage) {
  WriteLanguages({kEnglish});
  TLanguageForm* form = Build(1033);
  HistoryForm->showMaximized();
  CloseWatcher watcher;
  HistoryForm->installEventFilter(&watcher);
  const QString ipCaption = WifiForm->ipList_lab->text();
  EXPECT_TRUE(form->close());
  // The main window got the close that ends the program, not just a hide.
  EXPECT_EQ(watcher.closes, 1);
  EXPECT_FALSE(HistoryForm->isVisible());
  EXPECT_FALSE(HistoryForm->isEnabled());
  EXPECT_TRUE(WifiForm->titles.isEmpty());
  EXPECT_EQ(WifiForm->ipList_lab->text(), ipCaption);
}

TEST_F(WelcomeWindow, OkAppliesTheWifiTextsAndLetsTheMainWindowGo) {
  CopyShippedEnglish();
  TLanguageForm* form = Build(1033);
  HistoryForm->showMaximized();
  EXPECT_FALSE(HistoryForm->isEnabled());
  form->btn_OK_label->Click();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(HistoryForm->isEnabled());
  EXPECT_TRUE(HistoryForm->isVisible());
  QCoreApplication::processEvents();
  EXPECT_TRUE(HistoryForm->isActiveWindow());
  EXPECT_EQ(WifiForm->ipList_lab->text(), "IP address");
  EXPECT_EQ(WifiForm->filePath_lab->text(), "Save to");
  EXPECT_FALSE(WifiForm->lab_Note->text().isEmpty());
  EXPECT_EQ(WifiForm->titles, QStringList({"Exit", "Browse", "Start", "Stop"}));
  // Applying again (the options command) empties the list first.
  form->ApplyLanguage();
  EXPECT_EQ(WifiForm->titles.size(), 4);
}

TEST_F(WelcomeWindow, WindowStaysOnTopCentredWithItsUpdateControlsHidden) {
  WriteLanguages({kEnglish});
  TLanguageForm* form = Build(1033);
  EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(form->size(), QSize(584, 440));
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
  const std::vector<QWidget*> update = {form->lab_CheckVersion, form->lab_Download,
                                        form->lab_UpdateMsg,    form->Label1,
                                        form->ProgressBar1,     form->ListBox1};
  for (QWidget* w : update) EXPECT_FALSE(w->isVisibleTo(form));
  EXPECT_EQ(Key(form->img_welcome->Picture()), Key(form->img_welcom_adv->Picture()));
  const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
  EXPECT_LE((form->geometry().center() - centre).manhattanLength(), 2);
}

// The update controls forward to the update check: a server that cannot be reached says so in
// the message label and leaves the download control hidden.
TEST_F(WelcomeWindow, CheckVersionAgainstAnUnreachableServerSaysSo) {
  WriteLanguages({kEnglish});
  TLanguageForm* form = Build(1033);
  form->updateTexts = {QStringLiteral("checking"), QStringLiteral("latest"),
                       QStringLiteral("newer"),    QStringLiteral("check"),
                       QStringLiteral("download"), QStringLiteral("Internet need check!")};
  auto settings = std::make_shared<update::Settings>();
  // Port 1 on the loopback refuses at once.
  settings->baseUrl = "https://127.0.0.1:1/updates";
  settings->connectTimeout = std::chrono::seconds(2);
  form->updateSettings = settings;
  form->lab_CheckVersionClick(nullptr);
  EXPECT_EQ(form->lab_UpdateMsg->text(), "Internet need check!");
  EXPECT_FALSE(form->lab_Download->isVisibleTo(form));
  EXPECT_EQ(form->GetVersionText(), DOVO_VERSION_TEXT);
  EXPECT_EQ(form->GetFileVersion(), std::string(DOVO_VERSION_TEXT) + ".0");
  EXPECT_TRUE(form->IsRemoteNewer("99.0.0"));
  EXPECT_FALSE(form->IsRemoteNewer("0.9.9"));
}

// The whole start: the forms in their order, the main window maximised and disabled under the
// welcome window, and the options command's way back to the welcome window.
TEST_F(WelcomeWindow, StartShowsTheWelcomeWindowAboveTheDisabledMainWindow) {
  forms_.FreeAll();
  WriteLanguages({kEnglish, kGerman});
  SetUserLangIdSourceForTest([] { return 1033; });
  StartProgram();
  EXPECT_TRUE(LanguageForm->isVisible());
  EXPECT_TRUE(LanguageForm->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(HistoryForm->isVisible());
  EXPECT_TRUE(HistoryForm->isMaximized());
  EXPECT_FALSE(HistoryForm->isEnabled());

  // The program shows the language manager's reports in the error box, one per report.
  const int boxes = ui::UnscriptedShowings();
  const std::size_t recorded = reports_.received();
  LanguageForm->langMan->GetTag(L"NoSuchTag");
  EXPECT_EQ(ui::UnscriptedShowings(), boxes + 1);
  EXPECT_EQ(reports_.received(), recorded);

  ASSERT_TRUE(Welcome().applyLanguage);
  const int german = LanguageForm->ListBoxShow->row(
      LanguageForm->ListBoxShow->findItems(Q(kGerman), Qt::MatchExactly).at(0));
  Welcome().applyLanguage(german);
  EXPECT_TRUE(HistoryForm->isEnabled());
  EXPECT_FALSE(LanguageForm->isVisible());
  EXPECT_EQ(WifiForm->ipList_lab->text(), "ChooseIP Deutsch");

  // A language radio without a file keeps the language, applies the options and shows the
  // language in use in the options dialog again.
  OptionForm->seriesColors[0] = 0x0A0B0C;
  OptionForm->SetLanguageIndex(3);
  HistoryForm->rowColors[0] = 0;
  Welcome().applyLanguage(3);
  EXPECT_EQ(LanguageForm->ListBox1->currentRow(), german);
  EXPECT_EQ(WifiForm->ipList_lab->text(), "ChooseIP Deutsch");
  EXPECT_EQ(OptionForm->GetLanguageIndex(), german);
  EXPECT_EQ(HistoryForm->rowColors[0], 0x0A0B0Cu);
  EndProgram();
  EXPECT_FALSE(Welcome().applyLanguage);
  EXPECT_EQ(LanguageForm, nullptr);
  EXPECT_EQ(HistoryForm, nullptr);
}

}  // namespace
