#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "app/FolderSel.h"
#include "components/TCustBtn.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/image.h"

namespace fs = std::filesystem;

namespace {

std::string MeterFile(const std::string& manufacturer) {
  std::string line = "{\"version\":\"1\",\"manufacturer\":\"" + manufacturer +
                     "\",\"agent\":\"a\",\"notes\":\"\",\"temperature\":1,\"timestamp\":2,";
  line.append(6000 - line.size(), ' ');
  return line + "\n";
}

class FolderSelectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "pickXXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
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

  void TearDown() override {
    ui::ClearScripts();
    form_.reset();
    fs::remove_all(root_);
  }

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

  int Ticked() const {
    int n = 0;
    for (int i = 0; i < form_->CheckListBox->count(); ++i) {
      n += form_->CheckListBox->item(i)->checkState() == Qt::Checked ? 1 : 0;
    }
    return n;
  }

  QTreeWidgetItem* Child(QTreeWidgetItem* node, const QString& text) {
    for (int i = 0; i < node->childCount(); ++i) {
      if (node->child(i)->text(0) == text) return node->child(i);
    }
    return nullptr;
  }

  fs::path root_;
  std::unique_ptr<TFolderSelect> form_;
};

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

TEST_F(FolderSelectTest, AFolderWithoutSubFoldersListsItsFilesToo) {
  form_->FillTree(root_ / "m2");
  EXPECT_EQ(form_->DirectoryTreeView->topLevelItem(0)->childCount(), 0);
  EXPECT_EQ(Rows(), QStringList{"x.TXT"});
}

// The shown text is converted; the path handed back keeps the file system's bytes.
TEST_F(FolderSelectTest, AFolderNameThatIsNotUtf8StillLoads) {
  Write("caf\xE9/m.TXT", MeterFile("Acme"));
  form_->FillTree(root_);
  QTreeWidgetItem* top = form_->DirectoryTreeView->topLevelItem(0);
  ASSERT_EQ(top->childCount(), 4);
  QTreeWidgetItem* node = top->child(0);  // "caf\xE9" sorts first
  form_->DirectoryTreeView->setCurrentItem(node);
  form_->RefreshCheckList();
  ASSERT_EQ(Rows(), QStringList{"m.TXT"});
  form_->CheckListBox->item(0)->setCheckState(Qt::Checked);
  ui::PushModalScript([this](QDialog&) { form_->buttons[1]->titleLabel()->Click(); });
  ui::RunModal(*form_);
  std::vector<fs::path> files, folders;
  fs::path root;
  form_->GetResultLists(&files, &folders, &root);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].native(), (root_ / "caf\xE9" / "m.TXT").native());
  EXPECT_TRUE(fs::exists(files[0]));
}

TEST_F(FolderSelectTest, DisplayModesAndFolderMode) {
  EXPECT_FALSE(form_->folderMode);
  EXPECT_EQ(form_->img_SelectFile->pixmap().toImage(), form_->img_SelectA->Picture().toImage());
  EXPECT_EQ(Rows(), (QStringList{"a.TXT", "b.txt"}));
  form_->SetDisplayMode(2);
  EXPECT_EQ(form_->buttons[0]->titleLabel()->text(), "Exit");
  EXPECT_EQ(form_->buttons[1]->titleLabel()->text(), "Enter");
  form_->RefreshCheckList();
  EXPECT_EQ(Rows(), (QStringList{"Acme", "b.txt"}));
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    form_->CheckListBox->item(0)->setCheckState(Qt::Checked);
    ui::PushModalScript([this](QDialog&) { form_->buttons[1]->titleLabel()->Click(); });
    ui::RunModal(*form_);
    ASSERT_TRUE(form_->IsAccepted());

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
  form_->btn_select_allfileClick();
  // Choosing a drive closes the list, unticks the box and roots the tree at the mount point.
  QListWidgetItem* drive = form_->ListBox_Select_Driver->item(0);
  form_->DriveChange(drive);
  EXPECT_FALSE(form_->ListBox_Select_Driver->isVisibleTo(form_.get()));
  EXPECT_FALSE(form_->selectAll);
  EXPECT_EQ(form_->lab_selecteddisk->text(), drive->text());
  EXPECT_TRUE(drive->text().startsWith(QString::fromStdString(form_->rootFolder.string())));
  form_->Desktop_BtnClick();
  EXPECT_EQ(form_->rootFolder, form_->desktopFolder);
  form_->MyDocument_BtnClick();
  EXPECT_EQ(form_->rootFolder, form_->documentsFolder);
}

TEST_F(FolderSelectTest, ShortcutButtonsShowOnTheDarkBackground) {
  const QImage dialog = form_->grab().toImage();
  for (const QWidget* shortcut : {static_cast<QWidget*>(form_->Desktop_Btn),
                                  static_cast<QWidget*>(form_->MyDocument_Btn)}) {
    const QRect area = shortcut->geometry().intersected(dialog.rect());
    int light = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) light += qGray(dialog.pixel(x, y)) > 160;
    }
    // The glyph's strokes, not a stray pixel.
    EXPECT_GT(light, 40) << shortcut->objectName().toStdString();
  }
}

}  // namespace
