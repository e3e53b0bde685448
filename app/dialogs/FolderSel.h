// The folder picker: a folder tree, a check list of the meter measurement files (or measurement
// folders) found in the selected folder by their content, and the choice between the two modes.
// The new-file command sets the display mode, shows it modally and takes the ticked entries.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <filesystem>
#include <vector>

#include "app/core/measurement_scan.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;
class TCustBtn;
namespace ui {
class TClickLabel;
class TImage;
}  // namespace ui

class TFolderSelect : public QDialog {
 public:
  explicit TFolderSelect(QWidget* owner = nullptr);

  // 0 file name, 1 product name, 2 manufacturer; also re-titles the two buttons.
  void SetDisplayMode(int mode);
  bool IsAccepted() const { return accepted; }
  // The ticked entries in row order: their measurement files, and their data folders (empty for
  // a loose file); nothing unless the dialog was accepted.
  void GetResultLists(std::vector<std::filesystem::path>* files,
                      std::vector<std::filesystem::path>* folders,
                      std::filesystem::path* root) const;

  // Makes folder the tree's single root, selected, its sub-folders one level ahead.
  void FillTree(const std::filesystem::path& folder);
  // Re-scans the selected folder into the check list.
  void RefreshCheckList();

  // Handlers.
  void Desktop_BtnClick();
  void MyDocument_BtnClick();
  void btn_select_driverClick();
  void DriveChange(QListWidgetItem* item);
  void DirectoryTreeViewExpanded(QTreeWidgetItem* node);
  void CheckListBoxClickCheck(QListWidgetItem* item);
  // A click on a row's name ticks or unticks it, as a click on its box does.
  void CheckListBoxClick(QListWidgetItem* item);
  void btn_select_allfileClick();
  void ModeClick(QObject* sender);
  void ButtonClick(QObject* sender);
  // Escape and the window's close box end here as the cancel button does.
  void reject() override;

  // Written by the language layer: the titles of the tags Exit and Enter, and the message shown
  // when OK is pressed with no row ticked.
  QString exitTitle;
  QString enterTitle;
  QString nothingTickedText;

  std::filesystem::path desktopFolder;
  std::filesystem::path documentsFolder;
  std::filesystem::path rootFolder;
  bool folderMode = false;
  int displayMode = 0;
  bool accepted = false;
  bool selectAll = false;
  bool drivesListShown = false;
  bool firstDriveChange = true;
  std::vector<MeasurementEntry> entries;
  std::vector<int> shownEntries;

  // Controls.
  QTreeWidget* DirectoryTreeView;
  QListWidget* CheckListBox;
  ui::TClickLabel* Desktop_Btn;
  ui::TClickLabel* MyDocument_Btn;
  QLabel* lab_selecteddisk;
  ui::TClickLabel* btn_select_driver;
  QListWidget* ListBox_Select_Driver;
  ui::TClickLabel* btn_select_allfile;
  ui::TClickLabel* lab_select_allfile;
  ui::TClickLabel* img_SelectFolder;
  ui::TClickLabel* lab_SelectFolder;
  ui::TClickLabel* img_SelectFile;
  ui::TClickLabel* lab_SelectFile;
  std::array<TCustBtn*, 2> buttons{};
  ui::TImage* img_check;
  ui::TImage* img_uncheck;
  ui::TImage* img_SelectA;
  ui::TImage* img_unSelect;
  ui::TImage* img_Black;
  ui::TImage* img_Blue;
  ui::TImage* img_select;
  ui::TImage* img_select_focus;

 protected:
  // The root's sub-folders are listed again: folders may have arrived since the dialog was made
  // (a Wi-Fi transfer makes its folder meanwhile), and a root that had none cannot be expanded.
  void showEvent(QShowEvent* event) override;

 private:
  void FindRootShortcuts();
  void FillDriveList();
  void SetAllTicks(bool ticked);
  void UntickSelectAll();
  bool AnyTicked() const;
  // Brings node's child nodes in line with the sub-folders its folder holds now.
  void SyncChildren(QTreeWidgetItem* node);
  // Lists the sub-folders of each of node's children afresh, so that they show as expandable.
  void ListGrandchildren(QTreeWidgetItem* node);
  // The row whose tick turned last, until the next press on a name: a click on a box turns
  // the tick before the click is reported, and a press on a box is not reported at all.
  QListWidgetItem* lastTurned_ = nullptr;
  void ShowModePictures();
};
