// The tool bar, its dispatch, the page tabs and the fading notice.
#include <QFontMetrics>
#include <QLabel>
#include <algorithm>
#include <utility>

#include "app/core/layout_metrics.h"
#include "app/main_window/History.h"
#include "platform/ui/click_label.h"
#include "platform/ui/colour.h"
#include "platform/ui/screen.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/timer.h"
#include "platform/ui/window_helpers.h"

namespace {

// Colour of the active tab.
constexpr std::uint32_t kActiveTab = 0xF29F4D;
constexpr int kNoticeTicks = 26;
// The notice label's width as the form has it, and the room kept beside its text.
constexpr int kNoticeMinWidth = 280;
constexpr int kNoticePadding = 8;
constexpr int kVersionLabelWidth = 200;

}  // namespace

void THistoryForm::LayoutToolBar() {
  const int W = ui::LayoutSize().width();
  const bool small = IsSmallScreen();
  ui::SetHeight(Panel_ToolBar, small ? 48 : 79);
  Panel_ToolBar->repaint();
  if (toolButtons[kNewFileButton] == nullptr) return;
  const bool deviceConnected = microSpec.GetConnectDeviceCount() != 0;
  const std::vector<QPixmap>& glyphList = small ? mainToolBtnS_imgList : mainToolBtn_imgList;
  for (int tag = 0; tag < layout::kToolButtonCount; ++tag) {
    ui::TSpeedButton* button = toolButtons[static_cast<size_t>(tag)];
    button->SetGlyph(glyphList[static_cast<size_t>(tag)]);
    button->setGeometry(layout::ToolButtonRect(tag, W));
    if (tag == kMeasureButton || tag == kBackgroundButton) button->setVisible(deviceConnected);
  }
  toolButtons[kContinuousMeasureButton]->hide();
  const int versionLeft = layout::VersionLabelLeft(W);
  versionCheck_lab->move(versionLeft, versionCheck_lab->y());
  // The form file's width, cut where the window ends.
  versionCheck_lab->resize(std::clamp(W - versionLeft, 0, kVersionLabelWidth),
                           versionCheck_lab->height());
  msgShowLabel->raise();
}

void THistoryForm::ToolButtonClick(QObject* sender) {
  const auto* button = dynamic_cast<ui::TSpeedButton*>(sender);
  if (button == nullptr) return;
  const int tag = button->Tag();
  if (tag < 0 || tag >= layout::kToolButtonCount) return;
  // The background button shows its own state in its glyph.
  if (tag != kBackgroundButton) SetToolButtonGlyph(tag, true);
  if (toolCommands[static_cast<size_t>(tag)]) toolCommands[static_cast<size_t>(tag)]();
  if (tag != kBackgroundButton) SetToolButtonGlyph(tag, false);
}

void THistoryForm::SetToolButtonGlyph(int tag, bool focused) {
  if (tag < 0 || tag >= layout::kToolButtonCount) return;
  const bool small = IsSmallScreen();
  const std::vector<QPixmap>& list =
      focused ? (small ? mainToolBtnSFocus_imgList : mainToolBtnFocus_imgList)
              : (small ? mainToolBtnS_imgList : mainToolBtn_imgList);
  ui::TSpeedButton* button = toolButtons[static_cast<size_t>(tag)];
  button->SetGlyph(list[static_cast<size_t>(tag)]);
  // Painted at once, so the focused glyph shows while a modal command runs.
  button->repaint();
}

void THistoryForm::LayoutTabLabels() {
  lab_cri->setVisible(limitFlags[kCriShownFlag] != 0);
  lab_cqs->setVisible(limitFlags[kCqsShownFlag] != 0);
  lab_special->setVisible(specialShown != 0);
  FitTabLabels();
}

namespace {

// The tabs' design: 90 x 48 pixels every 100 from x = 10, captions of 16 pixels, separators
// of 1 x 24 at y = 12 after each 100 pixels.
constexpr int kTabLeft = 10, kTabPitch = 100, kTabWidth = 90, kTabHeight = 48;
constexpr int kTabFontPixels = 16, kSmallestTabFontPixels = 9;
constexpr int kSeparatorTop = 12, kSeparatorHeight = 24;
// Where the panel is narrow, the tabs share its height in up to three rows.
constexpr int kMostTabRows = 3;
// Room between a caption and the next tab.
constexpr int kTabGap = 6;

void SetTabFont(QWidget* label, int pixels) {
  QFont font = label->font();
  font.setPixelSize(pixels);
  label->setFont(font);
}

}  // namespace

void THistoryForm::FitTabLabels() {
  // The shown group tabs, then the one-data and multi-data tabs.
  std::vector<QWidget*> shown;
  for (QWidget* label : {static_cast<QWidget*>(lab_general), static_cast<QWidget*>(lab_cri),
                         static_cast<QWidget*>(lab_cqs), static_cast<QWidget*>(lab_special)}) {
    if (ui::IsShownFlag(label)) shown.push_back(label);
  }
  shown.insert(shown.end(), {lab_onedata, lab_multi});
  const int tabs = static_cast<int>(shown.size());
  const int room = Panel2->width();
  if (kTabLeft + kTabPitch * (tabs - 1) + kTabWidth <= room) {
    // The design: the shown tabs one pitch apart, each with its separator.
    const layout::TabPositions t = layout::TabLabelPositions(
        ui::IsShownFlag(lab_cri), ui::IsShownFlag(lab_cqs), ui::IsShownFlag(lab_special));
    const std::pair<QWidget*, int> places[] = {{lab_general, kTabLeft},  {lab_cri, t.cri},
                                               {lab_cqs, t.cqs},         {lab_special, t.special},
                                               {lab_onedata, t.oneData}, {lab_multi, t.multi}};
    for (const auto& [label, x] : places) {
      if (x < 0) continue;
      label->setGeometry(x, 0, kTabWidth, kTabHeight);
      SetTabFont(label, kTabFontPixels);
    }
    for (int i = 0; i < static_cast<int>(title_spilter.size()); ++i)
      title_spilter[static_cast<size_t>(i)]->setGeometry(kTabPitch * (i + 1), kSeparatorTop, 1,
                                                         kSeparatorHeight);
    ui::SetVisible(title_spilter[3], ui::IsShownFlag(lab_special));
    ui::SetVisible(title_spilter[4], ui::IsShownFlag(lab_cri));
    ui::SetVisible(title_spilter[5], ui::IsShownFlag(lab_cqs));
    for (int i = 0; i < 3; ++i) ui::SetVisible(title_spilter[static_cast<size_t>(i)], true);
    return;
  }

  // Packed: the shown tabs in order, in rows of equal shares of the panel's width, in the
  // largest font in which every caption fits its share and its row; fewer rows first.
  int pixels = kSmallestTabFontPixels;
  int rowCount = kMostTabRows;
  auto fits = [&](int tryPixels, int tryRows) {
    const int columns = (tabs + tryRows - 1) / tryRows;
    QFont font = shown.front()->font();
    font.setPixelSize(tryPixels);
    const QFontMetrics metrics(font);
    if (metrics.height() > kTabHeight / tryRows) return false;
    const int width = (room - kTabLeft) / columns - kTabGap;
    for (const QWidget* label : shown) {
      const auto* text = dynamic_cast<const QLabel*>(label);
      if (text != nullptr && metrics.horizontalAdvance(text->text()) > width) return false;
    }
    return true;
  };
  bool found = false;
  for (int tryPixels = kTabFontPixels; tryPixels >= kSmallestTabFontPixels && !found; --tryPixels) {
    for (int tryRows = 1; tryRows <= kMostTabRows && !found; ++tryRows) {
      if (fits(tryPixels, tryRows)) {
        pixels = tryPixels;
        rowCount = tryRows;
        found = true;
      }
    }
  }
  const int columns = (tabs + rowCount - 1) / rowCount;
  const int pitch = (room - kTabLeft) / columns;
  const int rowHeight = kTabHeight / rowCount;
  for (QWidget* separator : title_spilter) ui::SetVisible(separator, false);
  std::size_t nextSeparator = 0;
  for (int k = 0; k < tabs; ++k) {
    const int column = k % columns;
    const int top = (k / columns) * rowHeight;
    const int x = kTabLeft + column * pitch;
    shown[static_cast<std::size_t>(k)]->setGeometry(x, top, pitch - kTabGap, rowHeight);
    SetTabFont(shown[static_cast<std::size_t>(k)], pixels);
    if (column > 0 && nextSeparator < title_spilter.size()) {
      QWidget* separator = title_spilter[nextSeparator++];
      const int height = std::min(kSeparatorHeight, rowHeight - 4);
      separator->setGeometry(x - kTabGap / 2 - 1, top + (rowHeight - height) / 2, 1, height);
      ui::SetVisible(separator, true);
    }
  }
}

void THistoryForm::PageTabClick(QObject* sender) {
  auto* clicked = dynamic_cast<ui::TClickLabel*>(sender);
  if (clicked == nullptr) return;
  for (ui::TClickLabel* label : {lab_general, lab_cri, lab_cqs, lab_special}) {
    label->SetFontColor(label == clicked ? kActiveTab : 0xFFFFFF);
  }
  // The tab's group starts at R1, Q1 or Duv, counted as where it stands while the groups before
  // it are shown.
  int offset = 0;
  switch (clicked->Tag()) {
    case 1:
      offset = kParamR1;
      break;
    case 2:
      offset = kParamQ1;
      break;
    case 3:
      offset = limitFlags[kCqsShownFlag] != 0 ? kParamDuv : kParamQ1;
      break;
    default:
      break;
  }
  gridLeftColumn = 5 + offset;
  DataGrid->SetLeftCol(gridLeftColumn);
}

void THistoryForm::MultiTabClick(QObject*) {
  if (dataPresent == 0) return;
  lab_onedata->SetFontColor(0xFFFFFF);
  lab_multi->SetFontColor(kActiveTab);
  multiDataMode = 1;
  DataGrid->viewport()->update();
  // The chart pages draw the selected rows together from here on.
  PlotCIEPoints(-1);
  PlotCCTChart(0);
  PlotSpectrumRow(0);
  if (chartBars[3]->GetSpecialMode() == 0) chartBars[3]->specialFunctionClick(chartBars[3]);
  PlotTM30Chart(0);
}

void THistoryForm::OneDataTabClick(QObject*) {
  if (dataPresent == 0 || gridRow > rowCount) return;
  lab_onedata->SetFontColor(kActiveTab);
  lab_multi->SetFontColor(0xFFFFFF);
  multiDataMode = 0;
  DataGrid->viewport()->update();
  PlotCIEPoints(-1);
  PlotCCTChart(gridRow - 1);
  PlotSpectrumRow(gridRow - 1);
  if (chartBars[3]->GetSpecialMode() == 0) chartBars[3]->specialFunctionClick(chartBars[3]);
  PlotTM30Chart(gridRow - 1);
}

void THistoryForm::ShowNotice(const QString& text, int anchor) {
  int left = anchor >= 0 && anchor < layout::kToolButtonCount
                 ? toolButtons[static_cast<size_t>(anchor)]->x()
                 : 0;
  // A notice that names a folder can be longer than the label: the label grows to the text,
  // moves left as far as the tool bar needs, and only a text wider than the tool bar is cut,
  // in its middle, so that both ends of a path stay readable.
  const QFontMetrics metrics(msgShowLabel->font());
  const int room = std::max(Panel_ToolBar->width(), kNoticeMinWidth);
  const int wanted = metrics.horizontalAdvance(text) + kNoticePadding;
  const int width = std::clamp(wanted, kNoticeMinWidth, room);
  left = std::clamp(left, 0, room - width);
  msgShowLabel->setText(
      wanted > room ? metrics.elidedText(text, Qt::ElideMiddle, width - kNoticePadding) : text);
  msgShowLabel->setGeometry(left, 2, width, msgShowLabel->height());
  noticeTicks = 0;
  msgShowLabel->show();
  msgShowLabel->raise();
  msgTimer->SetEnabled(true);
}

void THistoryForm::msgTimerTimer() {
  const int t = noticeTicks + 1;
  noticeTicks = t;
  const int level = layout::NoticeLevel(t);
  QPalette palette = msgShowLabel->palette();
  palette.setColor(QPalette::WindowText, QColor(level, level, 0));
  msgShowLabel->setPalette(palette);
  if (t >= kNoticeTicks) {
    msgTimer->SetEnabled(false);
    msgShowLabel->hide();
  }
}
