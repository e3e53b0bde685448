/*
 * Builds the folder picker and keeps its tree, check list and result in step. Two shortcuts and a
 * drive drop-list choose a root for FillTree, which lists one level of sub-folders ahead so that
 * nodes show as expandable. Opening a node brings it in line with the disk. Clicking a node
 * rescans its folder into entries, and the check list shows only the entries that fit the mode,
 * with shownEntries mapping each row back to its entry. The constructor must make the controls and
 * find the shortcut folders before FillDriveList, because that call's first DriveChange fills the
 * tree and the list.
 */
#include "app/dialogs/FolderSel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTreeWidget>
#include <algorithm>
#include <system_error>
#include <utility>

#include "app/art/choice_glyphs.h"
#include "app/art/dialog_parts.h"
#include "app/art/glyphs.h"
#include "app/dialogs/TCustMessageBox.h"
#include "app/forms/forms.h"
#include "components/TCustBtn.h"
#include "dataset/vocabulary.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/fixed_window.h"
#include "platform/ui/image.h"

namespace fs = std::filesystem;

namespace {

// The design size: the two buttons' geometry is scaled by the dialog's real size over these.
constexpr int kClientWidth = 737;
constexpr int kClientHeight = 405;
constexpr int kButtonFontSize = 10;
constexpr int kTitleFontSize = 11;
// Windows keeps its recycle bin at a drive's root; it is no folder of the user's.
constexpr const char* kRecycleBin = "$RECYCLE.BIN";
// Each tree node and drive row keeps its path as the bytes the file system gave.
constexpr int kPathRole = Qt::UserRole;

// Only display text is decoded; paths stay as file-system bytes in kPathRole, so opening a node
// never depends on the decoded name.
QString ShownText(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// Reads the byte array stored by PathData, or by FillDriveList's encodeName, back into a path.
fs::path PathOf(const QVariant& data) { return fs::path(data.toByteArray().toStdString()); }

QVariant PathData(const fs::path& path) { return QByteArray::fromStdString(path.native()); }

// The error_code overload makes a missing or unreadable path give false rather than throw;
// fs::is_directory follows symbolic links.
bool IsFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// The sub-folders of folder in name order; none when it cannot be listed. Folders whose names
// begin with "." are hidden, as the file managers hide them.
std::vector<fs::path> SubFolders(const fs::path& folder) {
  std::vector<fs::path> folders;
  std::error_code error;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  if (error) return folders;
  // increment(error) is used instead of ++ so a failing step does not throw; the loop stops at the
  // first error and keeps the folders already found.
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    if (it->path().filename().native().starts_with('.')) continue;
    if (IsFolder(it->path())) folders.push_back(it->path());
  }
  // Byte order of the native names is required: SyncChildren walks this list against the tree's
  // children using the same < comparison.
  std::sort(folders.begin(), folders.end(),
            [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
  return folders;
}

// Shows only the last path part; the full path rides in kPathRole.
QTreeWidgetItem* FolderNode(const fs::path& folder) {
  const QString name = ShownText(folder.filename().native());
  auto* node = new QTreeWidgetItem({name});
  node->setData(0, kPathRole, PathData(folder));
  // The tree is narrow; a long name shows whole in its hint.
  node->setToolTip(0, name);
  return node;
}

// Falls back to the home folder, then to "/", when the standard location is unknown or not a
// folder.
fs::path StandardFolder(QStandardPaths::StandardLocation location) {
  const QString found = QStandardPaths::writableLocation(location);
  if (!found.isEmpty()) {
    const fs::path path(QFile::encodeName(found).toStdString());
    if (IsFolder(path)) return path;
  }
  const fs::path home(QFile::encodeName(QDir::homePath()).toStdString());
  return IsFolder(home) ? home : fs::path("/");
}

// For example, root "/media/usb" named "DATA" gives "/media/usb [DATA]", and an unnamed volume
// shows its root path alone.
QString DriveText(const QStorageInfo& volume) {
  const QString name = volume.name();
  return name.isEmpty() ? volume.rootPath()
                        : volume.rootPath() + QStringLiteral(" [") + name + QStringLiteral("]");
}

// Draws the check boxes of a list with two pictures.
class CheckPictureStyle : public QProxyStyle {
 public:
  CheckPictureStyle(QPixmap ticked, QPixmap unticked)
      : ticked_(std::move(ticked)), unticked_(std::move(unticked)) {}
  // Only the item-view check indicator is replaced; every other primitive goes to the base style.
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_IndicatorItemViewItemCheck) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    // Only State_On counts as ticked, so a partly-checked state shows the unticked picture,
    // stretched to the indicator's rect.
    const bool ticked = (option->state & State_On) != 0;
    painter->drawPixmap(option->rect, ticked ? ticked_ : unticked_);
  }

 private:
  QPixmap ticked_;
  QPixmap unticked_;
};

}  // namespace

TFolderSelect::TFolderSelect(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("FolderSelect"));
  FixWindowSize(this, kClientWidth, kClientHeight);
  DialogBackdrop(this, kClientWidth, kClientHeight);

  // The pictures come first: the check-list style, the select-all box, the mode pictures and the
  // buttons all take them.
  img_check = HiddenPicture(this, glyphs::CheckBoxPicture(true));
  img_uncheck = HiddenPicture(this, glyphs::CheckBoxPicture(false));
  img_SelectA = HiddenPicture(this, glyphs::RadioPicture(true));
  img_unSelect = HiddenPicture(this, glyphs::RadioPicture(false));
  img_Black = HiddenPicture(this, glyphs::ButtonFace(72, 33, false));
  img_Blue = HiddenPicture(this, glyphs::ButtonFace(72, 33, true));
  img_select = HiddenPicture(this, glyphs::DropArrowPicture(false));
  img_select_focus = HiddenPicture(this, glyphs::DropArrowPicture(true));

  DirectoryTreeView = new QTreeWidget(this);
  DirectoryTreeView->setGeometry(8, 136, 265, 249);
  DirectoryTreeView->setHeaderHidden(true);
  DirectoryTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DirectoryTreeView->setRootIsDecorated(true);
  connect(DirectoryTreeView, &QTreeWidget::itemExpanded, this,
          [this](QTreeWidgetItem* node) { DirectoryTreeViewExpanded(node); });
  connect(DirectoryTreeView, &QTreeWidget::itemClicked, this, [this] { RefreshCheckList(); });

  CheckListBox = new QListWidget(this);
  CheckListBox->setGeometry(325, 120, 175, 233);
  // For a click on a name, itemPressed clears lastTurned_, itemClicked toggles the row, and the
  // resulting itemChanged sets lastTurned_. For a click on the box, itemChanged sets lastTurned_
  // first, so itemClicked sees the same row and does not toggle it back.
  connect(CheckListBox, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { CheckListBoxClickCheck(item); });
  connect(CheckListBox, &QListWidget::itemPressed, this, [this] { lastTurned_ = nullptr; });
  connect(CheckListBox, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { CheckListBoxClick(item); });
  // The toolkit draws the boxes in the list's own dark colours; they take the pictures of the
  // dialog's select-all box instead.
  auto* boxes = new CheckPictureStyle(img_check->Picture(), img_uncheck->Picture());
  // QWidget::setStyle does not take ownership, so the list is made the style's parent and deletes
  // it.
  boxes->setParent(CheckListBox);
  CheckListBox->setStyle(boxes);

  Desktop_Btn = WhiteLabel(this, 6, 9);
  Desktop_Btn->resize(47, 48);
  Desktop_Btn->onClick = [this](QObject*) { Desktop_BtnClick(); };
  MyDocument_Btn = WhiteLabel(this, 72, 9);
  MyDocument_Btn->resize(47, 48);
  MyDocument_Btn->onClick = [this](QObject*) { MyDocument_BtnClick(); };
  // Without a face the two shortcuts would be invisible on the dark background.
  Desktop_Btn->setPixmap(glyphs::ShortcutGlyph(false, 47));
  MyDocument_Btn->setPixmap(glyphs::ShortcutGlyph(true, 47));
  for (ui::TClickLabel* shortcut : {Desktop_Btn, MyDocument_Btn}) {
    shortcut->setCursor(Qt::PointingHandCursor);
  }

  lab_selecteddisk = new QLabel(this);
  lab_selecteddisk->setTextFormat(Qt::PlainText);
  lab_selecteddisk->setGeometry(96, 96, 150, 20);
  btn_select_driver = WhiteLabel(this, 248, 96);
  btn_select_driver->setPixmap(img_select->Picture());
  btn_select_driver->onClick = [this](QObject*) { btn_select_driverClick(); };
  // Emulates a drop-down: btn_select_driver shows and hides this list, and a click on a row ends
  // in DriveChange.
  ListBox_Select_Driver = new QListWidget(this);
  ListBox_Select_Driver->setGeometry(80, 120, 197, 65);
  ListBox_Select_Driver->hide();
  connect(ListBox_Select_Driver, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { DriveChange(item); });

  btn_select_allfile = WhiteLabel(this, 336, 88);
  btn_select_allfile->setPixmap(img_uncheck->Picture());
  btn_select_allfile->onClick = [this](QObject*) { btn_select_allfileClick(); };
  lab_select_allfile = WhiteLabel(this, 384, 88);
  lab_select_allfile->onClick = [this](QObject*) { btn_select_allfileClick(); };

  img_SelectFolder = WhiteLabel(this, 552, 120);
  // Tags tell the two mode pictures apart in ModeClick: 0 is folder mode, 1 is file mode.
  img_SelectFolder->SetTag(0);
  img_SelectFolder->onClick = [this](QObject* sender) { ModeClick(sender); };
  lab_SelectFolder = WhiteLabel(this, 576, 118);
  img_SelectFile = WhiteLabel(this, 552, 144);
  img_SelectFile->SetTag(1);
  img_SelectFile->onClick = [this](QObject* sender) { ModeClick(sender); };
  lab_SelectFile = WhiteLabel(this, 576, 142);

  // The shortcut folders must be known before FillDriveList, whose first DriveChange fills the
  // tree with desktopFolder.
  FindRootShortcuts();
  rootFolder = desktopFolder;
  FillDriveList();
  folderMode = false;
  ShowModePictures();
  selectAll = false;
  accepted = false;

  // At the design size sx and sy are 1 and button 0 sits at 328,365 with size 72x33; scaled
  // truncates toward zero.
  const float sx = static_cast<float>(width()) / static_cast<float>(kClientWidth);
  const float sy = static_cast<float>(height()) / static_cast<float>(kClientHeight);
  const auto scaled = [](int value, float scale) {
    return static_cast<int>(static_cast<float>(value) * scale);
  };
  const std::array<int, 2> lefts = {328, 424};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    buttons[i] = new TCustBtn(this);
    buttons[i]->Init(scaled(lefts[i], sx), scaled(365, sy), scaled(72, sx), scaled(33, sy),
                     (i == 0 ? img_Black : img_Blue)->Picture(), QString(), kButtonFontSize,
                     kWhite);
    // The tag is the button's index: ButtonClick treats 1, the blue face, as OK and anything else
    // as cancel.
    buttons[i]->titleLabel()->SetTag(static_cast<int>(i));
    buttons[i]->titleLabel()->onClick = [this](QObject* sender) { ButtonClick(sender); };
  }
}

void TFolderSelect::FindRootShortcuts() {
  desktopFolder = StandardFolder(QStandardPaths::DesktopLocation);
  documentsFolder = StandardFolder(QStandardPaths::DocumentsLocation);
}

void TFolderSelect::FillDriveList() {
  ListBox_Select_Driver->clear();
  // Volumes that are not valid are left out; each row keeps its root path as encoded bytes.
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid()) continue;
    auto* item = new QListWidgetItem(DriveText(volume), ListBox_Select_Driver);
    item->setData(kPathRole, QFile::encodeName(volume.rootPath()));
  }
  // Finds the volume that holds the working directory, to name it in the label and select its row.
  const QStorageInfo current(QDir::currentPath());
  lab_selecteddisk->setText(DriveText(current));
  // The drive list reports its first change while it is set up: that one shows the desktop.
  for (int i = 0; i < ListBox_Select_Driver->count(); ++i) {
    QListWidgetItem* item = ListBox_Select_Driver->item(i);
    if (item->data(kPathRole).toByteArray() == QFile::encodeName(current.rootPath())) {
      ListBox_Select_Driver->setCurrentItem(item);
      // On the first call firstDriveChange is still true, so this fills the tree with the desktop,
      // not this drive.
      DriveChange(item);
      return;
    }
  }
  // With no matching row DriveChange still runs once, so the first fill of the desktop happens
  // either way.
  DriveChange(nullptr);
}

void TFolderSelect::DriveChange(QListWidgetItem* item) {
  // Each change closes the drop-list and returns its arrow to the closed picture.
  ListBox_Select_Driver->hide();
  drivesListShown = false;
  btn_select_driver->setPixmap(img_select->Picture());
  // The select-all box and every tick are cleared even when the tree does not change afterwards,
  // such as for a null row or a root that is not a folder.
  if (selectAll) {
    selectAll = false;
    btn_select_allfile->setPixmap(img_uncheck->Picture());
    SetAllTicks(false);
  }
  if (firstDriveChange) {
    firstDriveChange = false;
    FillTree(desktopFolder);
    return;
  }
  if (item == nullptr) return;
  lab_selecteddisk->setText(item->text());
  const fs::path root = PathOf(item->data(kPathRole));
  // A root that is not a folder leaves the tree as it was, though the label already names the new
  // drive.
  if (IsFolder(root)) FillTree(root);
}

void TFolderSelect::btn_select_driverClick() {
  drivesListShown = !drivesListShown;
  ListBox_Select_Driver->setVisible(drivesListShown);
  btn_select_driver->setPixmap((drivesListShown ? img_select_focus : img_select)->Picture());
}

void TFolderSelect::Desktop_BtnClick() { FillTree(desktopFolder); }

void TFolderSelect::MyDocument_BtnClick() { FillTree(documentsFolder); }

void TFolderSelect::FillTree(const fs::path& folder) {
  rootFolder = folder;
  DirectoryTreeView->clear();
  std::string text = folder.native();
  // The root shows with a trailing slash: "/home/u" shows as "/home/u/", and "/" stays "/".
  if (text.empty() || text.back() != '/') text += '/';
  auto* root = new QTreeWidgetItem({ShownText(text)});
  root->setData(0, kPathRole, PathData(folder));
  DirectoryTreeView->addTopLevelItem(root);
  root->setToolTip(0, root->text(0));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The root is new and has no children, so the sync adds every sub-folder.
  SyncChildren(root);
  DirectoryTreeView->setCurrentItem(root);
  // The root is opened here, with its sub-folders' own sub-folders listed, rather than through
  // the expansion handler, which would list the root again; a root without sub-folders reports
  // no expansion anyway.
  {
    const QSignalBlocker blocker(DirectoryTreeView);
    root->setExpanded(true);
  }
  ListGrandchildren(root);
  QApplication::restoreOverrideCursor();
  // Scans the root, which was just made the current item.
  RefreshCheckList();
}

void TFolderSelect::SyncChildren(QTreeWidgetItem* node) {
  // The recycle bin is skipped only among the top node's own children.
  const bool isRoot = node->parent() == nullptr;
  std::vector<fs::path> now;
  for (const fs::path& sub : SubFolders(PathOf(node->data(0, kPathRole)))) {
    if (!(isRoot && sub.filename() == kRecycleBin)) now.push_back(sub);
  }
  // Both lists are in name order: walk them together, keeping the nodes of folders that are
  // still there (with their own expansion), dropping the gone and adding the new.
  std::size_t n = 0;
  int i = 0;
  // Worked trace: children [a, c] and folders [b, c, d]. First a < b, so a is deleted. Then c > b,
  // so b is inserted. Then c equals c, so both advance. Then the children run out and d is added,
  // giving [b, c, d].
  while (i < node->childCount() || n < now.size()) {
    const fs::path shown =
        i < node->childCount() ? PathOf(node->child(i)->data(0, kPathRole)) : fs::path();
    if (i < node->childCount() && (n == now.size() || shown.native() < now[n].native())) {
      delete node->takeChild(i);
    } else if (i < node->childCount() && shown.native() == now[n].native()) {
      ++i;
      ++n;
    } else {
      node->insertChild(i++, FolderNode(now[n++]));
    }
  }
}

void TFolderSelect::ListGrandchildren(QTreeWidgetItem* node) {
  for (int i = 0; i < node->childCount(); ++i) {
    QTreeWidgetItem* child = node->child(i);
    // The grandchildren are replaced wholesale, so any deeper subtrees under them are dropped and
    // listed again later on expansion.
    qDeleteAll(child->takeChildren());
    for (const fs::path& sub : SubFolders(PathOf(child->data(0, kPathRole)))) {
      child->addChild(FolderNode(sub));
    }
  }
}

void TFolderSelect::DirectoryTreeViewExpanded(QTreeWidgetItem* node) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Folders made since the node was last opened (by a Wi-Fi transfer, say) show up now.
  SyncChildren(node);
  ListGrandchildren(node);
  QApplication::restoreOverrideCursor();
  // Rescans the current item, which need not be the node just opened.
  RefreshCheckList();
}

void TFolderSelect::RefreshCheckList() {
  QTreeWidgetItem* node = DirectoryTreeView->currentItem();
  if (node == nullptr) return;
  // Each refresh replaces entries, so shownEntries, rebuilt below, must always be rebuilt with it.
  entries = ScanMeasurementFolder(PathOf(node->data(0, kPathRole)), folderMode);
  // The new rows come unticked, so the select-all box no longer holds.
  UntickSelectAll();
  // Blocked so that setCheckState on new rows does not reach CheckListBoxClickCheck.
  const QSignalBlocker blocker(CheckListBox);
  lastTurned_ = nullptr;
  CheckListBox->clear();
  shownEntries.clear();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const MeasurementEntry& entry = entries[i];
    // Folder mode lists only entries with a data folder; file mode lists only loose files. For
    // example, folderMode true and an empty dataFolder give true == true, so the entry is skipped.
    if (entry.dataFolder.empty() == folderMode) continue;
    auto* item = new QListWidgetItem(ShownText(EntryDisplayText(entry, displayMode)), CheckListBox);
    item->setToolTip(item->text());
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    // shownEntries[row] is the index in entries of the entry on that row; GetResultLists relies on
    // it.
    shownEntries.push_back(static_cast<int>(i));
  }
}

void TFolderSelect::CheckListBoxClickCheck(QListWidgetItem* item) {
  lastTurned_ = item;
  // Any tick the user turns makes the select-all box false; SetAllTicks blocks signals, so its own
  // changes never arrive here.
  UntickSelectAll();
}

void TFolderSelect::CheckListBoxClick(QListWidgetItem* item) {
  // A click on the box has already turned the tick through itemChanged; only a click on the name
  // toggles here.
  const bool onTheBox = item == lastTurned_;
  if (!onTheBox)
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  lastTurned_ = nullptr;
}

void TFolderSelect::UntickSelectAll() {
  if (!selectAll) return;
  selectAll = false;
  btn_select_allfile->setPixmap(img_uncheck->Picture());
}

bool TFolderSelect::AnyTicked() const {
  for (int i = 0; i < CheckListBox->count(); ++i) {
    if (CheckListBox->item(i)->checkState() == Qt::Checked) return true;
  }
  return false;
}

void TFolderSelect::SetAllTicks(bool ticked) {
  // Blocked so that bulk changes do not untick the select-all box or set lastTurned_.
  const QSignalBlocker blocker(CheckListBox);
  for (int i = 0; i < CheckListBox->count(); ++i) {
    CheckListBox->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
}

void TFolderSelect::btn_select_allfileClick() {
  selectAll = !selectAll;
  btn_select_allfile->setPixmap((selectAll ? img_check : img_uncheck)->Picture());
  SetAllTicks(selectAll);
}

void TFolderSelect::ShowModePictures() {
  img_SelectFolder->setPixmap((folderMode ? img_SelectA : img_unSelect)->Picture());
  img_SelectFile->setPixmap((folderMode ? img_unSelect : img_SelectA)->Picture());
}

void TFolderSelect::ModeClick(QObject* sender) {
  const auto* picture = dynamic_cast<ui::TClickLabel*>(sender);
  if (picture == nullptr) return;
  // Any tag other than 0 selects file mode; the list is rescanned because the filter depends on
  // the mode.
  folderMode = picture->Tag() == 0;
  ShowModePictures();
  RefreshCheckList();
}

void TFolderSelect::SetDisplayMode(int mode) {
  // The new mode takes effect on the next RefreshCheckList; the rows already shown keep their
  // text. exitTitle and enterTitle must be set before this call.
  displayMode = mode;
  buttons[0]->SetTitle(exitTitle, kTitleFontSize, kWhite);
  buttons[1]->SetTitle(enterTitle, kTitleFontSize, kWhite);
}

void TFolderSelect::ButtonClick(QObject* sender) {
  const auto* label = dynamic_cast<ui::TClickLabel*>(sender);
  if (label == nullptr) return;
  if (label->Tag() == 1) {
    if (!AnyTicked()) {
      // Nothing would be loaded: say so and let the user tick rows.
      if (MessageForm != nullptr) {
        MessageForm->SetMessage(nothingTickedText, windowTitle(), enterTitle, QString());
        ui::RunModal(*MessageForm);
      }
      return;
    }
    // Set before accept() so that IsAccepted already holds once the modal run returns.
    accepted = true;
    accept();
    return;
  }
  reject();
}

void TFolderSelect::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The check list keeps its rows and ticks: an accepted choice stays for the next showing.
  if (QTreeWidgetItem* root = DirectoryTreeView->topLevelItem(0)) {
    SyncChildren(root);
    ListGrandchildren(root);
  }
}

void TFolderSelect::reject() {
  // An earlier OK must not stay in force: the new-file command would load its ticks again.
  accepted = false;
  SetAllTicks(false);
  QDialog::reject();
}

void TFolderSelect::GetResultLists(std::vector<fs::path>* files, std::vector<fs::path>* folders,
                                   fs::path* root) const {
  // Nothing is written unless OK was accepted; the results are appended, so the caller supplies
  // empty vectors.
  if (!accepted) return;
  for (int row = 0; row < CheckListBox->count(); ++row) {
    if (CheckListBox->item(row)->checkState() != Qt::Checked) continue;
    // Maps the row through shownEntries, because hidden entries leave gaps in entries.
    const MeasurementEntry& entry = entries[static_cast<std::size_t>(shownEntries[row])];
    files->push_back(entry.measurementFile);
    folders->push_back(entry.dataFolder);
  }
  *root = rootFolder;
}
