// The main window: tool bar, data grid page, chart pages and the fading notice, and the state
// every other part of the program reads and writes through HistoryForm.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/ProSettings.h"
#include "app/core/history_slots.h"
#include "app/device/CMicroSpec.h"
#include "colour/color_result.h"
#include "components/TCommonBar.h"
#include "dataset/float_row_table.h"
#include "platform/report/report.h"
#include "platform/ui/align_panel.h"
#include "platform/ui/string_grid.h"

struct DeviceListHooks;
class CMeasureTable;
class TCIE;
class TColorCorTemp;
class THistogram;
class TMapBar;
class TRadar;
class TSpectrum;
class TTM30Histogram;
class QLabel;
class IMapDocument;
class IMapView;
namespace update {
struct Settings;
}
namespace ui {
class TClickLabel;
class TImage;
class TSpeedButton;
class TSplitter;
class TTimer;
}  // namespace ui

class THistoryForm : public ui::TPanel {
 public:
  explicit THistoryForm(QWidget* owner = nullptr);
  ~THistoryForm() override;

  // Layout, theme and tool bar.
  void LayoutForScreen();
  void ApplyTheme(int theme);
  void LayoutToolBar();
  void ToolButtonClick(QObject* sender);
  void SetToolButtonGlyph(int tag, bool focused);
  void LayoutTabLabels();
  // Keeps the page tabs on their panel: at their design places where the panel is wide enough,
  // else in up to three rows, in the largest font in which every caption fits.
  void FitTabLabels();
  void PageTabClick(QObject* sender);
  void MultiTabClick(QObject* sender);
  void OneDataTabClick(QObject* sender);
  void BotPanelResize();
  void TopPanelResize();
  void FormCanResize();
  void TntFormResize();

  // The notice over the tool bar.
  void ShowNotice(const QString& text, int anchor);
  // What the device list needs of this window: its meter binding, poll, settings and notice.
  DeviceListHooks MakeDeviceListHooks();
  void msgTimerTimer();

  void AboutClick();
  // The options command: the dialog, then its choices applied (defined with the dialog).
  void Option_BtClick();
  void WifiSharing_BtClick();

  // The update check (tool button 14): its failure texts, and where updates come from (the
  // built-in settings when empty; tests put their own).
  void Download_BtClick();
  QString updateVerifyFailStr, updateInstallFailStr;
  std::shared_ptr<update::Settings> updateSettings;

  // Column set and row tables (the parts the constructor needs).
  void InitParameterSet();
  void InitWavelengthAxis();
  void InitRowTables();
  void LoadSetting();
  void SaveSetting();

  // File commands (history_files.cpp): tool buttons 0 new, 1 open, 2 export, 3 save, 4 delete
  // and 16 clear all, and the standard-light rows that follow the measured rows.
  void ClearFileLists();
  void AddStandardLightRows();
  void NewFileClick();
  void OpenFileClick();
  void OpenDataFile();
  // False when the file was refused or could not be read; the data set is then unchanged.
  bool LoadProjectFile(const QString& path);
  bool LoadCsvFile(const QString& path);
  // Grid, statistics and charts of a data set an open command has just read.
  void ShowOpenedRows();
  void ExportClick();
  void SaveFileClick();
  // False when nothing was written; an existing file is then untouched.
  bool SaveProjectFile(const QString& path);
  void Delete_btnClick();
  void reNew_btnClick();
  // Where the open and save choosers start: the documents folder until a file was chosen in one
  // of them, then that file's folder.
  QString FileDialogFolder() const;
  QString lastFileFolder;
  // The export's CSV text, first line included, for the selected measured rows.
  std::string ExportCsvText() const;
  // Seconds since 1970 for the export folder's name; tests set their own clock.
  std::function<double()> currentTime;

  // The command of each tool button; a test may replace one to watch the dispatch.
  std::array<std::function<void()>, kToolButtonEnd> toolCommands;

  // State (see the member list of the main window).
  std::uint8_t statisticsOn = 0;
  // The ParamId of each parameter column, -1 past the last; one entry more than there are
  // parameters.
  std::array<std::int32_t, kParamCount + 1> paramIds{};
  ColorResult colorResult{};
  std::array<std::uint8_t, kParamCount> paramShown{};
  std::uint8_t dataPresent = 0;
  std::u16string currentFileName;
  std::int32_t cieMode = 0;
  FloatRowTable spectraTable;
  FloatRowTable paramTable;
  FloatRowTable statsTable;
  std::int32_t cctChartMode = 0;
  std::int32_t criMode = 0;
  std::int32_t radarMode = 0;
  std::int32_t tm30Mode = 0;
  std::int32_t measuredCount = 0;
  std::int32_t stdLightCount = 0;
  // The name of each standard-light row, taken from the light and lux it was computed from.
  QStringList stdLightNames;
  std::int32_t rowCount = 0;
  std::array<std::uint8_t, 1000> rowSelected{};
  std::uint8_t multiDataMode = 0;
  std::array<float, kParamCount> upperLimits{};
  std::array<float, kParamCount> lowerLimits{};
  std::array<std::uint8_t, kLimitFlagEnd> limitFlags{};
  std::uint8_t spectrumOverlay = 0;
  std::int32_t paramCount = 0;
  std::vector<std::u16string> rowFileNames;
  std::uint8_t specialShown = 0;
  IMapDocument* mapDocument = nullptr;
  std::uint8_t mapShown = 0;
  std::int32_t scanState = 0;
  std::u16string mapPagePath;
  std::uint8_t backgroundMode = 0;
  TRadar* radar = nullptr;
  THistogram* histogram = nullptr;
  TColorCorTemp* cctChart = nullptr;
  TSpectrum* spectrumChart = nullptr;
  TCIE* cieChart = nullptr;
  TTM30Histogram* tm30Chart = nullptr;
  std::unique_ptr<CMeasureTable> measureTable;
  std::int32_t noticeTicks = 0;
  CMicroSpec microSpec;
  std::string deviceName;
  ProSettings proSettings;
  std::array<double, 401> wavelengthsDouble{};
  std::array<float, 401> wavelengths{};
  std::array<QString, 4> statisticsTitles;
  QString downloadLatestVersionText;
  QString versionIsLatestText;
  std::array<QString, kUiTextEnd> uiTexts;
  QStringList tabTexts;
  // The chart bars' hints in the order the language layer reads them.
  // The grid's last fixed column: file and standard-light names and the statistics titles.
  static constexpr int kNameColumn = 4;
  enum BarHint { kSaveHint, kPointerHint, kZoomInHint, kZoomOutHint, kNormalizedHint };
  std::array<QString, 5> barHintTexts;
  QString deleteTitleText, deleteMsgText, saveCsvTitleText, saveCsvMsgText, enterText, cancelText,
      flickerOutRangeTitleText, flickerOutRangeMsgText;
  // The export's notice, followed by the folder it wrote.
  QString exportFolderText;
  // The clear-all question (tags PopClearAllTitle, PopClearAllMsg) and the save command's notice
  // when no measured row is left (MsgNothingToSave).
  QString clearAllTitleText, clearAllMsgText, nothingToSaveText;
  // One bar per chart page, by page: CIE, CCT, rendering, spectrum, TM-30.
  static constexpr int kChartBarCount = 5;
  static constexpr int kTm30Bar = 4;
  std::array<TCommonBar*, kChartBarCount> chartBars{};
  TMapBar* mapBar = nullptr;
  std::array<std::uint32_t, 1000> rowColors{};
  std::array<ui::TSpeedButton*, kToolButtonEnd> toolButtons{};

  // Controls of the window.
  ui::TPanel* Panel_ToolBar;
  ui::TPanel* Panel5;
  QLabel* versionCheck_lab;
  QLabel* msgShowLabel;
  ui::TPanel* zoomPanel;
  ui::TPanel* FrontPanel;
  ui::TPanel* TopPanel;
  ui::TPanel* MainPanel;
  ui::TPanel* Panel2;
  ui::TStringGrid* DataGrid;
  ui::TSplitter* Splitter1;
  ui::TPanel* BotPanel;
  ui::TPanel* SpectrumPanel;
  ui::TPanel* SpectrumPanelInside;
  ui::TPanel* CCTPanel;
  ui::TPanel* CCTPanelInside;
  ui::TPanel* CRIPanel;
  ui::TPanel* CRIPanelInside;
  ui::TPanel* CIEChartPanel;
  ui::TPanel* CIEPanelInside;
  ui::TPanel* TM30Panel;
  ui::TPanel* TM30PanelInside;
  ui::TClickLabel* lab_general;
  ui::TClickLabel* lab_cri;
  ui::TClickLabel* lab_cqs;
  ui::TClickLabel* lab_special;
  ui::TClickLabel* lab_onedata;
  ui::TClickLabel* lab_multi;
  std::array<QWidget*, 6> title_spilter{};
  ui::TTimer* msgTimer;

  // Pictures of the form.
  std::vector<QPixmap> mainToolBtn_imgList, mainToolBtnFocus_imgList, mainToolBtnS_imgList,
      mainToolBtnSFocus_imgList;
  std::array<QPixmap, 8> barPictures, barPicturesS;
  TImageList CIE_imgList, CCT_imgList, CRI_spImgList, CRI_imgList, TM30_imgList, CIES_imgList,
      CCTS_imgList, CRI_spSImgList, CRIS_imgList;
  std::array<QPixmap, 3> titleImages;
  // The bar scale the text view buttons' glyphs are drawn for (0: not drawn yet).
  float viewTextScale = 0.0f;
  QImage img_cctstd_bg, img_cri_bg, img_spectrum_bg, Img1931B, Img1976B;

  // The bars' own view-button handlers: 0 CIE 1931, 1 CIE 1976, 2 ANSI, 3 IEC, 4 CRI, 5 CQS,
  // 6 histogram, 7 radar, 8 hue bins, 9 CES. They belong to the chart pages.
  std::array<std::function<void()>, 10> viewCommands;

  // Chart pages. A row argument r >= 0 plots row r; -1 the measured rows (the selected ones in
  // multi-data mode); -100 and -200 are the report renderers' normalised and absolute views.
  // ShowRowOnCharts is what every producer of rows runs after RefreshRows: the diagram's
  // measured points, every spectrum, and row r on the one-row charts.
  void ShowRowOnCharts(int r);
  void PlotAllSpectra();
  void PlotSpectrumRow(int r);
  void SetupCIEChart();
  void PlotCIEPoints(int r);
  void PlotCCTChart(int r);
  void EqualizeCCTAxes();
  void PlotCRIChart(int r);
  void PlotTM30Chart(int r);
  void SetCIEMode(int m);
  void SetCCTChartMode(int m);
  void SetCRIMode(int m);
  void SetTM30Mode(int m);
  void SetRadarOrHistogram(int m);
  void ResetChartBars();
  // Bars 0 to 3 take their buttons' hints from barHintTexts; the language's applier calls it
  // too, so the empty charts' buttons have their hints before any row arrives.
  void SetChartBarHints();
  void CIE1931_BtClick();
  void CIE1976_BtClick();
  void ANSI_BtClick();
  void IEC_BtClick();
  void CRI_BtClick();
  void CQS_BtClick();
  void Histogram_BtClick();
  void Radar_BtClick();
  void HUE_BtClick();
  void CES_BtClick();
  void PointerBtnClick(QObject* sender);
  void SpectrumSpecialBtnClick(QObject* sender);
  // Fills viewCommands and the bars' pointer and special buttons.
  void InstallChartBarCommands();
  // The same operations on a chart other than the page's own (the report images).
  void PlotAllSpectra(TSpectrum& chart);
  void PlotSpectrumRow(TSpectrum& chart, int r);
  void SetupCIEChart(TCIE& chart);
  // The dark CIE background of diagram mode 0 (1931) or 1 (1976), made on first use.
  QImage* CieBackImage(int mode);
  void PlotCIEPoints(TCIE& chart, int r);
  void PlotCCTChart(TColorCorTemp& chart, int r);
  void EqualizeCCTAxes(TColorCorTemp& chart);

  // Printed reports (history_print.cpp): tool button 5 and the chart images of the reports,
  // rendered in memory in print colours and put into both report forms.
  void PrintReportClick();
  void RenderSpectrumImage(int row);
  void RenderCIEImage(int cieOption);
  void RenderCCTImage(int cieOption, int cctOption, int row);
  void RenderCRIImage(int option, int r);
  // The charts those operations render, drawn and sized for their image field.
  std::unique_ptr<TSpectrum> MakeSpectrumImageChart(int row);
  std::unique_ptr<TCIE> MakeCIEImageChart(int cieOption);
  std::unique_ptr<TColorCorTemp> MakeCCTImageChart(int cieOption, int cctOption, int row);
  std::unique_ptr<chart::TChart> MakeCRIImageChart(int option, int r);
  // Where a finished report goes; empty: the printer dialog (print) or the preview. Tests and
  // the benchmark write a PDF file here instead.
  std::function<void(const report::CompositeReport& reports, bool print)> reportOutput;
  // The white-background diagram pictures of the report, made on first use.
  QImage Img1931W, Img1976W;

  // Map page and Setting.dat.
  void GPS_BtnClick();
  void SelectMapPage();
  void NavigateMapPage(const std::u16string& path);
  void InsertMapMarkers();
  // The insertMarker calls of the rows as they are now, one per located source file.
  std::vector<std::string> MapMarkerScripts() const;
  // The calls the page was last given: rows changed while the map was off differ from them.
  std::vector<std::string> mapMarkers;
  void CenterMap();
  bool RunMapScript(IMapDocument* document, const QString& code, const QString& language);
  void Scan_TimerTimer();
  void tWebBrowserDocumentComplete();
  // The map view, made on first use so a program that never shows the map never starts the
  // web engine; tests replace the factory.
  IMapView* MapView();
  std::function<IMapView*(QWidget* parent)> mapViewFactory;
  ui::TPanel* WebPanel = nullptr;
  ui::TPanel* WebPanelInside = nullptr;
  IMapView* tWebBrowser = nullptr;
  ui::TTimer* Scan_Timer = nullptr;

  // The data grid (history_grid.cpp): the refresh every producer of rows runs, its steps, the
  // drawing and mouse handlers and the limit command.
  void RefreshRows();
  void BuildGrid(int n);
  void FitGroupColumnWidths(int group);
  void FillGridValues();
  void ComputeStatistics();
  void FillStatisticsRows();
  void FillNameColumn();
  // The name a source file's rows show for the name mode (0 file name, 1 product, 2 maker).
  static QString FileRowName(const CMeasureTable& table, int file, int mode);
  QString FormatValue(int decimals, int digits, float value) const;
  bool IsOutOfLimits(int column, int row) const;
  void OnDrawCell(QPainter& painter, int col, int row, const QRect& rect,
                  const ui::TStringGrid::CellState& state);
  void DataGridMouseDown(Qt::MouseButton button, QPoint at);
  void DataGridMouseMove(QPoint at);
  void OnSelect(int col, int row, bool* canSelect);
  // Makes row, brought within the rows, the grid's current row; the grid asks OnSelect first,
  // which draws that row on the one-row charts.
  void SelectGridRow(int row);
  void SetParamClick();
  // Creates the grid's pictures and tip and attaches its handlers.
  void ConnectDataGrid();
  // Width of a header text in the grid's font; a test may replace it.
  std::function<int(const QString&)> measureHeaderText;
  QLabel* completeFileName_lab = nullptr;
  int tipRow = -1;
  std::array<QPixmap, 2> check_imgList;
  std::array<QPixmap, 4> icon_imgList;
  QPixmap infoEdit_img;
  QPixmap img_tabletitle;

  // Measuring with a connected meter (history_measure.cpp): tool buttons 7, 8 and 9, the
  // presence poll and the device settings.
  void MeasureClick();
  void measureBG_btnClick();
  void deviceTimerTimer();
  void ProListClick();
  void LoadProSettings();
  ui::TTimer* deviceTimer = nullptr;
  // Notices of the measurement, texts of the tags MsgDeviceNoCtrl and MsgTableFull.
  QString msgDeviceNoCtrlText;
  QString msgTableFullText;

  // The current grid row (1-based, as the grid counts rows with the header row first).
  int gridRow = 1;
  // The grid's first visible scrollable column, set by the page tabs.
  int gridLeftColumn = 5;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateControls();
  void CreatePictures();
  // Draws the text view buttons' glyph lists for bars at `scale`, unless they are drawn for it.
  void DrawViewTexts(float scale);
  void ConfigureChartBar(int index, ui::TPanel* inside, ui::TPanel* outer, chart::TChart* chart);
  // The pictures of chart bar `index`: its tool buttons' and its view buttons', large or small.
  void SetBarPictures(int index, bool small);
  // The same for every bar (the TM-30 one always large), each then re-placing its buttons.
  void SetBarPictures(bool small);
};
