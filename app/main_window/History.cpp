/*
 * Builds the main window in a fixed order: glyph pictures, then panels, grid and tab labels, then
 * the chart widgets, bars and measure table. Next come the layout, theme, column set, wavelength
 * axis and row tables, then the tool buttons. Every tool button hands its tag to ToolButtonClick,
 * and toolCommands holds the command for each tag. The window ends up disabled and hidden, with
 * its saved settings loaded; closing it saves the settings and quits.
 */
#include "app/main_window/History.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>

#include "app/art/dialog_parts.h"
#include "app/art/glyphs.h"
#include "app/core/layout_metrics.h"
#include "app/core/pro_config.h"
#include "app/dialogs/About.h"
#include "app/forms/forms.h"
#include "components/TCIE.h"
#include "components/TColorCorTemp.h"
#include "components/THistogram.h"
#include "components/TMapBar.h"
#include "components/TRadar.h"
#include "components/TSpectrum.h"
#include "components/TTM30Histogram.h"
#include "dataset/limits.h"
#include "dataset/measure_table.h"
#include "platform/ui/click_label.h"
#include "platform/ui/decimal_separator.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/timer.h"
#include "platform/ui/window_helpers.h"

namespace {

// With the default None the panel is left undocked, and its place is set by geometry or
// LayoutForScreen.
ui::TPanel* Panel(QWidget* parent, ui::Align align = ui::Align::None) {
  auto* p = new ui::TPanel(parent);
  ui::SetAlign(p, align);
  return p;
}

}  // namespace

// The order of steps is needed: the tool buttons use CreatePictures' glyph lists and
// CreateControls' tool bar, and LayoutForScreen places charts and bars that must already exist.
THistoryForm::THistoryForm(QWidget* owner) : ui::TPanel(owner) {
  // The form file: controls, timers and pictures.
  CreatePictures();
  CreateControls();

  dataPresent = 0;
  spectrumOverlay = 1;
  multiDataMode = 0;
  mapShown = 0;
  scanState = 0;

  radar = new TRadar(this);
  histogram = new THistogram(this);
  cctChart = new TColorCorTemp(this);
  spectrumChart = new TSpectrum(this);
  cieChart = new TCIE(this);
  tm30Chart = new TTM30Histogram(this);
  // The bars join their chart panels in LayoutForScreen; until then they have no parent, so
  // they take no room in the window.
  for (TCommonBar*& bar : chartBars) bar = new TCommonBar(nullptr);
  // The map bar only holds the map-provider choice and is never shown.
  mapBar = new TMapBar(nullptr);
  // This must come before InitParameterSet, which hands the table its column map.
  measureTable = std::make_unique<CMeasureTable>(ui::DecimalSeparator());

  LayoutForScreen();
  ApplyTheme(0);
  InitParameterSet();
  InitWavelengthAxis();

  radar->SetMode(criMode);
  radar->RadarInit();
  cctChart->SetSeriesColor(0xFFFFFF);
  cctChart->PlotChartInit();
  tm30Chart->PlotChartInit();

  rowFileNames.clear();
  tabTexts.clear();

  // Needs paramCount from InitParameterSet, because the statistics table's rows are four times
  // that wide.
  InitRowTables();

  const bool small = IsSmallScreen();
  for (int tag = 0; tag < layout::kToolButtonCount; ++tag) {
    auto* button = new ui::TSpeedButton(Panel_ToolBar);
    // Each tag indexes both the glyph list and toolButtons. Small screens take the 29-pixel
    // glyphs, others the 48-pixel ones.
    button->SetGlyph(
        (small ? mainToolBtnS_imgList : mainToolBtn_imgList)[static_cast<size_t>(tag)]);
    button->SetTag(tag);
    button->onClick = [this](QObject* sender) { ToolButtonClick(sender); };
    button->SetShowHint(true);
    toolButtons[static_cast<size_t>(tag)] = button;
  }
  toolCommands[kSetParamButton] = [this] { SetParamClick(); };
  toolCommands[kWifiButton] = [this] { WifiSharing_BtClick(); };
  toolCommands[kAboutButton] = [this] { AboutClick(); };
  // The chart pages' bar commands and the map page (the map button, whose timer waits stopped).
  InstallChartBarCommands();
  toolCommands[kMapButton] = [this] { GPS_BtnClick(); };
  toolCommands[kDownloadButton] = [this] { Download_BtClick(); };
  Scan_Timer = new ui::TTimer(this, 1500);
  Scan_Timer->onTimer = [this] { Scan_TimerTimer(); };
  toolCommands[kOptionButton] = [this] { Option_BtClick(); };
  toolCommands[kNewFileButton] = [this] { NewFileClick(); };
  toolCommands[kOpenFileButton] = [this] { OpenFileClick(); };
  toolCommands[kExportButton] = [this] { ExportClick(); };
  toolCommands[kSaveButton] = [this] { SaveFileClick(); };
  toolCommands[kDeleteButton] = [this] { Delete_btnClick(); };
  toolCommands[kRenewButton] = [this] { reNew_btnClick(); };
  // The device list, the live measurement and the background mode; the presence poll waits
  // stopped until a meter is connected.
  toolCommands[kDeviceListButton] = [this] { ProListClick(); };
  toolCommands[kMeasureButton] = [this] { MeasureClick(); };
  toolCommands[kBackgroundButton] = [this] { measureBG_btnClick(); };
  deviceTimer = new ui::TTimer(this, 2500);
  deviceTimer->onTimer = [this] { deviceTimerTimer(); };
  toolCommands[kPrintReportButton] = [this] { PrintReportClick(); };
  LayoutToolBar();

  // This goes through the global pointer, which CreateForm sets before the constructor runs. The
  // window stays disabled until enabled from outside, as main does.
  HistoryForm->setEnabled(false);
  hide();

  LoadSetting();
  // The device settings hold from the start; a file that holds only some of them keeps the
  // defaults for the rest.
  proSettings = DefaultProSettings();
  LoadProSettings();
}

THistoryForm::~THistoryForm() {
  ui::SetLayoutWindow(nullptr);
  // The map bar has no parent to take it along; the charts, bars and panels go with the form.
  delete mapBar;
  mapBar = nullptr;
  // A bar that LayoutForScreen never placed still has no parent and would leak. A bar that was
  // reparented is freed by its panel, so deleting it here would free it twice.
  for (TCommonBar* bar : chartBars) {
    if (bar != nullptr && bar->parentWidget() == nullptr) delete bar;
  }
}

void THistoryForm::CreatePictures() {
  mainToolBtn_imgList = glyphs::ToolGlyphList(48, false);
  mainToolBtnFocus_imgList = glyphs::ToolGlyphList(48, true);
  mainToolBtnS_imgList = glyphs::ToolGlyphList(29, false);
  mainToolBtnSFocus_imgList = glyphs::ToolGlyphList(29, true);
  barPictures = glyphs::ChartBarPictures(false);
  barPicturesS = glyphs::ChartBarPictures(true);
  // viewTextScale starts at 0, so this first call always draws the full-size view glyphs.
  DrawViewTexts(1.0f);
  CRI_imgList = glyphs::RenderingKindList(39, 37);
  CRIS_imgList = glyphs::RenderingKindList(39, 37);
  titleImages = glyphs::TitleBackground();
}

void THistoryForm::DrawViewTexts(float scale) {
  if (scale == viewTextScale) return;
  struct TextList {
    TImageList THistoryForm::*list;
    std::vector<QString> captions;
    int width;
    int height;
    int fontPixels;
  };
  // clang-format off
  const TextList lists[] = {
      {&THistoryForm::CIE_imgList,    {"CIE1931", "CIE1976"}, 69, 37, 13},
      {&THistoryForm::CIES_imgList,   {"CIE1931", "CIE1976"}, 73, 37, 11},
      {&THistoryForm::CCT_imgList,    {"ANSI", "IEC"},        73, 37, 13},
      {&THistoryForm::CCTS_imgList,   {"ANSI", "IEC"},        73, 37, 11},
      {&THistoryForm::CRI_spImgList,  {"CRI", "CQS"},         73, 37, 13},
      {&THistoryForm::CRI_spSImgList, {"CRI", "CQS"},         73, 37, 11},
      {&THistoryForm::TM30_imgList,   {"Hue", "CES"},         73, 37, 13},
  };
  // clang-format on
  for (const TextList& t : lists) {
    // Each entry names, through a member pointer, the list it fills. Scales below 1 draw shrunken
    // glyphs, and any scale of 1 or more draws the plain size.
    this->*t.list =
        scale < 1.0f
            ? glyphs::ScaledViewButtonList(t.captions, t.width, t.height, t.fontPixels, scale)
            : glyphs::ViewButtonList(t.captions, t.width, t.height, t.fontPixels);
  }
  viewTextScale = scale;
}

void THistoryForm::CreateControls() {
  setWindowTitle(QStringLiteral("Orvilux"));
  resize(1370, 590);
  setMinimumSize(layout::kSmallestWindowWidth, layout::kSmallestWindowHeight);
  SetColor(0x808080);

  Panel_ToolBar = Panel(this, ui::Align::Top);
  ui::SetHeight(Panel_ToolBar, 79);
  Panel5 = Panel(Panel_ToolBar, ui::Align::Client);
  versionCheck_lab = new QLabel(Panel_ToolBar);
  versionCheck_lab->setTextFormat(Qt::PlainText);
  versionCheck_lab->setGeometry(1144, 30, 200, 20);
  msgShowLabel = new QLabel(Panel_ToolBar);
  msgShowLabel->setTextFormat(Qt::PlainText);
  msgShowLabel->setGeometry(0, 2, 280, 20);
  msgShowLabel->setAttribute(Qt::WA_TranslucentBackground);
  QFont noticeFont(QStringLiteral("MS Sans Serif"));
  noticeFont.setPixelSize(16);
  msgShowLabel->setFont(noticeFont);
  msgShowLabel->hide();
  msgTimer = new ui::TTimer(this, 120);
  msgTimer->onTimer = [this] { msgTimerTimer(); };

  // The content panels are arranged for the screen by LayoutForScreen.
  zoomPanel = Panel(this);
  FrontPanel = Panel(this);
  TopPanel = Panel(this);
  BotPanel = Panel(this);
  BotPanel->onResize = [this] { BotPanelResize(); };
  Splitter1 = new ui::TSplitter(this);
  Splitter1->SetControl(BotPanel);
  MainPanel = Panel(this);
  Panel2 = Panel(MainPanel, ui::Align::Top);
  ui::SetHeight(Panel2, 48);
  Panel2->SetColor(0x2D2D2D);
  DataGrid = new ui::TStringGrid(MainPanel);
  ui::SetAlign(DataGrid, ui::Align::Client);
  ConnectDataGrid();

  // The first four tabs share PageTabClick and differ by the number after their caption. The last
  // two tabs have handlers of their own.
  lab_general = GroupTabLabel(Panel2, "General", 0, 10);
  lab_cri = GroupTabLabel(Panel2, "CRI", 1, 110);
  lab_cqs = GroupTabLabel(Panel2, "CQS", 2, 210);
  lab_special = GroupTabLabel(Panel2, "Special", 3, 310);
  lab_onedata = GroupTabLabel(Panel2, "One Data", 0, 410);
  lab_multi = GroupTabLabel(Panel2, "Multi Data", 0, 510);
  for (ui::TClickLabel* l : {lab_general, lab_cri, lab_cqs, lab_special}) {
    l->onClick = [this](QObject* sender) { PageTabClick(sender); };
  }
  lab_onedata->onClick = [this](QObject* sender) { OneDataTabClick(sender); };
  lab_multi->onClick = [this](QObject* sender) { MultiTabClick(sender); };
  // Separators go at x = 100, 200 … 600, one between each pair of tabs, which sit 100 apart at x =
  // 10, 110 … 510.
  for (int i = 0; i < 6; ++i) {
    auto* separator = new ui::TPanel(Panel2);
    separator->SetColor(0x5A5A5A);
    separator->setGeometry(100 * (i + 1), 12, 1, 24);
    title_spilter[static_cast<size_t>(i)] = separator;
  }
  Panel2->onResize = [this] { FitTabLabels(); };

  auto chartPanels = [this](ui::TPanel** outer, ui::TPanel** inside) {
    *outer = Panel(this);
    *inside = Panel(*outer, ui::Align::Client);
  };
  chartPanels(&SpectrumPanel, &SpectrumPanelInside);
  chartPanels(&CCTPanel, &CCTPanelInside);
  chartPanels(&CRIPanel, &CRIPanelInside);
  chartPanels(&CIEChartPanel, &CIEPanelInside);
  chartPanels(&TM30Panel, &TM30PanelInside);
  TopPanel->onResize = [this] { TopPanelResize(); };
}

// Quitting ends main's event loop, after which main frees the forms.
void THistoryForm::closeEvent(QCloseEvent* event) {
  SaveSetting();
  event->accept();
  QCoreApplication::quit();
}

void THistoryForm::InitParameterSet() {
  // The grid's columns follow from this set when the grid is built.
  statisticsOn = 1;
  // Every entry is first set to -1, then the first kParamCount entries are overwritten with their
  // own index. The extra last entry stays -1 as the end mark, so three parameters would give 0, 1,
  // 2, -1.
  paramIds.fill(-1);
  for (int j = 0; j < kParamCount; ++j) paramIds[static_cast<size_t>(j)] = j;
  paramShown.fill(1);
  limitFlags[kCriShownFlag] = 1;
  limitFlags[kCqsShownFlag] = 1;
  specialShown = 1;
  paramCount = kParamCount;
  measureTable->SetParamMap(paramIds.data(), paramCount);
}

void THistoryForm::InitWavelengthAxis() {
  for (int i = 0; i < kSpectrumWidth; ++i) {
    // Entry i holds 380 + i, so the arrays' 401 entries run from 380 to 780.
    wavelengthsDouble[static_cast<size_t>(i)] = 380 + i;
    wavelengths[static_cast<size_t>(i)] = static_cast<float>(380 + i);
  }
}

void THistoryForm::InitRowTables() {
  constexpr int kRowStep = 250;
  spectraTable.Init(kRowStep, 0, kRowStep, kSpectrumWidth, 0, 0, true);
  paramTable.Init(kRowStep, 0, kRowStep, paramCount, 0, 0, true);
  statsTable.Init(kRowStep, 0, kRowStep, 4 * paramCount, 0, 0, true);
}

void THistoryForm::AboutClick() {
  // Refills the labels on every click, then runs the about box modally.
  AboutForm->lab_about1->setText(QStringLiteral("Orvilux Adv"));
  AboutForm->lab_about2->setText(QStringLiteral("Version ") + TAboutForm::VersionText());
  ui::RunModal(*AboutForm);
}
