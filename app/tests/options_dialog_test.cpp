/*
 * Tests the options dialog (TOptionForm) against a throwaway program folder: its defaults, the
 * standard-light lists and their lux box, the chart-line ticks, the colour and language choices,
 * the export folder, and how Config.dat is written, read back and handled when it is damaged,
 * missing or cannot be written. Each test builds a fresh form only after the program and
 * user-config folders point at a temporary folder, so every load and save stays inside that
 * folder. No dialog waits for a person: ui::PushModalScript queues answers that run when a modal
 * dialog opens, and TearDown drops any left over. The lux box and the message box are shared by
 * the whole suite.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/core/option_config.h"
#include "app/core/program_paths.h"
#include "app/device/ProSetting.h"
#include "app/dialogs/InputLuxForm.h"
#include "app/dialogs/Option.h"
#include "app/dialogs/TCustMessageBox.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/tests/scoped_forms.h"
#include "app/tests/scoped_home.h"
#include "components/TCustBtn.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/tests/control_layout.h"
#include "testing/qt_temp_folder.h"
#include "testing/watched_fifo.h"

namespace fs = std::filesystem;

namespace {

// Fixture owning the form under test, its temporary folder and the dialogs made per test;
// suiteForms_ holds the dialogs shared across tests.
class OptionsDialog : public ::testing::Test {
 protected:
  // InputLux and MessageForm are global pointers the form uses to ask for a lux value and to
  // report a failed save; they are made once here, and only when nothing has made them yet, so an
  // existing instance is never replaced.
  static void SetUpTestSuite() {
    suiteForms_ = std::make_unique<app_test::ScopedForms>();
    if (InputLux == nullptr) suiteForms_->Make(InputLux);
    if (MessageForm == nullptr) suiteForms_->Make(MessageForm);
  }
  // Frees the shared dialogs after the last test, once every per-test form is gone.
  static void TearDownTestSuite() { suiteForms_.reset(); }

  // The folders must be redirected before the form is built, because LoadAndApplyTexts already
  // reads Config.dat; building first would read whatever the real folders hold.
  void SetUp() override {
    SetProgramFolderForTest(dir_.Root());
    SetUserConfigFolderForTest(dir_.Root() / "user");
    form_ = std::make_unique<TOptionForm>();
    form_->LoadAndApplyTexts();
  }

  // Leftover scripts are dropped before anything is freed, so no queued answer can reach a dialog
  // in a later test; the folder overrides are lifted last, after the form is gone.
  void TearDown() override {
    ui::ClearScripts();
    forms_.FreeAll();
    form_.reset();
    SetProgramFolderForTest(std::nullopt);
    SetUserConfigFolderForTest(std::nullopt);
  }

  // Config.dat sits directly in the temporary program folder, the place the first test expects the
  // confirm to write it.
  QString ConfigPath() const { return test_support::QtPath(dir_, "Config.dat"); }

  // Picks light k in the left list and answers the lux box with text.
  void Use(int k, const QString& luxText) {
    form_->lstBox_StdIllumiant->setCurrentRow(k);
    // The scripted answer runs when spbt_UseClick opens the lux box modally; button1 is its
    // confirming button, so the typed text becomes the lux value.
    ui::PushModalScript([luxText](QDialog&) {
      InputLux->luxValue_Edit->setText(luxText);
      InputLux->button1->titleLabel()->Click();
    });
    form_->spbt_UseClick();
  }

  // Texts of the right-hand list of chosen lights, top to bottom, so whole lists can be compared
  // at once.
  QStringList Chosen() const {
    QStringList texts;
    for (int i = 0; i < form_->lstBox_UseStdIllumiant->count(); ++i) {
      texts << form_->lstBox_UseStdIllumiant->item(i)->text();
    }
    return texts;
  }

  // Shows the dialog and presses button i (0 exit, 1 enter).
  void ShowAndPress(int button) {
    // The click inside the script ends the modal run that RunModal starts, so the call returns
    // only after the button has acted.
    ui::PushModalScript(
        [this, button](QDialog&) { form_->buttons[button]->titleLabel()->Click(); });
    ui::RunModal(*form_);
  }

  // The dialogs the options dialog opens, for the whole suite.
  static inline std::unique_ptr<app_test::ScopedForms> suiteForms_;
  // Declared before form_, so in destruction the form goes before its folder.
  test_support::TempFolder dir_{"options-dialog"};
  std::unique_ptr<TOptionForm> form_;
  app_test::ScopedForms forms_;
};

TEST_F(OptionsDialog, NewInstallationHasDefaultsAndConfirmWritesTheWholeFile) {
  EXPECT_FALSE(QFile::exists(ConfigPath()));
  EXPECT_EQ(form_->windowTitle(), "Option");
  EXPECT_EQ(form_->path_edit->text(), test_support::QtPath(dir_));
  // 1000 colour rows, numbered from 1, so row 999 reads "1000".
  EXPECT_EQ(form_->lstColorSet->count(), 1000);
  EXPECT_EQ(form_->lstColorSet->item(999)->text(), "1000");
  EXPECT_EQ(form_->GetSeriesColor(0), 0x0000FFu);
  EXPECT_EQ(form_->GetSeriesColor(1), 0x00FF00u);
  EXPECT_EQ(form_->GetSeriesColor(19), 0x8000E9u);
  // The twenty repeat.
  EXPECT_EQ(form_->GetSeriesColor(20), 0x0000FFu);
  EXPECT_EQ(form_->GetLanguageIndex(), 0);
  EXPECT_EQ(form_->GetFileTitleMode(), 0);
  EXPECT_EQ(form_->lstBox_StdIllumiant->count(), 20);
  EXPECT_EQ(form_->lstBox_StdIllumiant->item(5)->text(),
            "D65---Noon Daylight: Television, sRGB color space");
  EXPECT_EQ(form_->cklstBox_CIEChartSet->item(0)->text(), "Color Temp. Line:2000(K)");
  EXPECT_EQ(form_->cklstBox_CIEChartSet->item(11)->text(), "Block Body Locus");
  ShowAndPress(1);
  // The file is a fixed 4192 bytes plus two bytes per UTF-16 unit of the export folder path: a
  // 30-unit folder gives 4252 bytes; a later test confirms that an empty folder gives exactly
  // 4192.
  EXPECT_EQ(QFileInfo(ConfigPath()).size(), 4192 + 2 * test_support::QtPath(dir_).size());
}

TEST_F(OptionsDialog, ButtonsAreScaledFromTheDesignSize) {
  // 1039 / 1008 in single precision: 844 -> 870, 72 -> 74; the height stays.
  EXPECT_EQ(form_->buttons[0]->geometry(), QRect(870, 350, 74, 33));
  EXPECT_EQ(form_->buttons[1]->geometry(), QRect(948, 350, 74, 33));
  EXPECT_EQ(form_->buttons[2]->geometry(), QRect(313, 350, 74, 33));
  EXPECT_EQ(form_->buttons[3]->geometry(), QRect(907, 300, 115, 33));
  EXPECT_EQ(form_->buttons[3]->titleLabel()->Tag(), 3);
  // Checks that each listed widget lies inside the form and overlaps none of the others.
  ui_test::ExpectInsideAndApart(
      *form_, {form_->buttons[0], form_->buttons[1], form_->buttons[2], form_->buttons[3],
               form_->path_edit, form_->cklstBox_CIEChartSet});
}

TEST_F(OptionsDialog, SelectAllBoxClearsTheListAndTheExportFolderEdit) {
  // The label gets a real text and is resized to it, so the overlap checks use the width it takes
  // on screen rather than its design width.
  form_->lab_select_all->setText(QStringLiteral("Select all"));
  form_->lab_select_all->adjustSize();
  for (const QWidget* part : {static_cast<QWidget*>(form_->btn_select_all),
                              static_cast<QWidget*>(form_->lab_select_all)}) {
    EXPECT_FALSE(part->geometry().intersects(form_->path_edit->geometry()));
    EXPECT_FALSE(part->geometry().intersects(form_->cklstBox_CIEChartSet->geometry()));
  }
}

// The add command titles the lux box's buttons before it shows it: the box itself is built
// without titles.
TEST_F(OptionsDialog, UseShowsTheLuxBoxWithItsButtonTitles) {
  InputLux->confirmTitle = QStringLiteral("OK");
  InputLux->cancelTitle = QStringLiteral("Exit");
  // Blank titles first, so the texts read inside the script can only have come from confirmTitle
  // and cancelTitle, set by spbt_UseClick.
  InputLux->button0->SetTitle(QString(), 11, 0xFFFFFF);
  InputLux->button1->SetTitle(QString(), 11, 0xFFFFFF);
  QString shownConfirm, shownCancel;
  form_->lstBox_StdIllumiant->setCurrentRow(2);
  ui::PushModalScript([&](QDialog&) {
    shownConfirm = InputLux->button1->titleLabel()->text();
    shownCancel = InputLux->button0->titleLabel()->text();
    // button0 cancels, so nothing is added and only the titles are checked.
    InputLux->button0->titleLabel()->Click();
  });
  form_->spbt_UseClick();
  EXPECT_EQ(shownConfirm, "OK");
  EXPECT_EQ(shownCancel, "Exit");
}

TEST_F(OptionsDialog, UseAddsTheLightWithItsLux) {
  Use(5, "500");
  // An entry reads "Source: ", the light's short name, three spaces, "lux:" and the value; its id
  // and lux sit in parallel arrays at the same index as the list row.
  EXPECT_EQ(Chosen(), QStringList{"Source: D65   lux:500"});
  EXPECT_EQ(form_->stdLightIds[0], 5);
  EXPECT_EQ(form_->stdLightLux[0], 500);
  Use(0, "abc");  // not a number: 1000
  EXPECT_EQ(Chosen().back(), "Source: A   lux:1000");
  // Cancelled, and with no light selected, nothing is added.
  form_->lstBox_StdIllumiant->setCurrentRow(3);
  ui::PushModalScript([](QDialog&) { InputLux->button0->titleLabel()->Click(); });
  form_->spbt_UseClick();
  form_->lstBox_StdIllumiant->setCurrentRow(-1);
  ui::PushModalScript([](QDialog&) { InputLux->button1->titleLabel()->Click(); });
  // Row -1 leaves no light selected, so even a confirming answer adds nothing; together with the
  // cancel above, the list still holds two entries.
  form_->spbt_UseClick();
  EXPECT_EQ(Chosen().size(), 2);
  // GetStdLights fills up to 20 ids and lux values and 12 chart-line flags, and returns how many
  // lights are chosen.
  std::array<std::int32_t, 20> ids{}, lux{};
  std::array<std::uint8_t, 12> flags{};
  EXPECT_EQ(form_->GetStdLights(ids.data(), lux.data(), flags.data()), 2);
  EXPECT_EQ(ids[0], 5);
  EXPECT_EQ(lux[1], 1000);
}

TEST_F(OptionsDialog, TwentyLightsFillTheStoreAndUseThenOpensNothing) {
  // Lights 0 to 19 with lux 100 to 119 fill all 20 slots.
  for (int i = 0; i < 20; ++i) Use(i, QString::number(100 + i));
  ASSERT_EQ(Chosen().size(), 20);
  // UnscriptedShowings counts modal showings that found no queued script; an unchanged count
  // proves that the full store opened no lux box at all.
  const int before = ui::UnscriptedShowings();
  form_->lstBox_StdIllumiant->setCurrentRow(1);
  form_->spbt_UseClick();
  EXPECT_EQ(ui::UnscriptedShowings(), before);
  EXPECT_EQ(Chosen().size(), 20);
  EXPECT_EQ(form_->stdLightIds[19], 19);
}

TEST_F(OptionsDialog, UnuseMovesTheLaterEntriesDown) {
  Use(0, "10");
  Use(5, "20");
  Use(7, "30");
  // With no row selected in the right list, Unuse removes nothing.
  form_->spbt_UnuseClick();  // nothing selected
  EXPECT_EQ(Chosen().size(), 3);
  form_->lstBox_UseStdIllumiant->setCurrentRow(1);
  form_->spbt_UnuseClick();
  EXPECT_EQ(Chosen(), (QStringList{"Source: A   lux:10", "Source: E   lux:30"}));
  // Removing slot 1 (light 5) moves light 7 and its 30 lux from slot 2 to slot 1, so ids and lux
  // stay aligned with the list rows.
  EXPECT_EQ(form_->stdLightIds[1], 7);
  EXPECT_EQ(form_->stdLightLux[1], 30);
  form_->DeleteAllStdLight_BtnClick(nullptr);
  EXPECT_TRUE(Chosen().isEmpty());
}

TEST_F(OptionsDialog, ExitKeepsChangesInMemoryUntilTheReload) {
  // OK (button 1) saves D65 at 500 lux; the later Exit (button 0) keeps A at 100 in memory without
  // writing it.
  Use(5, "500");
  ShowAndPress(1);
  Use(0, "100");
  ShowAndPress(0);
  std::array<std::int32_t, 20> ids{}, lux{};
  std::array<std::uint8_t, 12> flags{};
  EXPECT_EQ(form_->GetStdLights(ids.data(), lux.data(), flags.data()), 2);
  // The reload reads the file, which holds only the saved light, so the count drops from 2 to 1.
  form_->LoadConfig();
  EXPECT_EQ(Chosen(), QStringList{"Source: D65   lux:500"});
  EXPECT_EQ(form_->GetStdLights(ids.data(), lux.data(), flags.data()), 1);
}

TEST_F(OptionsDialog, SelectAllTwiceChecksThenClearsEveryLine) {
  std::array<std::int32_t, 20> ids{}, lux{};
  std::array<std::uint8_t, 12> flags{};
  // The first click ticks all 12 chart lines and sets selectAllState to 1; both the flags
  // GetStdLights hands out and the form's cieLineFlags follow the ticks, and the button shows the
  // check picture.
  form_->lab_select_allClick(nullptr);
  EXPECT_EQ(form_->selectAllState, 1);
  form_->GetStdLights(ids.data(), lux.data(), flags.data());
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(form_->cklstBox_CIEChartSet->item(i)->checkState(), Qt::Checked);
    EXPECT_EQ(flags[i], 1);
    EXPECT_EQ(form_->cieLineFlags[i], 1);
  }
  EXPECT_EQ(form_->btn_select_all->pixmap().toImage(), form_->img_check->Picture().toImage());
  // The second click clears all 12 again.
  form_->lab_select_allClick(nullptr);
  form_->GetStdLights(ids.data(), lux.data(), flags.data());
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(form_->cklstBox_CIEChartSet->item(i)->checkState(), Qt::Unchecked);
    EXPECT_EQ(flags[i], 0);
  }
  // A single tick reaches the flags and the file.
  form_->cklstBox_CIEChartSet->item(11)->setCheckState(Qt::Checked);
  EXPECT_EQ(form_->cieLineFlags[11], 1);
}

TEST_F(OptionsDialog, SavedStateComesBackAndAGoneFolderReadsAsTheProgramFolder) {
  // A non-ASCII character checks that the folder path survives the round trip through the file.
  const QString kept = test_support::QtPath(dir_, "exports \u00e9");
  ASSERT_TRUE(QDir().mkpath(kept));
  Use(5, "500");
  form_->cklstBox_CIEChartSet->item(0)->setCheckState(Qt::Checked);
  form_->SetLanguageIndex(2);
  form_->path_edit->setText(kept);
  ASSERT_TRUE(form_->SaveConfig());

  // A second form loads the file the first one wrote, so everything checked below comes from
  // Config.dat, not from the first form's memory.
  TOptionForm fresh;
  fresh.LoadAndApplyTexts();
  EXPECT_EQ(fresh.path_edit->text(), kept);
  EXPECT_EQ(fresh.GetLanguageIndex(), 2);
  EXPECT_EQ(fresh.lstBox_UseStdIllumiant->item(0)->text(), "Source: D65   lux:500");
  EXPECT_EQ(fresh.cklstBox_CIEChartSet->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(fresh.img_LangSelect[2]->pixmap().toImage(), fresh.img_SelectA->Picture().toImage());

  // Once the saved folder is gone, a reload shows the program folder in its place.
  ASSERT_TRUE(QDir(kept).removeRecursively());
  fresh.LoadConfig();
  EXPECT_EQ(fresh.path_edit->text(), test_support::QtPath(dir_));

  // An empty folder is written as L = 0 and read back as the program's folder.
  fresh.path_edit->clear();
  ASSERT_TRUE(fresh.SaveConfig());
  EXPECT_EQ(QFileInfo(ConfigPath()).size(), 4192);
  // The edit's text is overwritten by the reload, showing that the empty stored folder, not the
  // edit, decides the result.
  fresh.path_edit->setText("elsewhere");
  fresh.LoadConfig();
  EXPECT_EQ(fresh.path_edit->text(), test_support::QtPath(dir_));
}

TEST_F(OptionsDialog, HostileConfigFileLoadsSafely) {
  // Starts from a valid encoding with one distinctive colour, so the test can tell which stored
  // values the loader kept.
  OptionConfig config;
  config.seriesColors = DefaultRowColors();
  config.seriesColors[4] = 0x010203;
  std::string bytes = EncodeConfig(config);
  // Writes v at byte offset at as four bytes, lowest byte first.
  auto put = [&bytes](std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
      bytes[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  };
  put(0, 40);
  put(4, 3);
  put(160, 25);
  put(176, 9);
  put(180, 7);
  put(4188, 1 << 30);
  std::ofstream(ConfigPath().toStdString(), std::ios::binary) << bytes;
  // Expected after loading the altered file: 19 chosen lights, the first read as D50 at 0 lux,
  // language and title mode at 0, colour 4 kept, and the export folder falling back to the program
  // folder.
  form_->LoadConfig();
  EXPECT_EQ(form_->lstBox_UseStdIllumiant->count(), 19);
  EXPECT_EQ(form_->lstBox_UseStdIllumiant->item(0)->text(), "Source: D50   lux:0");
  EXPECT_EQ(form_->GetLanguageIndex(), 0);
  EXPECT_EQ(form_->GetFileTitleMode(), 0);
  EXPECT_EQ(form_->GetSeriesColor(4), 0x010203u);
  EXPECT_EQ(form_->path_edit->text(), test_support::QtPath(dir_));
  // A cut file keeps what it does not hold.
  std::ofstream(ConfigPath().toStdString(), std::ios::binary) << bytes.substr(0, 170);
  // Language 3 is set in memory before loading the 170-byte file; the test expects it to stay, and
  // colour 4 with it.
  form_->SetLanguageIndex(3);
  form_->LoadConfig();
  EXPECT_EQ(form_->GetLanguageIndex(), 3);
  EXPECT_EQ(form_->GetSeriesColor(4), 0x010203u);
}

TEST_F(OptionsDialog, ColourListTakesTheChosenColour) {
  form_->lstColorSet->setCurrentRow(3);
  ui::PushModalScript([this](QDialog&) {
    // The scripted answer picks a colour and accepts, which ends the colour dialog's run.
    form_->ColorDialog->setCurrentColor(QColor(0x11, 0x22, 0x33));
    form_->ColorDialog->accept();
  });
  form_->lstColorSetClick();
  // Colours are stored with red in the lowest byte: red 0x11, green 0x22, blue 0x33 read as
  // 0x332211.
  EXPECT_EQ(form_->GetSeriesColor(3), 0x332211u);
  ui::PushModalScript([this](QDialog&) {
    form_->ColorDialog->setCurrentColor(Qt::white);
    // A rejected dialog leaves the stored colour unchanged, even though white was picked.
    form_->ColorDialog->reject();
  });
  form_->lstColorSetClick();
  EXPECT_EQ(form_->GetSeriesColor(3), 0x332211u);
  // The item is painted in its colour.
  form_->show();
  const QImage shot = form_->lstColorSet->viewport()->grab().toImage();
  const QRect rect = form_->lstColorSet->visualItemRect(form_->lstColorSet->item(3));
  EXPECT_EQ(shot.pixelColor(rect.right() - 3, rect.center().y()), QColor(0x11, 0x22, 0x33));
  EXPECT_EQ(rect.height(), 24);
  form_->hide();
}

TEST_F(OptionsDialog, LanguageRadiosShowOneChoice) {
  // Clicking a radio sets the language and gives only that radio the selected picture.
  form_->img_LangSelect[2]->Click();
  EXPECT_EQ(form_->GetLanguageIndex(), 2);
  EXPECT_EQ(form_->img_LangSelect[2]->pixmap().toImage(), form_->img_SelectA->Picture().toImage());
  EXPECT_EQ(form_->img_LangSelect[0]->pixmap().toImage(), form_->img_unSelect->Picture().toImage());
  // Index 4 marks none of the radios: every one shows the unselected picture.
  form_->SetLanguageIndex(4);
  for (auto* radio : form_->img_LangSelect) {
    EXPECT_EQ(radio->pixmap().toImage(), form_->img_unSelect->Picture().toImage());
  }
  form_->img_LangSelect[1]->Click();
  EXPECT_EQ(form_->GetLanguageIndex(), 1);
  EXPECT_EQ(form_->img_LangSelect[1]->pixmap().toImage(), form_->img_SelectA->Picture().toImage());
}

TEST_F(OptionsDialog, BrowseTakesTheFolderAndRefusesOneTooLongToKeep) {
  // The file script answers in place of the folder chooser and also checks the caption it is
  // given.
  ui::PushFileScript([](const ui::FileRequest& request) {
    EXPECT_EQ(request.caption, "Select Directory");
    return QStringLiteral("/srv/exports");
  });
  form_->BrowseFolderClick(nullptr);
  EXPECT_EQ(form_->path_edit->text(), "/srv/exports");
  bool told = false;
  // A 601-character path is refused: a QMessageBox is shown and accepted by the script, and the
  // edit keeps the previous folder.
  ui::PushFileScript([](const ui::FileRequest&) { return "/" + QString(600, 'a'); });
  ui::PushModalScript([&told](QDialog& box) {
    told = qobject_cast<QMessageBox*>(&box) != nullptr;
    box.accept();
  });
  form_->BrowseFolderClick(nullptr);
  EXPECT_TRUE(told);
  EXPECT_EQ(form_->path_edit->text(), "/srv/exports");
  form_->path_edit->clear();
  // A cancelled chooser over an empty edit fills in the program folder.
  ui::PushFileScript([](const ui::FileRequest&) { return QString(); });
  form_->BrowseFolderClick(nullptr);
  EXPECT_EQ(form_->path_edit->text(), test_support::QtPath(dir_));
}

// The options command shows the dialog, then reads Config.dat back into it and hands its row
// colours to the main window; the same function gives the main window the saved colours at start.
TEST_F(OptionsDialog, OptionsCommandReloadsTheDialogAndHandsTheColoursToTheMainWindow) {
  // A fixed screen size for the main window built below; it is lifted again at the end of the
  // test.
  ui::SetScreenSizeOverride(QSize(1366, 768));
  forms_.Make(HistoryForm);
  // OptionForm is the global the main window's command uses; it points at the fixture's form here
  // and is reset before the forms are freed.
  OptionForm = form_.get();
  form_->seriesColors[0] = 0x010203;
  Use(5, "500");
  ASSERT_TRUE(form_->SaveConfig());
  // Resets the colours in memory, so the values checked next can only come from the saved file.
  form_->SetDefaultColors();
  ApplyOptionsToMainWindow();
  EXPECT_EQ(HistoryForm->rowColors[0], 0x010203u);
  // Row 20 keeps the default 0x0000FF rather than repeating the saved first colour.
  EXPECT_EQ(HistoryForm->rowColors[20], 0x0000FFu);

  bool shown = false;
  // Inside the showing, a light and a colour are changed and Exit is pressed, so nothing is saved.
  ui::PushModalScript([&](QDialog& dialog) {
    shown = &dialog == form_.get();
    Use(0, "100");
    form_->seriesColors[1] = 0x0A0B0C;
    form_->buttons[0]->titleLabel()->Click();
  });
  // Runs the main window's options command stored under kOptionButton.
  HistoryForm->toolCommands[kOptionButton]();
  EXPECT_TRUE(shown);
  // Left with Exit: the light's row and the colour apply to the main window at once, while the
  // dialog shows the saved state again.
  EXPECT_EQ(HistoryForm->stdLightCount, 2);
  EXPECT_EQ(HistoryForm->rowCount, 2);
  EXPECT_EQ(HistoryForm->rowColors[1], 0x0A0B0Cu);
  EXPECT_EQ(form_->GetSeriesColor(1), 0x00FF00u);
  EXPECT_EQ(Chosen(), QStringList{"Source: D65   lux:500"});
  EXPECT_EQ(HistoryForm->rowColors[0], 0x010203u);

  // Cleared before the forms are freed, so the global does not outlive the form it points at.
  OptionForm = nullptr;
  forms_.FreeAll();
  ui::ClearScreenSizeOverride();
}

TEST_F(OptionsDialog, AFifoAtConfigDatReadsAsNoFile) {
  // WatchedFifo makes a FIFO at Config.dat's path; a true Finish means something opened it, which
  // the message reports as the dialog waiting on it.
  WatchedFifo fifo(fs::path(ConfigPath().toStdString()));
  ASSERT_TRUE(fifo.Made());
  form_->SetLanguageIndex(2);
  form_->path_edit->setText(QStringLiteral("elsewhere"));
  // The FIFO reads as no file: the folder resets to the program folder, while the language set in
  // memory stays 2.
  form_->LoadConfig();
  EXPECT_FALSE(fifo.Finish()) << "the dialog waited on the FIFO";
  EXPECT_EQ(form_->path_edit->text(), test_support::QtPath(dir_));
  EXPECT_EQ(form_->GetLanguageIndex(), 2);
}

// Shows the dialog and presses its OK (pressOk); returns the body of the message box shown then,
// whose confirming button is pressed, or an empty text when none was shown.
QString MessageAfterOk(QDialog& dialog, const std::function<void()>& pressOk) {
  // Scripts answer showings in the order they were queued: the first drives the dialog, the second
  // answers the message box opened from it, keeping its text and pressing its confirming button.
  QString body;
  ui::PushModalScript([&pressOk](QDialog&) { pressOk(); });
  ui::PushModalScript([&body](QDialog&) {
    body = MessageForm->messageLabel->text();
    MessageForm->button1->titleLabel()->Click();
  });
  ui::RunModal(dialog);
  // When no box was shown the second script is still queued; it is dropped so it cannot answer a
  // later dialog.
  if (ui::PendingScripts() > 0) ui::ClearScripts();
  return body;
}

TEST_F(OptionsDialog, AFailedSaveIsToldAndItsChoicesStayInForce) {
  // A folder at the file's name: the rename onto it fails, the folder stays.
  ASSERT_TRUE(QDir(test_support::QtPath(dir_)).mkdir(QStringLiteral("Config.dat")));
  Use(5, "500");
  form_->SetLanguageIndex(2);
  const QString body = MessageAfterOk(
      *form_, [this] { form_->buttons[TOptionForm::kOkButton]->titleLabel()->Click(); });
  // The box names the file and gives the reason text for a folder standing at its name.
  EXPECT_TRUE(body.contains(QStringLiteral("Config.dat"))) << body.toStdString();
  EXPECT_TRUE(body.contains(form_->saveFailureTexts.folderAtName)) << body.toStdString();
  EXPECT_TRUE(QFileInfo(ConfigPath()).isDir());

  // Reloading the dialog (as each language change does) keeps what OK chose.
  form_->SetLanguageIndex(0);
  form_->LoadConfig();
  EXPECT_EQ(Chosen(), QStringList{"Source: D65   lux:500"});
  EXPECT_EQ(form_->GetLanguageIndex(), 2);

  // Once a save succeeds the file is the truth again.
  ASSERT_TRUE(QDir(ConfigPath()).removeRecursively());
  form_->SetLanguageIndex(1);
  // After a save that succeeds, a reload replaces the in-memory language 3 with the saved 1.
  ASSERT_TRUE(form_->SaveConfig());
  form_->SetLanguageIndex(3);
  form_->LoadConfig();
  EXPECT_EQ(form_->GetLanguageIndex(), 1);
}

TEST_F(OptionsDialog, DeviceSettingsThatCannotBeSavedAreToldAndStayInForce) {
  TProSettingForm settings;
  ASSERT_TRUE(QDir(test_support::QtPath(dir_)).mkdir(QStringLiteral("ConfigPro.dat")));
  // radio_img[1] chooses manual integration, which gives automaticIntegration 0.
  settings.radioClick(settings.radio_img[1]);  // manual integration time
  ASSERT_EQ(settings.Settings().automaticIntegration, 0);
  const QString body = MessageAfterOk(settings, [&settings] { settings.ok_lab->Click(); });
  EXPECT_TRUE(body.contains(QStringLiteral("ConfigPro.dat"))) << body.toStdString();
  EXPECT_TRUE(body.contains(settings.saveFailureTexts.folderAtName)) << body.toStdString();
  // The manual choice stays in force after a reload, although it could not be saved.
  settings.LoadSettings();
  EXPECT_EQ(settings.Settings().automaticIntegration, 0);
}

// An installed program's folder cannot be written by its user: wherever the dialog falls back to
// a default export folder, it is the user's documents folder, made when missing, so that the
// first export succeeds.
TEST_F(OptionsDialog, WithAProgramFolderTheUserCannotWriteTheDefaultFolderIsDocuments) {
  // Precondition: the machine must have a folder the user cannot write.
  ASSERT_NE(::access(app_test::kUnwritableFolder.c_str(), W_OK), 0);
  const fs::path root = dir_.Root();
  // ScopedHome points the home folder at root/home for this test, so Documents is expected under
  // the temporary folder.
  const app_test::ScopedHome home(root / "home");
  const fs::path documents = root / "home" / "Documents";
  const fs::path config = root / "user" / "Config.dat";
  SetProgramFolderForTest(app_test::kUnwritableFolder);
  // Writes a valid Config.dat with the default colours and the given export folder.
  const auto saveWithFolder = [&config](const std::u16string& folder) {
    OptionConfig saved;
    saved.seriesColors = DefaultRowColors();
    saved.exportFolder = folder;
    fs::create_directories(config.parent_path());
    std::ofstream(config, std::ios::binary) << EncodeConfig(saved);
  };
  struct Case {
    const char* what;
    std::function<void()> make;
    bool browse;  // Browse, nothing chosen, over an empty edit; else a reload of Config.dat
  };
  // clang-format off
  const Case cases[] = {
      {"no Config.dat", [] {}, false},
      {"Config.dat cannot be read", [&config] { fs::create_directories(config); }, false},
      {"an empty saved folder", [&] { saveWithFolder(u""); }, false},
      {"a saved folder that is gone", [&] { saveWithFolder((root / "gone").u16string()); }, false},
      {"Browse with nothing chosen", [] {}, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Config.dat and Documents are removed before each case, so each case must make Documents
    // itself; for the unreadable case, make puts a folder at Config.dat's path.
    fs::remove_all(config);
    fs::remove_all(documents);
    c.make();
    // Reload cases start from a non-empty edit, so the fallback has to overwrite it.
    form_->path_edit->setText(c.browse ? QString() : QStringLiteral("elsewhere"));
    if (c.browse) {
      ui::PushFileScript([](const ui::FileRequest&) { return QString(); });
      form_->BrowseFolderClick(nullptr);
    } else {
      form_->LoadConfig();
    }
    EXPECT_EQ(form_->path_edit->text().toStdString(), documents.string());
    EXPECT_TRUE(fs::is_directory(documents));
  }
}

// With the program's folder and the home folder closed to the user, the per-user folder cannot
// be made: the box gives that step's reason, not the later write's "No such file or directory".
TEST_F(OptionsDialog, ASaveThatCannotMakeTheUserFolderGivesThatReason) {
  ASSERT_NE(::access(app_test::kUnwritableFolder.c_str(), W_OK), 0);
  std::error_code made;
  // Precondition: making kUnmakeableFolder must fail with an error other than ENOENT, so the
  // reason the box gives can be told apart from "No such file or directory".
  fs::create_directories(app_test::kUnmakeableFolder, made);
  ASSERT_TRUE(made && made.value() != ENOENT) << made.message();
  SetProgramFolderForTest(app_test::kUnwritableFolder);
  SetUserConfigFolderForTest(app_test::kUnmakeableFolder);
  // The system's text for ENOENT, which neither box may contain.
  const QString missing = QString::fromLocal8Bit(std::strerror(ENOENT));

  const QString body = MessageAfterOk(
      *form_, [this] { form_->buttons[TOptionForm::kOkButton]->titleLabel()->Click(); });
  EXPECT_TRUE(body.contains(QStringLiteral("Config.dat"))) << body.toStdString();
  EXPECT_TRUE(body.contains(form_->saveFailureTexts.noAccess)) << body.toStdString();
  EXPECT_FALSE(body.contains(missing)) << body.toStdString();

  TProSettingForm settings;
  // The device settings save to ConfigPro.dat must report the same no-access reason.
  const QString deviceBody = MessageAfterOk(settings, [&settings] { settings.ok_lab->Click(); });
  EXPECT_TRUE(deviceBody.contains(QStringLiteral("ConfigPro.dat"))) << deviceBody.toStdString();
  EXPECT_TRUE(deviceBody.contains(settings.saveFailureTexts.noAccess)) << deviceBody.toStdString();
  EXPECT_FALSE(deviceBody.contains(missing)) << deviceBody.toStdString();
}

TEST_F(OptionsDialog, SaveFailureReasonsAndLinesFitTheBox) {
  // Default-constructed texts, the strings the reason lookup returns.
  const SettingsSaveTexts texts;
  // EACCES and EROFS both map to the no-access text, ENOSPC to disk full, EISDIR to a folder at
  // the name, and any other error, such as EIO, to the system's own text.
  struct Case {
    int error;
    QString reason;
  };
  // clang-format off
  const Case cases[] = {{EACCES, texts.noAccess},     {EROFS, texts.noAccess},
                        {ENOSPC, texts.diskFull},     {EISDIR, texts.folderAtName},
                        {EIO, QString::fromLocal8Bit(std::strerror(EIO))}};
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(SaveFailureReason(texts, c.error), c.reason);

  // A long path is shortened in its middle: the file's name stays readable.
  const QFont font = MessageForm->messageLabel->font();
  const int width = MessageForm->messageLabel->width();
  const fs::path path = fs::path("/home") / std::string(200, 'x') / "Config.dat";
  // A 200-character folder makes the path far wider than the label, so the body has to shorten it.
  const QString body = SaveFailureBody(texts, path, EACCES, font, width);
  const QStringList lines = body.split(QLatin1Char('\n'));
  // Three lines: the first holds the reason, the second the shortened path, which must still end
  // in the file name.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral("Config.dat"))) << lines[1].toStdString();
  EXPECT_TRUE(lines[0].contains(texts.noAccess));
  // Every line must fit the label's width in the label's own font.
  for (const QString& line : lines) EXPECT_LE(QFontMetrics(font).horizontalAdvance(line), width);
}

}  // namespace
