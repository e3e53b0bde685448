// The main window's arrangement for the screen and its dark colour scheme.
#include <QResizeEvent>

#include "app/core/layout_metrics.h"
#include "app/main_window/History.h"
#include "components/TCIE.h"
#include "components/TColorCorTemp.h"
#include "components/THistogram.h"
#include "components/TMapBar.h"
#include "components/TRadar.h"
#include "components/TSpectrum.h"
#include "components/TTM30Histogram.h"
#include "components/diagram_pictures.h"
#include "platform/ui/screen.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/theme_colour.h"
#include "platform/ui/window_helpers.h"

namespace {

// Cell height of the view-button glyph lists.
constexpr int kViewCellHeight = 38;

}  // namespace

void THistoryForm::LayoutForScreen() {
  if (ui::IsShownFlag(zoomPanel) && ui::AlignOf(zoomPanel) == ui::Align::Client) return;
  const QSize screen = ui::ScreenSize();
  const int W = screen.width();
  const int H = screen.height();

  // The window takes the screen, but with its frame it keeps to the screen's free area, also at
  // its smallest size: a title bar over a window of the screen's height would push its bottom
  // off the screen.
  ui::KeepOnFreeArea(this, QSize(layout::kSmallestWindowWidth, layout::kSmallestWindowHeight));
  resize(QSize(W, H).boundedTo(ui::ClientRoom(*this)));
  // From here on the layout follows this window where it is smaller than the screen.
  ui::SetLayoutWindow(this);
  // A hidden window gets no resize event; its panels are placed here.
  Realign();
  ui::SetAlign(zoomPanel, ui::Align::Client);
  ui::MoveInto(FrontPanel, zoomPanel, ui::Align::Client);
  ui::MoveInto(TopPanel, FrontPanel, ui::Align::Client);
  ui::SetHeight(BotPanel, layout::BotPanelHeight(H));
  ui::MoveInto(BotPanel, FrontPanel, ui::Align::Bottom);
  // The splitter sits just above the bottom panel.
  Splitter1->move(0, 0);
  ui::MoveInto(Splitter1, FrontPanel, ui::Align::Bottom);
  ui::MoveInto(MainPanel, TopPanel, ui::Align::Client);
  ui::MoveInto(Panel2, MainPanel, ui::Align::Top);
  ui::MoveInto(DataGrid, MainPanel, ui::Align::Client);

  SpectrumPanel->setMinimumWidth(150);
  ui::MoveInto(SpectrumPanel, BotPanel, ui::Align::Client);
  ui::MoveInto(spectrumChart, SpectrumPanelInside, ui::Align::Client);

  const int botHeight = BotPanel->height();
  ui::SetBounds(CCTPanel, 0, 0, layout::CctPanelWidth(botHeight), botHeight);
  ui::MoveInto(CCTPanel, BotPanel, ui::Align::Left);
  ui::MoveInto(cctChart, CCTPanelInside, ui::Align::Client);

  ui::SetBounds(CRIPanel, CCTPanel->width(), 0, botHeight, botHeight);
  ui::MoveInto(CRIPanel, BotPanel, ui::Align::Left);
  ui::MoveInto(radar, CRIPanelInside, ui::Align::Client);
  ui::MoveInto(histogram, CRIPanelInside, ui::Align::Client);
  ui::SetVisible(radar, false);
  ui::SetVisible(histogram, true);

  // The CIE chart stays in the lower row on small screens too: in the upper one it would leave
  // the grid too narrow to show any value beside the TM-30 chart.
  ui::MoveInto(CIEChartPanel, BotPanel, ui::Align::Left);
  ui::SetWidth(CIEChartPanel, CIEChartPanel->height());
  // Far right: the last of the left-aligned panels.
  ui::SetLeft(CIEChartPanel, width());
  ui::MoveInto(cieChart, CIEPanelInside, ui::Align::Client);
  ui::SetWidth(CIEChartPanel, layout::CieNarrowedWidth(CIEChartPanel->height()));

  ui::SetWidth(TM30Panel, layout::UpperSideWidth(layout::kTm30PanelWidth, TopPanel->width()));
  ui::MoveInto(TM30Panel, TopPanel, ui::Align::Right);
  ui::SetVisible(TM30Panel, true);
  ui::MoveInto(tm30Chart, TM30PanelInside, ui::Align::Client);

  ConfigureChartBar(0, CIEPanelInside, CIEChartPanel, cieChart);
  ConfigureChartBar(1, CCTPanelInside, CCTPanel, cctChart);
  ConfigureChartBar(2, CRIPanelInside, CRIPanel,
                    radarMode == 1 ? static_cast<chart::TChart*>(histogram) : radar);
  ConfigureChartBar(3, SpectrumPanelInside, SpectrumPanel, spectrumChart);
  ConfigureChartBar(4, TM30PanelInside, TM30Panel, tm30Chart);
}

void THistoryForm::ConfigureChartBar(int index, ui::TPanel* inside, ui::TPanel* outer,
                                     chart::TChart* chart) {
  TCommonBar* bar = chartBars[static_cast<size_t>(index)];
  bar->SetPanel(inside, zoomPanel, FrontPanel, outer, chart);
  bar->SetImage(titleImages[0], titleImages[1], titleImages[2]);
  SetBarPictures(index, IsSmallScreen() && index != kTm30Bar);
  switch (index) {
    case 0:
    case 1:
    case 4:
      bar->SetShowMode(true, true, true, false);
      break;
    case 2:
      bar->SetShowMode(true, true, false, false);
      break;
    case 3:
      bar->SetShowMode(true, true, true, true);
      break;
    default:
      break;
  }
  if (index == kTm30Bar) bar->SetTitle(QStringLiteral("TM30-18"));
  // View buttons in the order of viewCommands: CIE 0-1, CCT 2-3, CRI/CQS 4-5, histogram and
  // radar 6-7, TM-30 8-9. The chart pages install the commands.
  static constexpr int kFirstCommand[5] = {0, 2, 4, -1, 8};
  if (index >= 0 && index < 5 && kFirstCommand[index] >= 0) {
    const int buttons = index == 2 ? 4 : 2;
    for (int k = 0; k < buttons; ++k) {
      const size_t command = static_cast<size_t>(kFirstCommand[index] + k);
      bar->ViewButton(k)->onClick = [this, command](QObject*) {
        if (viewCommands[command]) viewCommands[command]();
      };
    }
  }
  bar->SetTag(index);
  bar->SetSpeedBtnPos();
}

void THistoryForm::SetBarPictures(int index, bool small) {
  TCommonBar* bar = chartBars[static_cast<size_t>(index)];
  bar->SetBtnImage(small ? barPicturesS : barPictures);
  DrawViewTexts(bar->Scale());
  switch (index) {
    case 0:
      if (small) {
        bar->SetShowBtnImage(CIES_imgList, 74, kViewCellHeight, 2);
      } else {
        bar->SetShowBtnImage(CIE_imgList, 70, kViewCellHeight, 2);
      }
      break;
    case 1:
      bar->SetShowBtnImage(small ? CCTS_imgList : CCT_imgList, 74, kViewCellHeight, 2);
      break;
    case 2:
      bar->SetShowBtnImage(small ? CRI_spSImgList : CRI_spImgList, 74, kViewCellHeight, 2);
      bar->SetspShowBtnImage(small ? CRIS_imgList : CRI_imgList, 40, kViewCellHeight, 2);
      break;
    case 4:
      bar->SetShowBtnImage(TM30_imgList, 74, kViewCellHeight, 2);
      break;
    default:
      break;
  }
}

void THistoryForm::SetBarPictures(bool small) {
  // Every bar, the TM-30 one with its large pictures on any screen: a bar scales with the width
  // the window has now, and one left at the scale of an earlier width lays its buttons out too
  // wide for its panel, over its title.
  for (int index = 0; index < kChartBarCount; ++index) {
    SetBarPictures(index, small && index != kTm30Bar);
    chartBars[static_cast<size_t>(index)]->SetSpeedBtnPos();
  }
}

void THistoryForm::BotPanelResize() {
  const int w = BotPanel->width();
  const int h = BotPanel->height();
  const int side = layout::SidePanelMaxWidth(w);
  for (ui::TPanel* panel : {CCTPanel, CRIPanel}) {
    panel->setMaximumWidth(side);
    ui::SetWidth(panel, side);
  }
  CIEChartPanel->setMaximumWidth(layout::CieMaxWidth(h));
  // The CIE chart's width follows the row's height now, as it is laid out at the start, and not
  // a width kept from an earlier size: a window resized and brought back is laid out as new.
  CIEChartPanel->resize(layout::CieNarrowedWidth(h), CIEChartPanel->height());
  ui::RealignParentOf(CIEChartPanel);
  SetBarPictures(IsSmallScreen());
}

void THistoryForm::TopPanelResize() {
  // Where the row is too narrow for the grid's least width and the chart or map beside it, the
  // chart or map gives way: the grid keeps its names and some values on view.
  const int row = TopPanel->width();
  ui::SetWidth(TM30Panel, layout::UpperSideWidth(layout::kTm30PanelWidth, row));
  if (WebPanel != nullptr)
    ui::SetWidth(WebPanel, layout::UpperSideWidth(layout::kMapViewWidth, row));
}

void THistoryForm::FormCanResize() {
  for (int index = 0; index < 4; ++index) chartBars[static_cast<size_t>(index)]->SetSpeedBtnPos();
  mapBar->SetSpeedBtnPos();
}

void THistoryForm::TntFormResize() {
  LayoutToolBar();
  ui::SetHeight(BotPanel, layout::BotPanelHeight(ui::LayoutSize().height()));
}

void THistoryForm::resizeEvent(QResizeEvent* event) {
  ui::TPanel::resizeEvent(event);
  TntFormResize();
  // The bars re-place their buttons for the widths they have now.
  FormCanResize();
}

QImage* THistoryForm::CieBackImage(int mode) {
  // Made when the diagram is first shown: most sessions never show one of the two, and the
  // picture is a sizeable part of the start.
  const QSize diagramPicture(600, 660);
  QImage& picture = mode == 0 ? Img1931B : Img1976B;
  if (picture.isNull()) picture = MakeCieDiagramPicture(mode, ChartLook::Dark, diagramPicture);
  return &picture;
}

void THistoryForm::ApplyTheme(int theme) {
  if (theme != 0) return;  // the dark scheme is the only one
  const QSize chartPicture(800, 600);
  img_cctstd_bg = MakeChartBackground(ChartLook::Dark, chartPicture);
  img_cri_bg = MakeChartBackground(ChartLook::Dark, chartPicture);
  img_spectrum_bg = MakeChartBackground(ChartLook::Dark, chartPicture);

  cctChart->SetBackImage(&img_cctstd_bg);
  histogram->SetBackImage(&img_cri_bg);
  radar->SetBackImage(&img_cri_bg);
  tm30Chart->SetBackImage(&img_cri_bg);
  spectrumChart->SetBackImage(&img_spectrum_bg);
  cieChart->SetBackImage(CieBackImage(cieMode));

  radar->SetFontColor(0xFFFFFF);
  histogram->SetFontColor(0xFFFFFF);
  cctChart->SetFontColor(0xFFFFFF);
  spectrumChart->SetFontColor(0xFFFFFF);
  tm30Chart->SetFontColor(0xFFFFFF);
  QPalette gridPalette = DataGrid->palette();
  gridPalette.setColor(QPalette::WindowText, Qt::white);
  DataGrid->setPalette(gridPalette);

  DataGrid->SetColor(kThemeDark);
  Panel5->SetColor(0x3C3C3C);
  Panel_ToolBar->SetColor(0x3C3C3C);
}
