// The program's dialogs and boxes under a window manager, over the main window maximised: once
// the window manager has framed each, its frame lies on the screen's free area and its Ok button
// can be brought wholly onto the screen; an error box listing files in a folder of a long name
// shows each failing file's own name.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QStringList>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "app/core/history_slots.h"
#include "app/device/ProDeviceList.h"
#include "app/device/ProSetting.h"
#include "app/dialogs/FolderSel.h"
#include "app/dialogs/Option.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/tests/fake_meterlink_control.h"
#include "app/tests/started_program.h"
#include "components/TCustBtn.h"
#include "dataset/tests/meter_file_writer.h"
#include "meterlink/meterlink.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"

namespace {

namespace fs = std::filesystem;
using app_test::StartedProgram;

// How long a frame must stay put to count as settled.
constexpr int kSettledMs = 500;

// The error box's files: more than the box can list on either screen, in a folder whose name is
// as long as the file system lets a folder's name be, less the room the test's own folders take.
constexpr int kFailingFiles = 60;
constexpr int kFolderNameLength = 239;
const QString kFailure = QStringLiteral(": holds a value that is not a number");

// Waits until the window manager has framed the window and its frame has stopped moving.
void AwaitFramed(const QWidget& window) {
  QRect last;
  app_test::AwaitSteadily(
      [&] {
        const bool framed =
            window.windowHandle() != nullptr && !window.windowHandle()->frameMargins().isNull();
        const bool still = framed && window.frameGeometry() == last;
        last = window.frameGeometry();
        return still;
      },
      kSettledMs);
}

// The picture of the screen, saved where DOVO_TEST_SCREENSHOTS names a folder, for a person to
// look at.
void SaveScreenshot(const std::string& name) {
  const QByteArray folder = qgetenv("DOVO_TEST_SCREENSHOTS");
  if (folder.isEmpty()) return;
  const QSize screen = ui::ScreenSize();
  const QString file = QStringLiteral("%1/%2x%3_%4.png")
                           .arg(QString::fromLocal8Bit(folder))
                           .arg(screen.width())
                           .arg(screen.height())
                           .arg(QString::fromStdString(name));
  QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

// The window's frame lies on the free area, and its Ok button, scrolled into view where the
// window scrolls its content, lies on the window's visible part and on the free area.
void ExpectOnTheScreen(QWidget& window, QWidget& ok) {
  const QRect free = ui::AvailableScreenArea();
  EXPECT_TRUE(free.contains(window.frameGeometry()))
      << "frame " << app_test::RectText(window.frameGeometry()) << " on "
      << app_test::RectText(free);
  QRect shown = window.geometry();
  if (auto* area = window.findChild<QScrollArea*>()) {
    area->ensureWidgetVisible(&ok, 0, 0);
    const QWidget* viewport = area->viewport();
    shown = shown.intersected(QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size()));
  }
  const QRect button(ok.mapToGlobal(QPoint(0, 0)), ok.size());
  EXPECT_TRUE(free.contains(button))
      << "Ok " << app_test::RectText(button) << " on " << app_test::RectText(free);
  EXPECT_TRUE(shown.contains(button))
      << "Ok " << app_test::RectText(button) << " in " << app_test::RectText(shown);
}

QWidget* BoxOk(QDialog& dialog) {
  auto* box = qobject_cast<QMessageBox*>(&dialog);
  return box != nullptr ? box->button(QMessageBox::Ok) : nullptr;
}

// The box's lines, each shown on one row of its label: a file's line names that file, in the
// order of the files, after as much of its folder as the row has room for.
void ExpectEachFileNamed(QDialog& dialog) {
  auto* box = qobject_cast<QMessageBox*>(&dialog);
  ASSERT_NE(box, nullptr);
  const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  ASSERT_NE(label, nullptr);
  const QFontMetrics metrics(label->font());
  const QStringList lines = box->text().split(QLatin1Char('\n'));
  // No line is broken over two rows: the label is as high as it would be at any width.
  EXPECT_EQ(label->heightForWidth(label->width()), label->heightForWidth(QWIDGETSIZE_MAX));
  int named = 0;
  for (const QString& line : lines) {
    EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width()) << line.toStdString();
    if (!line.contains(QLatin1Char('/'))) continue;
    EXPECT_TRUE(
        line.endsWith(QStringLiteral("/lamp%1.txt").arg(named, 2, 10, QLatin1Char('0')) + kFailure))
        << line.toStdString();
    ++named;
  }
  // Far more files than the lines of a path broken over several rows would leave room for.
  EXPECT_GE(named, 20) << box->text().toStdString();
}

// One of the program's windows, opened from the main window as the user opens it.
struct Opening {
  const char* name;
  // Opens the window with check pushed as the script of its showing.
  std::function<void(StartedProgram&, const ui::ModalScript& check)> open;
  std::function<QWidget*(QDialog&)> ok;
  std::function<void(QDialog&)> more = [](QDialog&) {};
};

void PrintTo(const Opening& opening, std::ostream* out) { *out << opening.name; }

void OpenOptions(StartedProgram&, const ui::ModalScript& check) {
  ui::PushModalScript(check);
  StartedProgram::Press(kOptionButton);
}

// The device list with a meter connected, and its settings icon clicked.
void OpenDeviceSettings(StartedProgram& program, const ui::ModalScript& check) {
  // The copy the program loaded from beside it.
  FakeMeterlink meters((program.Folder().Root() / "libmeterlink.so").string());
  ASSERT_TRUE(meters.Loaded());
  meters.Add("KVZ-U1 SIM00001", METERLINK_TYPE_USB);
  meters.SetComPath(0, "ttyACM0");
  StartedProgram::Press(kDeviceListButton);
  ASSERT_TRUE(ProDeviceListForm->isVisible());
  const int middle = TProDeviceListForm::kRowHeight / 2;
  ProDeviceListForm->DataGridMouseDown(Qt::LeftButton,
                                       QPoint(TProDeviceListForm::kConnectIconX + 2, middle));
  ui::PushModalScript(check);
  ProDeviceListForm->DataGridMouseDown(Qt::LeftButton,
                                       QPoint(TProDeviceListForm::kSettingsIconX + 2, middle));
}

// Meter files that the folder picker lists but that fail to load, all ticked and loaded, in a
// folder whose long name repeats word.
void OpenLoadErrorBox(StartedProgram& program, const std::string& word,
                      const ui::ModalScript& check) {
  std::string folderName;
  while (folderName.size() < kFolderNameLength) folderName += word;
  folderName.resize(kFolderNameLength);
  const fs::path folder = program.Folder().Root() / folderName;
  fs::create_directories(folder);
  MeterFile file;
  file.lineEnd = "";
  MeterPoint point;
  point.spectrum = LampSpectrum();
  file.points.push_back(point);
  std::string text = MeterFileText(file);
  const std::size_t at = text.find("\"387\":");
  ASSERT_NE(at, std::string::npos);
  text.replace(at + 6, 1, "x");
  for (int f = 0; f < kFailingFiles; ++f) {
    const QString name = QStringLiteral("lamp%1.txt").arg(f, 2, 10, QLatin1Char('0'));
    program.Folder().WriteBytes(folderName + "/" + name.toStdString(), text);
  }
  FolderSelect->FillTree(folder);
  ASSERT_EQ(FolderSelect->CheckListBox->count(), kFailingFiles);
  for (int i = 0; i < kFailingFiles; ++i)
    FolderSelect->CheckListBox->item(i)->setCheckState(Qt::Checked);
  ui::PushModalScript([](QDialog&) { FolderSelect->buttons[1]->titleLabel()->Click(); });
  ui::PushModalScript(check);
  StartedProgram::Press(kNewFileButton);
}

const Opening kOpenings[] = {
    {"Options", OpenOptions, [](QDialog&) -> QWidget* { return OptionForm->buttons[1]; }},
    {"DeviceSettings", OpenDeviceSettings,
     [](QDialog&) -> QWidget* { return ProSettingForm->ok_lab; }},
    // A folder name of one word, which the box can break only anywhere, and one of words.
    {"LoadErrorBox",
     [](StartedProgram& program, const ui::ModalScript& check) {
       OpenLoadErrorBox(program, "lamp_measurements_", check);
     },
     BoxOk, ExpectEachFileNamed},
    {"LoadErrorBoxOfAFolderWithBlanks",
     [](StartedProgram& program, const ui::ModalScript& check) {
       OpenLoadErrorBox(program, "lamp measurements ", check);
     },
     BoxOk, ExpectEachFileNamed},
};

class FramedOnTheScreen : public ::testing::TestWithParam<Opening> {};

TEST_P(FramedOnTheScreen, TheFrameAndTheOkButtonLieOnTheFreeArea) {
  const Opening& opening = GetParam();
  ASSERT_TRUE(StartedProgram::UnderWindowManager());
  StartedProgram program(QSize(), app_test::kEnglish, FAKE_METERLINK_PATH);
  ASSERT_TRUE(program.LanguageChosen());
  ASSERT_TRUE(HistoryForm->isMaximized());
  bool shown = false;
  opening.open(program, [&](QDialog& dialog) {
    shown = true;
    AwaitFramed(dialog);
    SaveScreenshot(opening.name);
    QWidget* ok = opening.ok(dialog);
    ASSERT_NE(ok, nullptr);
    ExpectOnTheScreen(dialog, *ok);
    opening.more(dialog);
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(ui::PendingScripts(), 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, FramedOnTheScreen, ::testing::ValuesIn(kOpenings),
                         [](const ::testing::TestParamInfo<Opening>& info) {
                           return info.param.name;
                         });

}  // namespace
