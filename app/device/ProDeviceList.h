// The list of meters the device library finds, opened from tool button 7: a small frameless
// tool window whose rows show a meter's name with a status mark, a connect icon that connects
// or disconnects the meter and a settings icon that opens the device settings. It is put away
// with Escape, with tool button 7 again, by a click on the main window, or by clicking
// elsewhere.
#pragma once

#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "app/device/CMicroSpec.h"
#include "platform/ui/string_grid.h"

class QPainter;

// What the list needs of the main window, handed over when the list is made. A list made without
// them finds no meters and tells nobody.
struct DeviceListHooks {
  // The meter binding the list connects and disconnects; it outlives the list.
  CMicroSpec* meter = nullptr;
  // A click on this window puts the list away.
  QPointer<QWidget> mainWindow;
  // Stops (false) or starts (true) the meter presence poll.
  std::function<void(bool)> setPresencePoll;
  // Reads the device settings again when the list is put away and after the settings dialog's Ok.
  std::function<void()> reloadDeviceSettings;
  // A meter was connected under this name.
  std::function<void(const std::string&)> meterConnected;
  // After every connect or disconnect: the measuring tool buttons follow the connection count.
  std::function<void()> connectionChanged;
  // Tells the user that the chosen meter could not be connected.
  std::function<void()> showNoConnectionNotice;
};

class TProDeviceListForm : public QWidget {
 public:
  static constexpr int kRowHeight = 21;
  // Where the icons of a row start; each is 17 pixels wide, and a click counts on its
  // 18 pixels from the start.
  static constexpr int kStatusIconX = 5;
  static constexpr int kConnectIconX = 30;
  static constexpr int kSettingsIconX = 55;
  static constexpr int kIconSize = 17;

  explicit TProDeviceListForm(QWidget* owner = nullptr, DeviceListHooks hooks = {});

  // Each time the list gets the focus: lets go of a meter whose connection was lost, discovers
  // meters while none is connected and stops the presence poll while the list is in use.
  void FormActivate();
  // When the list is put away: the main window reads the settings, and the presence poll runs
  // again while a meter is connected.
  void FormDeactivate();
  void FormShow() {}
  void OnDrawCell(QPainter& painter, int col, int row, const QRect& rect,
                  const ui::TStringGrid::CellState& state);
  void DataGridMouseDown(Qt::MouseButton button, QPoint at);
  // The name of the connected row, empty when none.
  QString GetCurrentDeviceName() const;

  // Shows the list at the given screen position and runs FormActivate; a second call while it
  // is shown, or right after a click outside put it away, puts it away instead.
  void Toggle(QPoint at);

  int DeviceCount() const { return count_; }
  QString DeviceName(int row) const;

  ui::TStringGrid* DataGrid;
  // 0 status of the connected row, 1 status of other rows, 2 connect icon of the connected row,
  // 3 connect icon of other rows, 4 settings icon.
  std::array<QPixmap, 5> imgList;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool event(QEvent* event) override;
  // Watches the application's mouse presses while the list is up.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowSettingsDialog();
  int CurrentDevice() const;

  DeviceListHooks hooks_;
  int count_ = 0;
  char names_[CMicroSpec::kMaxKept][CMicroSpec::kNameSize] = {};
  unsigned char types_[CMicroSpec::kMaxKept] = {};
  QPixmap background_;
  // FormActivate has run for this spell of focus; a new spell starts when the list is put away
  // or hands the focus to the settings dialog.
  bool activated_ = false;
  bool settingsOpen_ = false;
  // Started when a click outside put the list away: that click may be the one on tool
  // button 7, which must not show the list again.
  QElapsedTimer putAwayByClick_;
};
