#include "app/device/ProDeviceList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cstring>
#include <utility>

#include "app/device/ProSetting.h"
#include "app/forms/forms.h"
#include "platform/ui/colour.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/picture_kit.h"
#include "platform/ui/theme_colour.h"
#include "platform/ui/timer.h"

namespace {

constexpr int kFormWidth = 304;
constexpr int kFormHeight = 176;
constexpr int kColumnWidth = 300;
constexpr std::uint32_t kOutline = 0xDBB697;
constexpr std::uint32_t kRowLine = 0x6E6764;
// The window's background fades from this down to the grid's colour.
const QColor kBackgroundTop(0x3A, 0x39, 0x37);
const char* const kPrefixes[] = {"KVX", "KVZ"};
// A discovery count outside this range is not believed.
constexpr int kMaxBelievedCount = 20;

QColor Colour(std::uint32_t bgr) { return ui::ToQColor(bgr); }

// The five 17 x 17 icons on the grid's background: the status dot, the plug, and the gear.
std::array<QPixmap, 5> DeviceIcons() {
  std::array<QPixmap, 5> icons;
  const QColor base = Colour(kThemeDark);
  const QColor on(0x4D, 0xD2, 0x6E);
  const QColor off(0x80, 0x80, 0x80);
  const QColor accent(0x4D, 0x9F, 0xF2);
  auto blank = [&base] {
    QPixmap pm(TProDeviceListForm::kIconSize, TProDeviceListForm::kIconSize);
    pm.fill(base);
    return pm;
  };
  for (int i = 0; i < 2; ++i) {
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(i == 0 ? on : off);
    p.drawEllipse(QRectF(3.5, 3.5, 10, 10));
    p.end();
    icons[static_cast<size_t>(i)] = pm;
  }
  for (int i = 0; i < 2; ++i) {
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = i == 0 ? accent : Qt::white;
    p.setPen(QPen(c, 1.6));
    p.setBrush(Qt::NoBrush);
    // A plug: body, two prongs and the cable.
    p.drawRoundedRect(QRectF(4.5, 5.5, 8, 6), 1.5, 1.5);
    p.drawLine(QPointF(6.5, 2), QPointF(6.5, 5.5));
    p.drawLine(QPointF(10.5, 2), QPointF(10.5, 5.5));
    p.drawLine(QPointF(8.5, 11.5), QPointF(8.5, 15.5));
    p.end();
    icons[static_cast<size_t>(2 + i)] = pm;
  }
  {
    QPixmap pm = blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath gear;
    gear.addEllipse(QPointF(8.5, 8.5), 5.5, 5.5);
    for (int k = 0; k < 8; ++k) {
      QTransform t;
      t.translate(8.5, 8.5);
      t.rotate(45.0 * k);
      QPainterPath tooth;
      tooth.addRect(QRectF(-1.5, -8, 3, 4));
      gear = gear.united(t.map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(QPointF(8.5, 8.5), 2.2, 2.2);
    p.drawPath(gear.subtracted(hole));
    p.end();
    icons[4] = pm;
  }
  return icons;
}

}  // namespace

TProDeviceListForm::TProDeviceListForm(QWidget* owner, DeviceListHooks hooks)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("ProDeviceListForm"));
  setFixedSize(kFormWidth, kFormHeight);
  setFocusPolicy(Qt::StrongFocus);
  background_ = ui::GradientBackground(kFormWidth, kFormHeight, kBackgroundTop, Colour(kThemeDark));
  imgList = DeviceIcons();

  DataGrid = new ui::TStringGrid(this);
  DataGrid->setGeometry(3, 3, 298, 169);
  DataGrid->SetColCount(1);
  // Every meter the binding keeps has a row; past the eighth the list scrolls.
  DataGrid->SetRowCount(CMicroSpec::kMaxKept);
  DataGrid->SetFixedCols(0);
  DataGrid->SetFixedRows(0);
  DataGrid->SetLeftCol(0);
  DataGrid->SetTopRow(0);
  DataGrid->SetColWidth(0, kColumnWidth);
  DataGrid->SetDefaultRowHeight(kRowHeight);
  for (int r = 0; r < DataGrid->RowCount(); ++r) DataGrid->SetRowHeight(r, kRowHeight);
  DataGrid->SetColor(kThemeDark);
  DataGrid->SetHighlightColor(kThemeDark);
  DataGrid->setFrameShape(QFrame::NoFrame);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(19);
  DataGrid->setFont(font);
  DataGrid->onDrawCell = [this](QPainter& painter, int col, int row, const QRect& rect,
                                const ui::TStringGrid::CellState& state) {
    OnDrawCell(painter, col, row, rect, state);
  };
  DataGrid->onMouseDown = [this](Qt::MouseButton button, QPoint at) {
    DataGridMouseDown(button, at);
  };
}

QString TProDeviceListForm::DeviceName(int row) const {
  if (row < 0 || row >= count_) return QString();
  // A name fills at most 16 characters; it need not end in a zero.
  return QString::fromUtf8(names_[row], static_cast<qsizetype>(strnlen(names_[row], 16)));
}

int TProDeviceListForm::CurrentDevice() const {
  return hooks_.meter != nullptr ? hooks_.meter->GetCurrentDevice() : -1;
}

QString TProDeviceListForm::GetCurrentDeviceName() const { return DeviceName(CurrentDevice()); }

void TProDeviceListForm::Toggle(QPoint at) {
  constexpr qint64 kSameClickMs = 400;
  const bool justPutAway = putAwayByClick_.isValid() && putAwayByClick_.elapsed() < kSameClickMs;
  putAwayByClick_.invalidate();
  if (isVisible() || justPutAway) {
    hide();
    return;
  }
  move(at);
  show();
  raise();
  activateWindow();
  if (!activated_) FormActivate();
}

void TProDeviceListForm::FormActivate() {
  activated_ = true;
  if (hooks_.meter == nullptr) return;
  CMicroSpec& spec = *hooks_.meter;
  if (spec.ConnectionLost()) {
    // The meter went away while the list was put away: its row is let go, and the meters are
    // looked for again below, so that it can be connected once it is back.
    spec.DisconnectDevice();
    if (hooks_.connectionChanged) hooks_.connectionChanged();
  }
  if (spec.GetCurrentDevice() < 0) {
    spec.DiscoverDevice(&count_, &names_[0][0], 2, kPrefixes, types_);
    if (count_ < 0 || count_ > kMaxBelievedCount) {
      count_ = 0;
      return;
    }
    for (int r = 0; r < DataGrid->RowCount(); ++r) DataGrid->SetCell(0, r, QString());
    for (int r = 0; r < count_; ++r) DataGrid->SetCell(0, r, DeviceName(r));
    DataGrid->viewport()->update();
  }
  if (hooks_.setPresencePoll) hooks_.setPresencePoll(false);
}

void TProDeviceListForm::FormDeactivate() {
  activated_ = false;
  if (hooks_.reloadDeviceSettings) hooks_.reloadDeviceSettings();
  if (CurrentDevice() >= 0 && hooks_.setPresencePoll) hooks_.setPresencePoll(true);
}

void TProDeviceListForm::OnDrawCell(QPainter& painter, int col, int row, const QRect& rect,
                                    const ui::TStringGrid::CellState&) {
  if (col == 0 && row < count_) {
    const bool connected = row == CurrentDevice();
    painter.fillRect(rect, Colour(kThemeDark));
    const int top = rect.top() + 2;
    painter.drawPixmap(rect.left() + kStatusIconX, top, imgList[connected ? 0 : 1]);
    painter.drawPixmap(rect.left() + kConnectIconX, top, imgList[connected ? 2 : 3]);
    if (connected) painter.drawPixmap(rect.left() + kSettingsIconX, top, imgList[4]);
    painter.setPen(Qt::white);
    painter.setFont(DataGrid->font());
    painter.drawText(rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     DataGrid->Cell(col, row) + QStringLiteral("   "));
  } else {
    painter.fillRect(rect, Colour(kThemeDark));
  }
  painter.setPen(Colour(kRowLine));
  painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
}

void TProDeviceListForm::DataGridMouseDown(Qt::MouseButton button, QPoint at) {
  if (button != Qt::LeftButton || at.x() > kColumnWidth) return;
  int col = -1;
  int row = -1;
  DataGrid->MouseToCell(at, &col, &row);
  if (row < 0 || row >= count_ || hooks_.meter == nullptr) return;
  CMicroSpec& spec = *hooks_.meter;
  const int x = at.x();
  if (x >= kConnectIconX && x <= kConnectIconX + kIconSize) {
    const int current = spec.GetCurrentDevice();
    if (current == row) {
      spec.DisconnectDevice();
    } else {
      if (current >= 0) spec.DisconnectDevice();
      spec.ConnectDevice(row);
      // The binding keeps the row even when the library made no connection; only a connection
      // the library counts is one.
      if (spec.GetConnectDeviceCount() != 0) {
        if (hooks_.meterConnected) hooks_.meterConnected(GetCurrentDeviceName().toStdString());
      } else {
        spec.DisconnectDevice();
        if (hooks_.showNoConnectionNotice) hooks_.showNoConnectionNotice();
      }
    }
    if (hooks_.connectionChanged) hooks_.connectionChanged();
  } else if (x >= kSettingsIconX && x <= kSettingsIconX + kIconSize) {
    ShowSettingsDialog();
  }
  DataGrid->viewport()->update();
}

void TProDeviceListForm::ShowSettingsDialog() {
  if (ProSettingForm == nullptr) return;
  settingsOpen_ = true;
  activated_ = false;
  const int result = ui::RunModal(*ProSettingForm);
  settingsOpen_ = false;
  // The main window takes the choices of an Ok now: the list may stay up after it.
  if (result == QDialog::Accepted && hooks_.reloadDeviceSettings) hooks_.reloadDeviceSettings();
}

void TProDeviceListForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, background_);
  QPen pen(Colour(kOutline), 3);
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(1.5, 1.5, width() - 3, height() - 3));
}

void TProDeviceListForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TProDeviceListForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window manager may only raise the main window over the list when it is clicked, without
  // taking the focus from the list; the list then sees no deactivation.
  qApp->installEventFilter(this);
}

void TProDeviceListForm::hideEvent(QHideEvent* event) {
  qApp->removeEventFilter(this);
  QWidget::hideEvent(event);
  // A minimised desktop hides the list without the user putting it away.
  if (!event->spontaneous()) FormDeactivate();
}

bool TProDeviceListForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && isVisible() && !settingsOpen_) {
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && hooks_.mainWindow != nullptr &&
        widget->window() == hooks_.mainWindow) {
      putAwayByClick_.start();
      hide();
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool TProDeviceListForm::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowActivate:
      // Coming back from the settings dialog, or shown and focused by the user.
      if (isVisible() && !activated_) FormActivate();
      break;
    case QEvent::WindowDeactivate:
      // A click elsewhere puts the list away; its own settings dialog does not.
      if (isVisible() && !settingsOpen_) {
        putAwayByClick_.start();
        hide();
      }
      break;
    default:
      break;
  }
  return QWidget::event(event);
}
