/*
 * Starts the program as main() does, over a temporary program folder, and gives tests helpers that
 * wait for, maximise, resize and drive its main window. The constructor copies the shipped
 * language files, points the program folder and user language at the test's own, applies any
 * screen override, then runs the start-up and picks the language in the welcome window. The
 * destructor ends the program and then clears those settings. Maximise waits for a window manager
 * where there is one, and otherwise plays its part. LoadRows writes meter files and drives the
 * folder picker through a queued modal script.
 */
#include "app/tests/started_program.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QListWidget>
#include <filesystem>
#include <optional>

#include "app/core/program_paths.h"
#include "app/dialogs/FolderSel.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/program/startup.h"
#include "components/TCustBtn.h"
#include "dataset/tests/meter_file_writer.h"
#include "language/LanguageChoose.h"
#include "language/lang_id.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"
#include "platform/ui/speed_button.h"

namespace app_test {
namespace {
namespace fs = std::filesystem;
// The user's language as the system reports it: English (United States).
constexpr int kUserLangId = 1033;
// How long a window manager may take to map and frame a window, on a machine running many tests.
constexpr int kWindowManagerLimitMs = 10000;
// Longest wait for events on each pass of the event loop, so holds() is checked about fifty times
// a second.
constexpr int kWindowManagerSliceMs = 20;
// How long the maximised state must hold without a break before it counts as settled.
constexpr int kMaximisedSettledMs = 300;
}  // namespace

std::string LanguageTestName(const char* language) {
  const std::string name(language);
  if (name == kTraditionalChinese) return "Traditional";
  if (name == kSimplifiedChinese) return "Simplified";
  // Any name other than the two Chinese ones, unknown ones included, gives "English".
  return "English";
}

StartedProgram::StartedProgram(QSize screen, const std::string& language,
                               const fs::path& deviceLibrary) {
  fs::create_directories(folder_.Root() / "lang");
  for (const char* file : {"ChineseSimplified.lang", "ChineseTraditional.lang", "English.lang"}) {
    fs::copy_file(fs::path(DOVO_SHIPPED_LANG_DIR) / file, folder_.Root() / "lang" / file);
  }
  if (!deviceLibrary.empty()) fs::create_symlink(deviceLibrary, folder_.Root() / "libmeterlink.so");
  // These are set before StartProgram so that the start-up it runs finds them.
  SetProgramFolderForTest(folder_.Root());
  SetUserLangIdSourceForTest([] { return kUserLangId; });
  if (!screen.isEmpty()) ui::SetScreenSizeOverride(screen);
  StartProgram();
  QCoreApplication::processEvents();
  Maximise();
  const QList<QListWidgetItem*> rows =
      LanguageForm->ListBox1->findItems(QString::fromStdString(language), Qt::MatchExactly);
  // An unlisted language leaves the current row as it was and chosen_ false; ApplyLanguage still
  // runs, and StartedProgramTest then fails its SetUp.
  if (!rows.isEmpty()) LanguageForm->ListBox1->setCurrentItem(rows.front());
  chosen_ = !rows.isEmpty();
  LanguageForm->ApplyLanguage();
  QCoreApplication::processEvents();
}

StartedProgram::~StartedProgram() {
  // The program ends first, while the overrides are still in place; queued modal scripts are then
  // dropped so that the next test starts with none.
  EndProgram();
  ui::ClearScreenSizeOverride();
  ui::ClearScripts();
  SetUserLangIdSourceForTest({});
  SetProgramFolderForTest(std::nullopt);
}

void StartedProgram::RestoreTo(QSize window) {
  if (window.isEmpty()) return;
  HistoryForm->showNormal();
  HistoryForm->resize(window);
  QCoreApplication::processEvents();
}

std::string SizeName(QSize size) {
  return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

std::string RectText(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + SizeName(r.size());
}

// A failing pass invalidates held and the next passing pass restarts it, so only an unbroken run
// of steadyMs returns early; past the limit this returns silently and the caller's own checks
// report.
void AwaitSteadily(const std::function<bool()>& holds, int steadyMs) {
  QElapsedTimer clock;
  clock.start();
  QElapsedTimer held;
  while (clock.elapsed() < kWindowManagerLimitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, kWindowManagerSliceMs);
    if (!holds()) {
      held.invalidate();
    } else if (!held.isValid()) {
      held.start();
    } else if (held.elapsed() >= steadyMs) {
      return;
    }
  }
}

bool StartedProgram::UnderWindowManager() {
  return QGuiApplication::platformName() != QLatin1String("offscreen");
}

void StartedProgram::Maximise() {
  if (UnderWindowManager()) {
    // The window counts as maximised once it has filled the free area for a while.
    const QRect free = ui::AvailableScreenArea();
    AwaitSteadily(
        [&] { return HistoryForm->isMaximized() && HistoryForm->frameGeometry() == free; },
        kMaximisedSettledMs);
    return;
  }
  const QRect free = ui::AvailableScreenArea();
  // The frame's extent around the client area: a frame of 1024x768 around a client of 1000x740
  // gives 24x28, so a free area of 800x570 leaves a client of 776x542, raised to the minimum size
  // if that is larger.
  const QSize frame = HistoryForm->frameGeometry().size() - HistoryForm->size();
  const QSize size = (free.size() - frame).expandedTo(HistoryForm->minimumSize());
  // The frame's top-left goes on the free area's top-left, with the client placed by the frame's
  // offset to it.
  HistoryForm->setGeometry(QRect(
      free.topLeft() + (HistoryForm->geometry().topLeft() - HistoryForm->frameGeometry().topLeft()),
      size));
  QCoreApplication::processEvents();
}

void StartedProgram::Press(int tag) {
  // Tag indexes toolButtons unchecked.
  HistoryForm->ToolButtonClick(HistoryForm->toolButtons[static_cast<size_t>(tag)]);
}

void StartedProgram::LoadRows(int files) const {
  const fs::path meters = folder_.Root() / "meters";
  fs::create_directories(meters);
  for (int f = 0; f < files; ++f) {
    MeterFile file;
    file.lineEnd = "";  // a meter writes its file on one line
    MeterPoint point;
    // Each file gets its own spectrum: file 1 gets 2.0 and 540.
    point.spectrum = LampSpectrum(1.0 + f, 500 + 40 * f);
    file.points.push_back(point);
    folder_.WriteBytes("meters/lamp" + std::to_string(f) + ".txt", MeterFileText(file));
  }
  FolderSelect->FillTree(meters);
  for (int i = 0; i < FolderSelect->CheckListBox->count(); ++i)
    FolderSelect->CheckListBox->item(i)->setCheckState(Qt::Checked);
  // The script is queued before the press because the picker runs modally inside Press and takes
  // it as it opens.
  ui::PushModalScript([](QDialog&) { FolderSelect->buttons[1]->titleLabel()->Click(); });
  Press(kNewFileButton);
}

}  // namespace app_test
