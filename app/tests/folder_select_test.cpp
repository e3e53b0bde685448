/*
 * Tests the picker TFolderSelect against a temporary folder tree built fresh for every test. SetUp
 * writes measurement files with and without a manufacturer, a plain text file, profile.log files
 * and recycle-bin folders, then fills the tree from the root. Helpers read the check list's rows
 * and ticks and find tree children by text. Tests drive the dialog through ui::PushModalScript and
 * ui::RunModal. Each pushed script runs, in push order, on the next modal dialog shown, including
 * a message box the picker opens itself. Results are read back through IsAccepted and
 * GetResultLists.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/dialogs/FolderSel.h"
#include "app/dialogs/TCustMessageBox.h"
#include "app/forms/forms.h"
#include "app/tests/scoped_forms.h"
#include "components/TCustBtn.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/image.h"
#include "testing/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Builds a file whose first line is a JSON-like header naming the manufacturer, padded with spaces
// to 6000 bytes and ended with a newline. With an empty manufacturer, as for b.txt, display mode 2
// falls back to the file name.
std::string MeterFile(const std::string& manufacturer) {
  std::string line = "{\"version\":\"1\",\"manufacturer\":\"" + manufacturer +
                     "\",\"agent\":\"a\",\"notes\":\"\",\"temperature\":1,\"timestamp\":2,";
  line.append(6000 - line.size(), ' ');
  return line + "\n";
}

class FolderSelectTest : public ::testing::Test {
 protected:
  // Layout: a.TXT and b.txt at the root, c.TXT as plain text that is never listed,
  // m1/metadata/data.TXT with a three-line profile, m2/x.TXT with a profile holding only "N/A",
  // and $RECYCLE.BIN both at the root and under sub. The titles are set before FillTree, which
  // roots the tree at root_ and fills the check list for it.
  void SetUp() override {
    Write("a.TXT", MeterFile("Acme"));
    Write("b.txt", MeterFile(""));
    Write("c.TXT", "plain text\n");
    Write("m1/metadata/data.TXT", MeterFile("Acme"));
    Write("m1/metadata/profile.log", "Lamp 1\nx\nMaker\n");
    Write("m2/x.TXT", MeterFile("Beta"));
    Write("m2/profile.log", "N/A\n");
    fs::create_directories(root_ / "$RECYCLE.BIN");
    fs::create_directories(root_ / "sub/$RECYCLE.BIN");
    fs::create_directories(root_ / "sub/deeper");
    form_ = std::make_unique<TFolderSelect>();
    form_->exitTitle = "Exit";
    form_->enterTitle = "Enter";
    form_->FillTree(root_);
  }

  // Clears scripts left unrun by a failed expectation, so they cannot fire on a later test's
  // dialog. The form is destroyed here, before folder_ deletes the files.
  void TearDown() override {
    ui::ClearScripts();
    form_.reset();
  }

  // Creates missing parents, so nested paths such as "m1/metadata/data.TXT" work. Binary mode
  // writes the content's bytes unchanged.
  void Write(const fs::path& relative, const std::string& content) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << content;
  }

  QStringList Rows() const {
    QStringList rows;
    for (int i = 0; i < form_->CheckListBox->count(); ++i)
      rows << form_->CheckListBox->item(i)->text();
    return rows;
  }

  // Counts only Qt::Checked rows.
  int Ticked() const {
    int n = 0;
    for (int i = 0; i < form_->CheckListBox->count(); ++i) {
      n += form_->CheckListBox->item(i)->checkState() == Qt::Checked ? 1 : 0;
    }
    return n;
  }

  // Searches direct children only and returns the first whose column-0 text matches, or null.
  QTreeWidgetItem* Child(QTreeWidgetItem* node, const QString& text) {
    for (int i = 0; i < node->childCount(); ++i) {
      if (node->child(i)->text(0) == text) return node->child(i);
    }
    return nullptr;
  }

  // Declared before root_, so it is built first and root_ can take its Root.
  test_support::TempFolder folder_{"pick"};
  const fs::path root_ = folder_.Root();
  std::unique_ptr<TFolderSelect> form_;
};

// The top item shows the root with a trailing slash and is current. $RECYCLE.BIN is hidden at the
// root but listed under sub, and m1's metadata child exists before m1 is expanded.
TEST_F(FolderSelectTest, TreeListsOneLevelAheadAndHidesTheRecycleBinAtTheRootOnly) {
  ASSERT_EQ(form_->DirectoryTreeView->topLevelItemCount(), 1);
  QTreeWidgetItem* top = form_->DirectoryTreeView->topLevelItem(0);
  EXPECT_EQ(top->text(0), QString::fromStdString(root_.string() + "/"));
  EXPECT_EQ(form_->DirectoryTreeView->currentItem(), top);
  QStringList children;
  for (int i = 0; i < top->childCount(); ++i) children << top->child(i)->text(0);
  EXPECT_EQ(children, (QStringList{"m1", "m2", "sub"}));
  QTreeWidgetItem* sub = Child(top, "sub");
  ASSERT_NE(sub, nullptr);
  // Already filled one level ahead, with the recycle bin shown below the root.
  QStringList grand;
  for (int i = 0; i < sub->childCount(); ++i) grand << sub->child(i)->text(0);
  EXPECT_EQ(grand, (QStringList{"$RECYCLE.BIN", "deeper"}));
  EXPECT_NE(Child(top, "m1"), nullptr);
  EXPECT_NE(Child(Child(top, "m1"), "metadata"), nullptr);
}

// m2 has no sub-folder, so its top item gets no children; the list shows only x.TXT, not
// profile.log.
TEST_F(FolderSelectTest, AFolderWithoutSubFoldersListsItsFilesToo) {
  form_->FillTree(root_ / "m2");
  EXPECT_EQ(form_->DirectoryTreeView->topLevelItem(0)->childCount(), 0);
  EXPECT_EQ(Rows(), QStringList{"x.TXT"});
}

// The shown text is converted; the path handed back keeps the file system's bytes.
TEST_F(FolderSelectTest, AFolderNameThatIsNotUtf8StillLoads) {
  // Byte 0xE9 on its own is not valid UTF-8. Adding this folder gives the root four children: the
  // new one, m1, m2 and sub.
  Write("caf\xE9/m.TXT", MeterFile("Acme"));
  form_->FillTree(root_);
  QTreeWidgetItem* top = form_->DirectoryTreeView->topLevelItem(0);
  ASSERT_EQ(top->childCount(), 4);
  QTreeWidgetItem* node = top->child(0);  // "caf\xE9" sorts first
  form_->DirectoryTreeView->setCurrentItem(node);
  form_->RefreshCheckList();
  ASSERT_EQ(Rows(), QStringList{"m.TXT"});
  form_->CheckListBox->item(0)->setCheckState(Qt::Checked);
  // buttons[1] carries the "Enter" title and accepts; buttons[0] carries "Exit" and cancels.
  ui::PushModalScript([this](QDialog&) { form_->buttons[1]->titleLabel()->Click(); });
  ui::RunModal(*form_);
  std::vector<fs::path> files, folders;
  fs::path root;
  form_->GetResultLists(&files, &folders, &root);
  ASSERT_EQ(files.size(), 1u);
  // Compares native bytes, so a path rebuilt from the converted display text would not match.
  EXPECT_EQ(files[0].native(), (root_ / "caf\xE9" / "m.TXT").native());
  EXPECT_TRUE(fs::exists(files[0]));
}

// The default file mode with mode 0 lists meter files of the current folder by name. Mode 2 lists
// by manufacturer, falling back to the file name. SetDisplayMode alone does not relist;
// RefreshCheckList does. In folder mode, mode 2 gives m1's third profile line "Maker" and m2's
// manufacturer "Beta", since its profile holds only "N/A". Mode 1 gives m1's first profile line
// and m2's file name.
TEST_F(FolderSelectTest, DisplayModesAndFolderMode) {
  EXPECT_FALSE(form_->folderMode);
  EXPECT_EQ(form_->img_SelectFile->pixmap().toImage(), form_->img_SelectA->Picture().toImage());
  EXPECT_EQ(Rows(), (QStringList{"a.TXT", "b.txt"}));
  form_->SetDisplayMode(2);
  EXPECT_EQ(form_->buttons[0]->titleLabel()->text(), "Exit");
  EXPECT_EQ(form_->buttons[1]->titleLabel()->text(), "Enter");
  form_->RefreshCheckList();
  EXPECT_EQ(Rows(), (QStringList{"Acme", "b.txt"}));
  // Switching to folder mode swaps the two mode pictures and relists at once, without
  // RefreshCheckList.
  form_->img_SelectFolder->Click();
  EXPECT_TRUE(form_->folderMode);
  EXPECT_EQ(form_->img_SelectFolder->pixmap().toImage(), form_->img_SelectA->Picture().toImage());
  EXPECT_EQ(form_->img_SelectFile->pixmap().toImage(), form_->img_unSelect->Picture().toImage());
  EXPECT_EQ(Rows(), (QStringList{"Maker", "Beta"}));
  form_->SetDisplayMode(1);
  form_->RefreshCheckList();
  EXPECT_EQ(Rows(), (QStringList{"Lamp 1", "x.TXT"}));
  form_->SetDisplayMode(0);
  form_->RefreshCheckList();
  EXPECT_EQ(Rows(), (QStringList{"data.TXT", "x.TXT"}));
  // A folder without measurements lists nothing.
  form_->DirectoryTreeView->setCurrentItem(Child(form_->DirectoryTreeView->topLevelItem(0), "sub"));
  form_->RefreshCheckList();
  EXPECT_TRUE(Rows().isEmpty());
  form_->img_SelectFile->Click();
  EXPECT_FALSE(form_->folderMode);
}

// Select all sets selectAll and ticks both rows. Unticking one row clears selectAll and the box
// picture but keeps the other tick. The next click ticks everything again, and a click while
// selectAll is on unticks everything.
TEST_F(FolderSelectTest, SelectAllTicksEveryRowAndOneUntickClearsTheBox) {
  form_->btn_select_allfileClick();
  EXPECT_TRUE(form_->selectAll);
  EXPECT_EQ(Ticked(), 2);
  EXPECT_EQ(form_->btn_select_allfile->pixmap().toImage(), form_->img_check->Picture().toImage());
  form_->CheckListBox->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(form_->selectAll);
  EXPECT_EQ(form_->btn_select_allfile->pixmap().toImage(), form_->img_uncheck->Picture().toImage());
  form_->btn_select_allfileClick();
  EXPECT_EQ(Ticked(), 2);
  form_->btn_select_allfileClick();
  EXPECT_EQ(Ticked(), 0);
}

// Ticks are made in reverse row order. Cancel clears the ticks and leaves the results and root
// empty.
TEST_F(FolderSelectTest, CancelUnticksAllAndAcceptReturnsTheTickedRowsInOrder) {
  form_->img_SelectFolder->Click();
  form_->CheckListBox->item(1)->setCheckState(Qt::Checked);
  form_->CheckListBox->item(0)->setCheckState(Qt::Checked);
  ui::PushModalScript([this](QDialog&) { form_->buttons[0]->titleLabel()->Click(); });
  ui::RunModal(*form_);
  EXPECT_FALSE(form_->IsAccepted());
  EXPECT_EQ(Ticked(), 0);
  std::vector<fs::path> files, folders;
  fs::path root;
  form_->GetResultLists(&files, &folders, &root);
  EXPECT_TRUE(files.empty());
  EXPECT_TRUE(root.empty());

  // Ticked again because the cancel cleared them. The results still follow row order: files as
  // their full paths, folders as the top-level folders under the root, even though m1's file lies
  // two levels down.
  form_->CheckListBox->item(1)->setCheckState(Qt::Checked);
  form_->CheckListBox->item(0)->setCheckState(Qt::Checked);
  ui::PushModalScript([this](QDialog&) { form_->buttons[1]->titleLabel()->Click(); });
  ui::RunModal(*form_);
  EXPECT_TRUE(form_->IsAccepted());
  form_->GetResultLists(&files, &folders, &root);
  EXPECT_EQ(files, (std::vector<fs::path>{root_ / "m1/metadata/data.TXT", root_ / "m2/x.TXT"}));
  EXPECT_EQ(folders, (std::vector<fs::path>{root_ / "m1", root_ / "m2"}));
  EXPECT_EQ(root, root_);
  // The ticks stay for the next showing.
  EXPECT_EQ(Ticked(), 2);
}

// However the picker is left other than through OK, an earlier OK no longer counts: the new-file
// command would otherwise load that showing's ticks again over the rows on screen.
TEST_F(FolderSelectTest, EscapeAndTheCloseBoxCancelAfterAnEarlierOk) {
  // Each case is one way of leaving without OK. Every round first accepts, so each leave must undo
  // an earlier OK.
  struct Case {
    const char* how;
    std::function<void(QDialog&)> leave;
  } cases[] = {
      {"Escape on the check list",
       [this](QDialog&) {
         form_->CheckListBox->setFocus();
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QCoreApplication::sendEvent(form_->CheckListBox, &escape);
       }},
      {"Escape on the dialog",
       [](QDialog& dialog) {
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QCoreApplication::sendEvent(&dialog, &escape);
       }},
      {"the close box", [](QDialog& dialog) { dialog.close(); }},
      {"the cancel button", [this](QDialog&) { form_->buttons[0]->titleLabel()->Click(); }},
  };
  form_->img_SelectFolder->Click();
  // The same form serves every case. Row 0 is ticked again each round because the previous leave
  // unticked it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    form_->CheckListBox->item(0)->setCheckState(Qt::Checked);
    ui::PushModalScript([this](QDialog&) { form_->buttons[1]->titleLabel()->Click(); });
    ui::RunModal(*form_);
    ASSERT_TRUE(form_->IsAccepted());

    // Read inside the script, right after the leave and while RunModal still runs, so the dialog
    // must hide at once.
    bool closed = false;
    ui::PushModalScript([&](QDialog& dialog) {
      c.leave(dialog);
      closed = !dialog.isVisible();
    });
    EXPECT_EQ(ui::RunModal(*form_), QDialog::Rejected);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(form_->IsAccepted());
    EXPECT_EQ(Ticked(), 0);
    std::vector<fs::path> files, folders;
    fs::path root;
    form_->GetResultLists(&files, &folders, &root);
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(folders.empty());
  }
}

// The drive list starts hidden; the driver button shows it and takes the focus picture.
TEST_F(FolderSelectTest, ShortcutsAndDrives) {
  EXPECT_TRUE(fs::is_directory(form_->desktopFolder));
  EXPECT_TRUE(fs::is_directory(form_->documentsFolder));
  EXPECT_FALSE(form_->firstDriveChange);
  EXPECT_GT(form_->ListBox_Select_Driver->count(), 0);
  EXPECT_FALSE(form_->ListBox_Select_Driver->isVisibleTo(form_.get()));
  form_->btn_select_driverClick();
  EXPECT_TRUE(form_->ListBox_Select_Driver->isVisibleTo(form_.get()));
  EXPECT_EQ(form_->btn_select_driver->pixmap().toImage(),
            form_->img_select_focus->Picture().toImage());
  // Ticked so that DriveChange's clearing of selectAll can be seen.
  form_->btn_select_allfileClick();
  // Choosing a drive closes the list, unticks the box and roots the tree at the mount point.
  QListWidgetItem* drive = form_->ListBox_Select_Driver->item(0);
  form_->DriveChange(drive);
  EXPECT_FALSE(form_->ListBox_Select_Driver->isVisibleTo(form_.get()));
  EXPECT_FALSE(form_->selectAll);
  EXPECT_EQ(form_->lab_selecteddisk->text(), drive->text());
  EXPECT_TRUE(drive->text().startsWith(QString::fromStdString(form_->rootFolder.string())));
  // The desktop and documents buttons re-root the tree at their folders.
  form_->Desktop_BtnClick();
  EXPECT_EQ(form_->rootFolder, form_->desktopFolder);
  form_->MyDocument_BtnClick();
  EXPECT_EQ(form_->rootFolder, form_->documentsFolder);
}

// Grabs the whole dialog and, within each shortcut button's area clipped to the image, counts
// pixels whose gray level exceeds 160.
TEST_F(FolderSelectTest, ShortcutButtonsShowOnTheDarkBackground) {
  const QImage dialog = form_->grab().toImage();
  for (const QWidget* shortcut :
       {static_cast<QWidget*>(form_->Desktop_Btn), static_cast<QWidget*>(form_->MyDocument_Btn)}) {
    const QRect area = shortcut->geometry().intersected(dialog.rect());
    int light = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) light += qGray(dialog.pixel(x, y)) > 160;
    }
    // The glyph's strokes, not a stray pixel.
    EXPECT_GT(light, 40) << shortcut->objectName().toStdString();
  }
}

// A mouse click at p in the list's viewport, as the user makes it.
void ClickList(QListWidget* list, QPoint p) {
  QWidget* viewport = list->viewport();
  const QPointF global = viewport->mapToGlobal(QPointF(p));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(viewport, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(viewport, &release);
}

// Where the list draws row's check box.
QRect CheckBoxRect(QListWidget* list, int row) {
  // Builds the option a checkable text row is drawn with and asks the style where its indicator
  // goes. The clicks then hit the box the style actually draws rather than a fixed offset.
  QStyleOptionViewItem option;
  option.initFrom(list);
  option.rect = list->visualItemRect(list->item(row));
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  option.text = list->item(row)->text();
  return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
}

// Shown and processed so rows have real geometry. The name point is 10 pixels in from the row's
// right edge, asserted to lie outside the box, and each click must turn the tick exactly once.
TEST_F(FolderSelectTest, AClickOnTheNameOrOnTheBoxTurnsTheTickOnce) {
  form_->show();
  QApplication::processEvents();
  QListWidget* list = form_->CheckListBox;
  ASSERT_EQ(list->count(), 2);
  const QRect row = list->visualItemRect(list->item(0));
  const QPoint onName(row.right() - 10, row.center().y());
  ClickList(list, onName);
  EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
  ClickList(list, onName);
  EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
  const QRect box = CheckBoxRect(list, 1);
  ASSERT_FALSE(box.contains(onName));
  ClickList(list, box.center());
  EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
  ClickList(list, box.center());
  EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
  // A tick turned by the keyboard does not swallow the next click on the name.
  list->item(1)->setCheckState(Qt::Checked);
  ClickList(list, QPoint(onName.x(), list->visualItemRect(list->item(1)).center().y()));
  EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
}

// The boxes show light on the list's dark ground, ticked or not.
TEST_F(FolderSelectTest, CheckBoxesShowOnTheDarkList) {
  // The base is set to a dark gray. Row 0 is ticked and row 1 is not, and each box needs more
  // pixels brighter than gray 150 than the box is wide.
  QListWidget* list = form_->CheckListBox;
  QPalette dark = list->palette();
  dark.setColor(QPalette::Base, QColor(0x23, 0x25, 0x26));
  list->setPalette(dark);
  form_->show();
  QApplication::processEvents();
  list->item(0)->setCheckState(Qt::Checked);
  const QImage image = list->viewport()->grab().toImage();
  for (int row = 0; row < 2; ++row) {
    const QRect box = CheckBoxRect(list, row).intersected(image.rect());
    int light = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
      for (int x = box.left(); x <= box.right(); ++x) light += qGray(image.pixel(x, y)) > 150;
    }
    EXPECT_GT(light, box.width()) << "row " << row;
  }
}

// ScopedForms makes the MessageForm the picker shows. The first script clicks OK with nothing
// ticked, which opens the message box modally. The second script runs there, records the text and
// rejects it. Back in the first script the form is still not accepted, and cancel then closes it.
// Zero pending scripts proves the box was shown.
TEST_F(FolderSelectTest, OkWithNothingTickedSaysSoAndStaysOpen) {
  app_test::ScopedForms forms;
  forms.Make(MessageForm);
  form_->nothingTickedText = "Nothing ticked";
  QString shown;
  bool acceptedMeanwhile = true;
  ui::PushModalScript([&](QDialog&) {
    form_->buttons[1]->titleLabel()->Click();
    acceptedMeanwhile = form_->IsAccepted();
    form_->buttons[0]->titleLabel()->Click();
  });
  ui::PushModalScript([&](QDialog& box) {
    shown = MessageForm->messageLabel->text();
    box.reject();
  });
  ui::RunModal(*form_);
  EXPECT_EQ(shown, "Nothing ticked");
  EXPECT_FALSE(acceptedMeanwhile);
  EXPECT_EQ(ui::PendingScripts(), 0);
}

// For each shipped language file, takes the text between [NothingTicked]=" and the next quote,
// read as UTF-8. Its one-line width in the message label's font must not exceed the label's width.
TEST_F(FolderSelectTest, ShippedNothingTickedTextsFitTheMessageBox) {
  TMessageForm box;
  const QFontMetrics metrics(box.messageLabel->font());
  for (const char* file :
       {"English.lang.txt", "ChineseTraditional.lang.txt", "ChineseSimplified.lang.txt"}) {
    std::ifstream in(std::string(DOVO_LANG_SOURCE_DIR) + "/" + file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string key = "[NothingTicked]=\"";
    const std::size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos) << file;
    const std::size_t from = at + key.size();
    const QString body = QString::fromStdString(text.substr(from, text.find('"', from) - from));
    ASSERT_FALSE(body.isEmpty()) << file;
    EXPECT_LE(metrics.horizontalAdvance(body), box.messageLabel->width()) << file;
  }
}

// Switching to folder mode relists, which clears selectAll, every tick and the box picture.
TEST_F(FolderSelectTest, AFreshListingUnticksSelectAll) {
  form_->btn_select_allfileClick();
  ASSERT_TRUE(form_->selectAll);
  form_->img_SelectFolder->Click();
  EXPECT_FALSE(form_->selectAll);
  EXPECT_EQ(Ticked(), 0);
  EXPECT_EQ(form_->btn_select_allfile->pixmap().toImage(), form_->img_uncheck->Picture().toImage());
}

// After the disk changes, collapsing and expanding sub relists it: received is added and deeper
// keeps the same item object, compared by pointer. Changes at the root, the new folder and the
// removed m2, show only when the top item is expanded again.
TEST_F(FolderSelectTest, ExpandingShowsFoldersMadeMeanwhileAndDropsGoneOnes) {
  QTreeWidgetItem* top = form_->DirectoryTreeView->topLevelItem(0);
  QTreeWidgetItem* sub = Child(top, "sub");
  ASSERT_NE(sub, nullptr);
  sub->setExpanded(true);
  QTreeWidgetItem* deeper = Child(sub, "deeper");
  ASSERT_NE(deeper, nullptr);
  fs::create_directories(root_ / "sub/received");
  fs::create_directories(root_ / "sub/deeper/inner");
  fs::create_directories(root_ / "new");
  fs::remove_all(root_ / "m2");
  sub->setExpanded(false);
  sub->setExpanded(true);
  QStringList children;
  for (int i = 0; i < sub->childCount(); ++i) children << sub->child(i)->text(0);
  EXPECT_EQ(children, (QStringList{"$RECYCLE.BIN", "deeper", "received"}));
  // The node that was there stays, now with its own new sub-folder one level ahead.
  EXPECT_EQ(Child(sub, "deeper"), deeper);
  EXPECT_NE(Child(deeper, "inner"), nullptr);
  // The root refreshes on its expansion too, still without the recycle bin.
  top->setExpanded(false);
  top->setExpanded(true);
  children.clear();
  for (int i = 0; i < top->childCount(); ++i) children << top->child(i)->text(0);
  EXPECT_EQ(children, (QStringList{"m1", "new", "sub"}));
}

// The tree is filled when the dialog is made; showing it lists the root's folders that arrived
// since, even where the root had no sub-folder to expand. The check list and its ticks stay.
TEST_F(FolderSelectTest, ShowingTheDialogListsFoldersThatArrivedMeanwhile) {
  // The bare root has no sub-folder, so there is no node the user could expand; showing the form
  // must relist it.
  const test_support::TempFolder bare("pick-bare");
  form_->FillTree(bare.Root());
  QTreeWidgetItem* top = form_->DirectoryTreeView->topLevelItem(0);
  ASSERT_EQ(top->childCount(), 0);
  std::ofstream(bare.Root() / "first.TXT", std::ios::binary) << MeterFile("Acme");
  form_->RefreshCheckList();
  ASSERT_EQ(Rows(), QStringList{"first.TXT"});
  form_->CheckListBox->item(0)->setCheckState(Qt::Checked);
  fs::create_directories(bare.Root() / "Orvilux Wi-Fi" / "M1");

  form_->show();
  ASSERT_EQ(top->childCount(), 1);
  EXPECT_EQ(top->child(0)->text(0), "Orvilux Wi-Fi");
  EXPECT_NE(Child(top->child(0), "M1"), nullptr);
  // The same row with its tick shows that showing refreshes the tree but leaves the check list
  // alone.
  EXPECT_EQ(Rows(), QStringList{"first.TXT"});
  EXPECT_EQ(Ticked(), 1);
  form_->hide();
}

// Dot-named folders are skipped at every depth. Each tree child's tooltip equals its text, and the
// 80-character file name's row carries its name as its tooltip.
TEST_F(FolderSelectTest, HiddenFoldersAreNotListedAndLongNamesHaveHints) {
  fs::create_directories(root_ / ".cache");
  fs::create_directories(root_ / "sub/.hidden");
  const std::string longName(80, 'n');
  Write(longName + ".TXT", MeterFile("Acme"));
  form_->FillTree(root_);
  QTreeWidgetItem* top = form_->DirectoryTreeView->topLevelItem(0);
  EXPECT_EQ(Child(top, ".cache"), nullptr);
  EXPECT_EQ(Child(Child(top, "sub"), ".hidden"), nullptr);
  for (int i = 0; i < top->childCount(); ++i) {
    EXPECT_EQ(top->child(i)->toolTip(0), top->child(i)->text(0));
  }
  const auto rows =
      form_->CheckListBox->findItems(QString::fromStdString(longName + ".TXT"), Qt::MatchExactly);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.front()->toolTip(), rows.front()->text());
}

}  // namespace
