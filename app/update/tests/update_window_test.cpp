// The main window's update check (tool button 14) and the download's progress dialog, end to
// end against the loopback server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <filesystem>
#include <optional>

#include "app/core/program_paths.h"
#include "app/dialogs/TCustMessageBox.h"
#include "app/dialogs/UpdateProgress.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/update/tests/update_fixture.h"
#include "components/TCustBtn.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialog_runner.h"
#include "testing/temp_folder.h"

namespace {

using testing_https::Reply;
using update::InstallResult;

// One message box as the test saw it: its body, the title on button1, the title on button0 (empty
// when button0 is not visible within the box), and whether the body fits its label.
struct Box {
  QString body, title1, title0;
  bool fits = false;  // the body fits the message label as the label lays it out
};

// Measured with the label's own font, wrapping as the label wraps.
bool FitsTheLabel(const QLabel& label) {
  // The label's own alignment, plus Qt::TextWordWrap only when the label wraps, so the measured
  // text breaks into lines the way the label would break it; without the wrap flag a long body
  // measures as one wide line.
  const int flags = static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
  const QRect needed = QFontMetrics(label.font())
                           .boundingRect(QRect(QPoint(0, 0), label.size()), flags, label.text());
  // Both sides must fit the label's current size: a body that wraps into more lines than the label
  // is tall fails, even when every line is narrow enough.
  return needed.width() <= label.width() && needed.height() <= label.height();
}

QString ShippedText(const char* file) {
  // A missing file fails this expectation, but the test still goes on with an empty text, so every
  // entry reads empty and the caller's ASSERT_FALSE on the message texts stops that language.
  QFile in(QStringLiteral(DOVO_LANG_DIR "/") + QString::fromLatin1(file));
  EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file;
  return QString::fromUtf8(in.readAll());
}

// The value of the entry [tag] of a language file's text: what its double quotes enclose.
QString EntryValue(const QString& file, const char* tag) {
  // Matches "[tag]", then any characters other than a double quote or "{", then the first quoted
  // text; the tag is escaped so its characters match literally, and a "{" before the first quote
  // makes the match fail.
  const QRegularExpression entry(QStringLiteral("\\[%1\\][^\"{]*\"([^\"]*)\"")
                                     .arg(QRegularExpression::escape(QString::fromLatin1(tag))));
  // With no match, captured(1) gives an empty string.
  return entry.match(file).captured(1);
}

// Builds the history form with fixed English texts and points its settings files at a temporary
// folder, so each test starts with the same form and nothing is written beside the binary.
class UpdateWindow : public update_test::UpdateFixture {
 protected:
  void SetUp() override {
    UpdateFixture::SetUp();
    // The main window reads and writes its settings files (Setting.dat) in a folder of the
    // test's own, not beside the test binary.
    SetProgramFolderForTest(settingsFolder.Root());
    SetUserConfigFolderForTest(settingsFolder.Root() / "user");
    // Creates the global HistoryForm that F() returns; TearDown deletes it, so each test gets a
    // fresh form.
    CreateForm(HistoryForm);
    F()->enterText = "OK";
    F()->cancelText = "Cancel";
    F()->downloadLatestVersionText = "A newer version is available ";
    F()->versionIsLatestText = "You are using the latest version.";
    F()->updateVerifyFailStr = "The update could not be verified.";
    F()->updateInstallFailStr = "The update could not be installed.";
    // The form keeps its own copy; changes a test makes to settings later reach the form only
    // through the new copy Press makes.
    F()->updateSettings = std::make_shared<update::Settings>(settings);
    // Both are shown so the visibility checks mean something: a hidden form stands for a closed
    // program, and a hidden label for a check that found the latest version.
    F()->show();
    F()->versionCheck_lab->show();
  }
  void TearDown() override {
    // Nulled after the delete so no later code reaches the old form through the global.
    delete HistoryForm;
    HistoryForm = nullptr;
    // Drops any unused modal scripts so they cannot answer a box in the next test, then puts both
    // folders back to their defaults.
    ui::ClearScripts();
    SetProgramFolderForTest(std::nullopt);
    SetUserConfigFolderForTest(std::nullopt);
  }
  THistoryForm* F() const { return HistoryForm; }

  // Presses tool button 14's command; each box shown is recorded and answered in turn.
  std::vector<Box> Press(std::vector<int> answers) {
    // Copies settings again so per-case changes to settings, such as the base URL or the timeouts,
    // take effect for this press.
    F()->updateSettings = std::make_shared<update::Settings>(settings);
    std::vector<Box> boxes;
    for (int answer : answers) {
      ui::PushModalScript([&boxes, answer](QDialog& dialog) {
        auto& box = dynamic_cast<TMessageForm&>(dialog);
        boxes.push_back(
            {box.messageLabel->text(), box.button1->titleLabel()->text(),
             box.button0->isVisibleTo(&box) ? box.button0->titleLabel()->text() : QString(),
             FitsTheLabel(*box.messageLabel)});
        (answer == 1 ? box.button1 : box.button0)->titleLabel()->Click();
      });
    }
    F()->toolCommands[kDownloadButton]();
    // Zero left means exactly as many boxes opened as answers were given; a box that never opened
    // leaves a script behind.
    EXPECT_EQ(ui::PendingScripts(), 0);
    ui::ClearScripts();
    return boxes;
  }

  test_support::TempFolder settingsFolder{"update-window"};
};

TEST_F(UpdateWindow, CheckTellsWhatTheServerSaid) {
  // The offer uses the form's downloadLatestVersionText plus "( V3.2.0 )", the latest text adds
  // our own version 1.0.0, and the failure text is fixed rather than taken from the form.
  const QString offer = "A newer version is available ( V3.2.0 )";
  const QString latest = "You are using the latest version.(V1.0.0 )";
  const QString failed = "Internet need check!";
  // Returns a closure, so each case serves its Version.txt only when the loop reaches it,
  // replacing the previous case's reply.
  const auto version = [this](int status, const char* body) {
    return [this, status, body] { Serve("Version.txt", Reply(status, body)); };
  };
  struct Case {
    const char* what;
    std::function<void()> serve;
    std::vector<int> answers;
    std::vector<QString> bodies;
    bool labelHidden;
  } cases[] = {
      {"newer, declined", version(200, "3.2.0"), {0}, {offer}, false},
      // The file's line end stays out of the box: the ")" keeps to the version's line.
      {"newer with a line end", version(200, "3.2.0\n"), {0}, {offer}, false},
      {"newer with a CR LF line end", version(200, "3.2.0\r\n"), {0}, {offer}, false},
      {"own version", version(200, "1.0.0"), {1}, {latest}, true},
      {"own version with a line end", version(200, "1.0.0\n"), {1}, {latest}, true},
      {"older version", version(200, "0.9.9"), {1}, {latest}, true},
      {"no version file", version(404, ""), {1}, {failed}, false},
      // Nothing but a version tells that ours is the latest: a sign, a missing or extra part,
      // an empty or overlong file all fail the check.
      {"not a version text", version(200, "hello"), {1}, {failed}, false},
      {"negative version", version(200, "-1.0.0"), {1}, {failed}, false},
      {"two numbers", version(200, "1.0\n"), {1}, {failed}, false},
      {"four numbers", version(200, "1.0.0.0"), {1}, {failed}, false},
      {"empty file", version(200, ""), {1}, {failed}, false},
      {"too long", version(200, "100.100.100"), {1}, {failed}, false},
      {"server down",
       [&] {
         // A closed port makes the connection fail outright.
         settings.baseUrl = "https://127.0.0.1:" + std::to_string(testing_https::ClosedPort());
       },
       {1},
       {failed},
       false},
  };
  const std::string base = settings.baseUrl;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings.baseUrl = base;
    // Shown again each time, because the latest-version cases hide it and would otherwise leave it
    // hidden for the next case.
    F()->versionCheck_lab->show();
    c.serve();
    const std::vector<Box> boxes = Press(c.answers);
    ASSERT_EQ(boxes.size(), c.bodies.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i].body, c.bodies[i]);
    EXPECT_EQ(boxes[0].title1, "OK");
    // Only the offer shows a second button, titled "Cancel"; every other box shows only "OK".
    EXPECT_EQ(boxes[0].title0, c.bodies[0] == offer ? "Cancel" : "");
    EXPECT_EQ(F()->versionCheck_lab->isVisibleTo(F()), !c.labelHidden);
    EXPECT_TRUE(F()->isVisible());
  }
  // Declining the offer downloads nothing.
  EXPECT_FALSE(Requested("OrviluxSetup.deb"));
  // Every offer in the cases above was declined with answer 0, so neither the package nor its
  // signature may be fetched.
  EXPECT_FALSE(Requested("OrviluxSetup.deb.sig"));
}

TEST_F(UpdateWindow, VerifiedPackageIsInstalledAndTheProgramCloses) {
  Serve("Version.txt", Reply(200, "3.2.0"));
  ServePackage(package, keys.Sign(package));
  // Answer 1 accepts the offer; no second box follows, because a successful install closes the
  // program.
  const std::vector<Box> boxes = Press({1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].body, "A newer version is available ( V3.2.0 )");
  ASSERT_EQ(installs.size(), 1u);
  EXPECT_EQ(installs[0].fileContent.toStdString(), package);
  EXPECT_FALSE(F()->isVisible());
  // Both the downloaded package and its signature must be gone after installing.
  EXPECT_TRUE(WorkFolderEmpty());
}

TEST_F(UpdateWindow, FailuresAreToldAndTheProgramGoesOn) {
  // A second key pair, so a signature it makes cannot be verified with the fixture's keys.
  const update_test::KeyPair otherKeys;
  struct Case {
    const char* what;
    Reply packageReply;
    std::string signature;
    int installerExit;
    QString message;
  } cases[] = {
      {"truncated", Reply(200, package).Announce(package.size() * 2), keys.Sign(package), 0,
       "Internet need check!"},
      {"another key", Reply(200, package), otherKeys.Sign(package), 0,
       "The update could not be verified."},
      {"package tool refused", Reply(200, package), keys.Sign(package), 1,
       "The update could not be installed."},
  };
  Serve("Version.txt", Reply(200, "3.2.0"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Serve("OrviluxSetup.deb", c.packageReply);
    Serve("OrviluxSetup.deb.sig", Reply(200, c.signature));
    installerExit = c.installerExit;
    installs.clear();
    // The first answer accepts the offer and the second closes the failure box.
    const std::vector<Box> boxes = Press({1, 1});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].body, c.message);
    // Only the refused case gets as far as the installer; the other two stop before it, so a
    // nonzero exit here means one install attempt was recorded.
    EXPECT_EQ(installs.size(), c.installerExit == 0 ? 0u : 1u);
    EXPECT_TRUE(F()->isVisible());
    EXPECT_TRUE(WorkFolderEmpty());
  }
}

TEST_F(UpdateWindow, EveryBoxOfTheCheckFitsItsLabelInEveryLanguage) {
  const update_test::KeyPair otherKeys;
  for (const char* file :
       {"English.lang.txt", "ChineseTraditional.lang.txt", "ChineseSimplified.lang.txt"}) {
    SCOPED_TRACE(file);
    const QString text = ShippedText(file);
    F()->enterText = EntryValue(text, "Enter");
    F()->cancelText = EntryValue(text, "Cancel");
    F()->versionIsLatestText = EntryValue(text, "versionIsLatestStr");
    F()->downloadLatestVersionText = EntryValue(text, "downloadLatestVersionStr");
    F()->updateVerifyFailStr = EntryValue(text, "updateVerifyFailStr");
    F()->updateInstallFailStr = EntryValue(text, "updateInstallFailStr");
    // An empty text would mean its entry is missing from the language file, and an empty body
    // would pass the fit check trivially.
    for (const QString* value : {&F()->versionIsLatestText, &F()->updateVerifyFailStr,
                                 &F()->updateInstallFailStr, &F()->downloadLatestVersionText}) {
      ASSERT_FALSE(value->isEmpty());
    }
    struct Case {
      const char* what;
      std::string version;
      std::string signature;
      int installerExit;
      std::vector<int> answers;
      QString lastBody;
    } cases[] = {
        {"latest", "1.0.0", "", 0, {1}, F()->versionIsLatestText + "(V1.0.0 )"},
        {"offer declined",
         "10.10.10",
         "",
         0,
         {0},
         F()->downloadLatestVersionText + "( V10.10.10 )"},
        {"not verified", "10.10.10", otherKeys.Sign(package), 0, {1, 1}, F()->updateVerifyFailStr},
        {"not installed", "10.10.10", keys.Sign(package), 8, {1, 1}, F()->updateInstallFailStr},
        {"no version text", "oops!", "", 0, {1}, "Internet need check!"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Serve("Version.txt", Reply(200, c.version));
      // The package is served in every case; with an empty signature it is never fetched, because
      // those cases end before the download.
      ServePackage(package, c.signature);
      installerExit = c.installerExit;
      const std::vector<Box> boxes = Press(c.answers);
      ASSERT_EQ(boxes.size(), c.answers.size());
      EXPECT_EQ(boxes.back().body, c.lastBody);
      for (const Box& box : boxes) EXPECT_TRUE(box.fits) << box.body.toStdString();
    }
  }
}

TEST_F(UpdateWindow, StalledServerTimesOutWhileTheGuiRuns) {
  settings.versionTimeout = std::chrono::seconds(1);
  settings.stallTimeout = std::chrono::seconds(1);
  Serve("Version.txt", Reply(200, "3.2.0").Stall(std::chrono::seconds(20)));
  // A 20 ms timer counts ticks only while the event loop runs, so the count shows whether the GUI
  // kept running during the wait.
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start(20);
  const std::vector<Box> boxes = Press({1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].body, "Internet need check!");
  // About fifty ticks fit into the second's wait; a blocked GUI thread gets none.
  EXPECT_GE(ticks, 10);
}

// Finds the open download dialog by its object name; null when none is open, or when the widget
// with that name is not a QProgressDialog.
QProgressDialog* ProgressDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == "UpdateProgress") return qobject_cast<QProgressDialog*>(widget);
  }
  return nullptr;
}

TEST_F(UpdateWindow, StatusLineShowsTheWholePerCent) {
  // 429 of 1000 bytes, then a pause long enough for a progress report.
  Serve("OrviluxSetup.deb",
        Reply(200, std::string(1000, 'q')).PauseAfter(429, std::chrono::milliseconds(1500)));
  Serve("OrviluxSetup.deb.sig", Reply(200, keys.Sign(std::string(1000, 'q'))));
  QLabel label1;
  std::vector<QString> lines;
  std::vector<QString> dialogTexts;
  bool dialogShown = false;
  // The download runs without a version check; the callback receives each status line while the
  // download is still going on, so it can look up the dialog and read its label text.
  const InstallResult result = RunUpdateDownload(F(), settings, "Cancel", [&](const QString& text) {
    label1.setText(text);
    lines.push_back(text);
    QProgressDialog* dialog = ProgressDialog();
    // Overwritten on every line, so it records whether the dialog was showing at the last report.
    dialogShown = dialog != nullptr && dialog->isVisible();
    if (dialog != nullptr) dialogTexts.push_back(dialog->labelText());
  });
  EXPECT_EQ(result, InstallResult::Installed);
  EXPECT_TRUE(dialogShown);
  // 429 of 1000 bytes is 42.9 per cent, shown as 42: the whole per cent, not rounded.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Download Status:42"), lines.end());
  EXPECT_NE(std::find(dialogTexts.begin(), dialogTexts.end(), "Download Status:42"),
            dialogTexts.end());
  EXPECT_EQ(label1.text(), "Download Status:100");
  // The dialog closes once the download returns.
  EXPECT_EQ(ProgressDialog(), nullptr);
}

TEST_F(UpdateWindow, UnknownSizeShowsABusyBar) {
  Serve("OrviluxSetup.deb",
        Reply(200, package).NoLength().PauseAfter(100, std::chrono::milliseconds(600)));
  Serve("OrviluxSetup.deb.sig", Reply(200, keys.Sign(package)));
  bool sawBusy = false;
  bool sawNumber = false;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    QProgressDialog* dialog = ProgressDialog();
    if (dialog == nullptr || !dialog->isVisible()) return;
    // A range of 0 to 0 is the busy bar; a maximum of 100 would mean a per-cent bar was shown.
    if (dialog->minimum() == 0 && dialog->maximum() == 0) sawBusy = true;
    if (dialog->maximum() == 100) sawNumber = true;
  });
  probe.start(20);
  std::vector<QString> lines;
  const InstallResult result = RunUpdateDownload(
      F(), settings, "Cancel", [&lines](const QString& text) { lines.push_back(text); });
  EXPECT_EQ(result, InstallResult::Installed);
  EXPECT_TRUE(sawBusy);
  EXPECT_FALSE(sawNumber);
  // With no known size there is no per cent, so no status line is reported at all.
  EXPECT_TRUE(lines.empty());
  ASSERT_EQ(installs.size(), 1u);
  EXPECT_EQ(installs[0].fileContent.toStdString(), package);
}

TEST_F(UpdateWindow, CancelInTheProgressDialogStopsEverything) {
  // After the first 100 bytes the server pauses far longer than the test runs, so the download is
  // still going on when the first status line arrives.
  Serve("OrviluxSetup.deb", Reply(200, package).PauseAfter(100, std::chrono::seconds(20)));
  Serve("OrviluxSetup.deb.sig", Reply(200, keys.Sign(package)));
  // The user presses the dialog's Cancel button once the first bytes have come.
  const InstallResult result = RunUpdateDownload(F(), settings, "Cancel", [](const QString&) {
    QProgressDialog* dialog = ProgressDialog();
    ASSERT_NE(dialog, nullptr);
    QPushButton* cancel = dialog->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    cancel->click();
  });
  EXPECT_EQ(result, InstallResult::Cancelled);
  EXPECT_TRUE(installs.empty());
  // The signature is fetched only after the package, so cancelling during the package download
  // means it is never requested, and the partly downloaded file must be removed.
  EXPECT_FALSE(Requested("OrviluxSetup.deb.sig"));
  EXPECT_TRUE(WorkFolderEmpty());
}

}  // namespace
