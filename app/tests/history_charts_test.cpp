/*
 * Checks the history form's chart pages by building the form at a fixed 1366 x 768 screen size,
 * filling its parameter and spectrum tables row by row, and then calling its plot routines, mode
 * buttons and view commands directly. After each call the tests read back the series, modes,
 * captions and axes each chart ends up with. AddRow writes one row into both tables; AddMeasured
 * also raises measuredCount, so a row added later with AddRow alone sits past the measured rows.
 * SetUp creates the form and TearDown frees it, so no form state carries from one test to the
 * next. One standalone test builds its own forms at two screen sizes and checks the radar's labels
 * on screen and in the report image.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSize>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/dialogs/TCustMessageBox.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/reports/ReportForm.h"
#include "app/tests/scoped_forms.h"
#include "app/tests/warm_white_spectrum.h"
#include "colour/tm30.h"
#include "components/TCIE.h"
#include "components/TColorCorTemp.h"
#include "components/TCustBtn.h"
#include "components/THistogram.h"
#include "components/TRadar.h"
#include "components/TSpectrum.h"
#include "components/TTM30Histogram.h"
#include "components/tests/radar_label_faults.h"
#include "dataset/measure_table.h"
#include "platform/ui/align_panel.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"
#include "platform/ui/speed_button.h"

namespace {

class ChartPages : public ::testing::Test {
 protected:
  void SetUp() override {
    // The screen size is fixed before the form is made, so the form is created under the same size
    // in every test.
    ui::SetScreenSizeOverride(QSize(1366, 768));
    forms_.Make(HistoryForm);
    // In the order the language layer fills them.
    F()->barHintTexts = {"save", "pointer", "zoom in", "zoom out", "normalised"};
  }
  void TearDown() override {
    // Forms are freed before the override is cleared, the reverse of SetUp's order.
    forms_.FreeAll();
    ui::ClearScreenSizeOverride();
  }
  THistoryForm* F() const { return HistoryForm; }

  // Owns every form made through it, including MessageForm in the locus test, and frees them in
  // TearDown.
  app_test::ScopedForms forms_;

  // Appends a row: x, y at columns 0, 1; u', v' at 7, 8; CCT at 2; Ra, Re at 3, 4; R1..R15 from
  // 10; Q1..Q15 from 25; Qa at 40.
  void AddRow(float cct, double scale = 1.0, float seed = 0) {
    // r is the next free row. If PutRow fails, ASSERT_TRUE returns from AddRow before rowCount
    // moves, so a half-written row is never counted.
    const int r = F()->rowCount;
    // There are 57 parameter slots; those the charts do not read keep -999.
    std::vector<float> p(57, -999.0f);
    // seed shifts x, y, u', v' and R1..R15 so that rows differ; for example, seed 0.01 gives x =
    // 0.41.
    p[0] = 0.40f + seed;
    p[1] = 0.39f + seed;
    p[7] = 0.22f + seed;
    p[8] = 0.50f + seed;
    p[2] = cct;
    p[3] = 95.6f;
    p[4] = 80.2f;
    // R_i = 70 + i + seed and Q_i = 60 + i, so R1..R15 run 70..84 and Q1..Q15 run 60..74 when seed
    // is 0.
    for (int i = 0; i < 15; ++i) {
      p[static_cast<size_t>(10 + i)] = 70.0f + static_cast<float>(i) + seed;
      p[static_cast<size_t>(25 + i)] = 60.0f + static_cast<float>(i);
    }
    p[40] = 89.7f;
    ASSERT_TRUE(F()->paramTable.PutRow(p, r));
    // scale multiplies the warm-white spectrum; scale 0 gives the all-zero spectrum used by the
    // bad-input test.
    ASSERT_TRUE(F()->spectraTable.PutRow(WarmWhiteSpectrum(scale), r));
    // Row r gets colour 0x0000FF + r, so row 1 is 0x000100; the selection tests compare plotted
    // colours against these.
    F()->rowColors[static_cast<size_t>(r)] = 0x0000FF + static_cast<std::uint32_t>(r);
    F()->rowCount = r + 1;
    F()->dataPresent = 1;
  }
  void AddMeasured(float cct, float seed = 0) {
    AddRow(cct, 1.0, seed);
    // Every row added so far counts as measured; a later plain AddRow lies beyond measuredCount.
    F()->measuredCount = F()->rowCount;
  }
  // Returns each TM-30 bar's y value in the chart's own order.
  std::vector<double> Tm30Bars() const {
    std::vector<double> v;
    for (const chart::ChartPoint& p : F()->tm30Chart->Bars()->Points()) v.push_back(p.y);
    return v;
  }
};

TEST_F(ChartPages, AllSpectraGiveOneSeriesPairPerRow) {
  AddMeasured(4000);
  AddMeasured(3000);
  F()->PlotAllSpectra();
  // Two rows give two series pairs. Point 220 equals sample 220 of the unscaled spectrum, so rows
  // are plotted as stored.
  EXPECT_EQ(F()->spectrumChart->SeriesNumber(), 2);
  ASSERT_EQ(F()->spectrumChart->AbsoluteSeries(1)->Count(), 401);
  EXPECT_FLOAT_EQ(static_cast<float>(F()->spectrumChart->AbsoluteSeries(1)->Point(220).y),
                  WarmWhiteSpectrum(1.0)[220]);
}

TEST_F(ChartPages, SpectrumModeFollowsTheDataModeAndTheReportRequests) {
  AddMeasured(4000);
  AddMeasured(3000);
  F()->PlotAllSpectra();
  // From the table: in one-data mode a real row gives mode 0 whatever the overlay. Multi-data
  // gives 1 with overlay and 2 without. Row -100 gives 1 even in one-data mode, and -200 gives 2
  // in both modes.
  struct Case {
    int multi, overlay, row, mode;
  } cases[] = {{0, 1, 0, 0},    {0, 0, 1, 0},    {1, 1, 0, 1},   {1, 0, 0, 2},
               {0, 0, -100, 1}, {1, 1, -200, 2}, {0, 1, -200, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    F()->multiDataMode = static_cast<std::uint8_t>(c.multi);
    F()->spectrumOverlay = static_cast<std::uint8_t>(c.overlay);
    F()->PlotSpectrumRow(c.row);
    EXPECT_EQ(F()->spectrumChart->Mode(), c.mode);
  }
  // A row that is not there changes nothing.
  F()->multiDataMode = 0;
  // The loop ended in mode 2; row 0 brings it back to 0. Rows 2 and -7 do not exist (only 0 and 1
  // do) and are not request codes, so the mode and the 401-point colour series stay as row 0 left
  // them.
  F()->PlotSpectrumRow(0);
  F()->PlotSpectrumRow(2);
  F()->PlotSpectrumRow(-7);
  EXPECT_EQ(F()->spectrumChart->Mode(), 0);
  EXPECT_EQ(F()->spectrumChart->ColorSeries()->Count(), 401);
}

TEST_F(ChartPages, MultiDataWithNothingSelectedShowsNoPointsAndNoCurve) {
  AddMeasured(4000);
  AddMeasured(3000, 0.01f);
  F()->PlotAllSpectra();
  F()->multiDataMode = 1;
  // No row is selected, so multi-data plotting must draw nothing on any chart.
  F()->rowSelected.fill(0);
  F()->PlotCIEPoints(-1);
  F()->PlotCCTChart(0);
  F()->PlotSpectrumRow(0);
  EXPECT_EQ(F()->cieChart->DataSeries()->Count(), 0);
  EXPECT_EQ(F()->cctChart->SampleSeries()->Count(), 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(F()->spectrumChart->AbsoluteSeries(i)->active);
    EXPECT_FALSE(F()->spectrumChart->NormalisedSeries(i)->active);
  }
  // The selected rows, compacted, with their colours.
  F()->rowSelected[1] = 1;
  F()->PlotCIEPoints(-1);
  ASSERT_EQ(F()->cieChart->DataSeries()->Count(), 1);
  EXPECT_EQ(F()->cieChart->DataSeries()->Point(0).colour, F()->rowColors[1]);
  F()->PlotCCTChart(0);
  EXPECT_EQ(F()->cctChart->SampleSeries()->Count(), 1);
}

TEST_F(ChartPages, StandardLightRowIsNeverInTheCieDiagram) {
  AddMeasured(4000);
  AddMeasured(3000, 0.01f);
  // measuredCount stays 2, so this third row (index 2) is outside the measured range.
  AddRow(6500);  // a standard-light row after the measured ones
  // With -1 the CIE diagram takes every measured row: two points. Asking for row 2 itself gives
  // none.
  F()->PlotCIEPoints(-1);
  EXPECT_EQ(F()->cieChart->DataSeries()->Count(), 2);
  F()->PlotCIEPoints(2);
  EXPECT_EQ(F()->cieChart->DataSeries()->Count(), 0);
  // Every other chart shows it.
  F()->PlotCCTChart(2);
  EXPECT_EQ(F()->cctChart->SampleSeries()->Count(), 1);
  // The bars are cleared first, so a count of 16 proves this call drew them.
  F()->tm30Chart->Bars()->Clear();
  F()->PlotTM30Chart(2);
  EXPECT_EQ(F()->tm30Chart->Bars()->Count(), 16);
  F()->PlotCRIChart(2);
  EXPECT_EQ(F()->histogram->Bars()->Count(), 15);
}

TEST_F(ChartPages, Cie1976SwitchesTheCctChartAndReplotsTm30) {
  AddMeasured(4000);
  // gridRow 1 is the first data row, that is row 0; the mode buttons act on the row the grid
  // points at.
  F()->gridRow = 1;
  F()->tm30Chart->Bars()->Clear();
  F()->CIE1976_BtClick();
  EXPECT_EQ(F()->cieMode, 1);
  EXPECT_EQ(F()->cieChart->Mode(), 1);
  EXPECT_EQ(F()->cctChart->ChartMode(), 1);
  EXPECT_EQ(F()->tm30Chart->Bars()->Count(), 16);
  ASSERT_EQ(F()->cieChart->DataSeries()->Count(), 1);
  // u', v' columns 7 and 8.
  EXPECT_NEAR(F()->cieChart->DataSeries()->Point(0).x, 0.22, 1e-6);
  EXPECT_NEAR(F()->cieChart->DataSeries()->Point(0).y, 0.50, 1e-6);
  // In 1976 mode the diagram image is Img1976B.
  EXPECT_EQ(F()->cieChart->DiagramImage(), &F()->Img1976B);
  // Switching back sets the CCT chart to mode 0 and reads x, y from columns 0 and 1 again.
  F()->CIE1931_BtClick();
  EXPECT_EQ(F()->cctChart->ChartMode(), 0);
  EXPECT_NEAR(F()->cieChart->DataSeries()->Point(0).x, 0.40, 1e-6);
}

TEST_F(ChartPages, ModeCommandsDoNothingWithoutRowsOrOnAStatisticsLine) {
  // No rows.
  F()->CIE1976_BtClick();
  F()->IEC_BtClick();
  F()->CQS_BtClick();
  F()->CES_BtClick();
  EXPECT_EQ(F()->cieMode, 0);
  EXPECT_EQ(F()->cctChartMode, 0);
  EXPECT_EQ(F()->criMode, 0);
  EXPECT_EQ(F()->tm30Mode, 0);
  // On a statistics line below the rows.
  AddMeasured(4000);
  F()->gridRow = 3;
  F()->viewCommands[1]();
  F()->viewCommands[3]();
  F()->viewCommands[5]();
  F()->viewCommands[9]();
  EXPECT_EQ(F()->cieMode, 0);
  EXPECT_EQ(F()->cctChartMode, 0);
  EXPECT_EQ(F()->criMode, 0);
  EXPECT_EQ(F()->tm30Mode, 0);
  // Radar or bars switch always.
  F()->viewCommands[7]();
  EXPECT_EQ(F()->radarMode, 0);
  EXPECT_TRUE(ui::IsShownFlag(F()->radar));
  EXPECT_FALSE(ui::IsShownFlag(F()->histogram));
  // On a data row every command takes.
  F()->gridRow = 1;
  F()->viewCommands[1]();
  F()->viewCommands[3]();
  F()->viewCommands[5]();
  F()->viewCommands[9]();
  EXPECT_EQ(F()->cieMode, 1);
  EXPECT_EQ(F()->cctChartMode, 1);
  EXPECT_EQ(F()->cctChart->Mode(), 1);
  EXPECT_EQ(F()->criMode, 1);
  // A single criMode of 1 puts both the radar and the histogram into mode 1.
  EXPECT_EQ(F()->radar->Mode(), 1);
  EXPECT_EQ(F()->histogram->Mode(), 1);
  EXPECT_EQ(F()->tm30Mode, 1);
  EXPECT_EQ(F()->tm30Chart->Mode(), 1);
}

TEST_F(ChartPages, Tm30BarsAreComputeTm30sValues) {
  AddMeasured(3200);
  Tm30Result expected{};
  // Wavelengths run 380..780 nm in 1 nm steps, matching the 401 spectrum samples, with the same
  // CCT as the row.
  std::vector<double> wl(401), power(401);
  const std::vector<float> s = WarmWhiteSpectrum(1.0);
  for (int i = 0; i < 401; ++i) {
    wl[static_cast<size_t>(i)] = 380 + i;
    power[static_cast<size_t>(i)] = s[static_cast<size_t>(i)];
  }
  ComputeTm30(wl.data(), power.data(), 401, 3200.0f, &expected);
  F()->gridRow = 1;
  F()->HUE_BtClick();
  std::vector<double> bars = Tm30Bars();
  ASSERT_EQ(bars.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    // Each expected value is rounded through float first, so the comparison can be exact for bars
    // holding float values.
    EXPECT_EQ(bars[static_cast<size_t>(i)],
              static_cast<double>(static_cast<float>(expected.values[kTm30RfHue + i])));
  }
  // CES mode replaces the 16 hue bars with 99 bars, taken from kTm30RfCes onward.
  F()->CES_BtClick();
  bars = Tm30Bars();
  ASSERT_EQ(bars.size(), 99u);
  for (int i = 0; i < 99; ++i) {
    EXPECT_EQ(bars[static_cast<size_t>(i)],
              static_cast<double>(static_cast<float>(expected.values[kTm30RfCes + i])));
  }
}

TEST_F(ChartPages, RenderingChartsTakeTheRowsSamplesAndCaptions) {
  AddMeasured(4000);
  F()->PlotCRIChart(0);
  // Ra 95.6 shows as 96, Re 80.2 as 80: whole numbers. The radar puts each on its own line; the
  // histogram uses one line with three spaces between.
  EXPECT_EQ(F()->radar->Caption().text, QStringLiteral("Ra = 96\nRe = 80"));
  EXPECT_EQ(F()->histogram->Caption().text, QStringLiteral("Ra = 96   Re = 80"));
  ASSERT_EQ(F()->histogram->Bars()->Count(), 15);
  std::vector<double> values;
  // The values sit in x. They are sorted because only the set 70..84 is checked, not the bar
  // order.
  for (const chart::ChartPoint& p : F()->histogram->Bars()->Points()) values.push_back(p.x);
  std::sort(values.begin(), values.end());
  for (int i = 0; i < 15; ++i) EXPECT_EQ(values[static_cast<size_t>(i)], 70.0 + i);
  // Both criMode and the histogram's own mode are set before replotting; Qa 89.7 then shows as 90.
  F()->criMode = 1;
  F()->histogram->SetMode(1);
  F()->PlotCRIChart(0);
  EXPECT_EQ(F()->histogram->Caption().text, QStringLiteral("CQS-Qa = 90"));
  EXPECT_EQ(F()->radar->Caption().text, QStringLiteral("CQS-Qa = 90"));
  // Absent rows keep the last drawing.
  F()->PlotCRIChart(1);
  F()->PlotCRIChart(-1);
  EXPECT_EQ(F()->histogram->Caption().text, QStringLiteral("CQS-Qa = 90"));
  EXPECT_EQ(F()->histogram->Bars()->Count(), 15);
}

TEST_F(ChartPages, BadCctsAndDarkSpectraPlotEverywhere) {
  // Zero, negative, NaN, huge and infinite CCTs each go into their own measured row.
  const float bad[] = {0.0f, -250.0f, std::numeric_limits<float>::quiet_NaN(), 1e30f,
                       std::numeric_limits<float>::infinity()};
  for (float cct : bad) AddMeasured(cct);
  AddRow(5000, 0.0);  // an all-zero spectrum
  F()->PlotAllSpectra();
  for (int r = 0; r < F()->rowCount; ++r) {
    SCOPED_TRACE(r);
    // gridRow is r + 1 so the CES and hue buttons act on row r.
    F()->gridRow = r + 1;
    F()->PlotSpectrumRow(r);
    F()->PlotCIEPoints(r);
    F()->PlotCCTChart(r);
    F()->PlotCRIChart(r);
    F()->PlotTM30Chart(r);
    F()->CES_BtClick();
    F()->HUE_BtClick();
    EXPECT_EQ(F()->cctChart->SampleSeries()->Count(), 1);
    EXPECT_EQ(F()->tm30Chart->Bars()->Count(), 16);
    // Every chart paints.
    F()->cctChart->RenderImage(QSize(300, 300));
    F()->tm30Chart->RenderImage(QSize(300, 300));
    F()->spectrumChart->RenderImage(QSize(300, 200));
  }
}

TEST_F(ChartPages, EqualizedCctAxesHaveOneScaleAndKeepTheirCentre) {
  AddMeasured(4000);
  AddMeasured(2700, 0.05f);
  F()->multiDataMode = 1;
  // Both rows are selected, so the CCT chart has two samples to fit.
  F()->rowSelected[0] = F()->rowSelected[1] = 1;
  const QSize sizes[] = {{400, 300}, {300, 400}, {500, 500}, {250, 600}, {700, 180}};
  for (const QSize& size : sizes) {
    SCOPED_TRACE(size.width() * 1000 + size.height());
    F()->cctChart->resize(size);
    F()->PlotCCTChart(0);
    // The automatic ranges the equalisation starts from.
    chart::Axis& bottom = F()->cctChart->BottomAxis();
    chart::Axis& left = F()->cctChart->LeftAxis();
    const double x0 = bottom.minimum, x1 = bottom.maximum, y0 = left.minimum, y1 = left.maximum;
    bottom.SetAutomatic(true);
    left.SetAutomatic(true);
    F()->cctChart->Layout(size);
    const QRect plot = F()->cctChart->PlotRect();
    const double ax0 = bottom.minimum, ax1 = bottom.maximum, ay0 = left.minimum, ay1 = left.maximum;
    ASSERT_GT(plot.width(), 0);
    // Units per pixel must match on both axes, within 1e-12 of the larger.
    const double sx = (x1 - x0) / plot.width();
    const double sy = (y1 - y0) / plot.height();
    EXPECT_NEAR(sx, sy, 1e-12 * std::max(sx, sy));
    // One axis kept, the other widened about its centre.
    const bool widenedY = (ax1 - ax0) / plot.width() > (ay1 - ay0) / plot.height();
    if (widenedY) {
      EXPECT_DOUBLE_EQ(x0, ax0);
      EXPECT_DOUBLE_EQ(x1, ax1);
      EXPECT_NEAR((y0 + y1) / 2, (ay0 + ay1) / 2, 1e-12);
      EXPECT_GE(y1 - y0, ay1 - ay0);
    } else {
      EXPECT_DOUBLE_EQ(y0, ay0);
      EXPECT_DOUBLE_EQ(y1, ay1);
      EXPECT_NEAR((x0 + x1) / 2, (ax0 + ax1) / 2, 1e-12);
      EXPECT_GE(x1 - x0, ax1 - ax0);
    }
  }
  // No plot area: the axes are left as they are.
  F()->cctChart->BottomAxis().SetMinMax(0.1, 0.2);
  F()->cctChart->resize(0, 0);
  F()->EqualizeCCTAxes();
  EXPECT_EQ(F()->cctChart->BottomAxis().minimum, 0.1);
  EXPECT_FALSE(F()->cctChart->BottomAxis().automaticMinimum);
}

// The radar's labels as the program draws them on screen, laid out at 1366 x 768 and at
// 800 x 600, and on the one-page report: every sample at 0, 50, 100 or below 0, and a mix, with
// the widest captions. No label lies over another one or the caption, and none is cut.
TEST(RenderingChartLabels, StandClearOnScreenAndOnTheReport) {
  // Without the fixture, each pass sets its own screen size and makes and frees its own forms.
  for (const QSize screen : {QSize(1366, 768), QSize(800, 600)}) {
    ui::SetScreenSizeOverride(screen);
    app_test::ScopedForms forms;
    forms.Make(HistoryForm);
    forms.Make(ReportForm);
    THistoryForm* f = HistoryForm;
    f->show();
    QCoreApplication::processEvents();
    for (const radar_test::ValueCase& c : radar_test::kValueCases) {
      // Every parameter starts at 100; the case's values then go to both the R and the Q columns,
      // so either radar mode draws them.
      std::vector<float> p(kParamCount, 100.0f);
      std::copy(c.values.begin(), c.values.end(), p.begin() + kParamR1);
      std::copy(c.values.begin(), c.values.end(), p.begin() + kParamQ1);
      ASSERT_TRUE(f->paramTable.PutRow(p, 0));
      // One measured row, with the grid on it, is enough for SetCRIMode to act.
      f->rowCount = f->measuredCount = 1;
      f->dataPresent = 1;
      f->gridRow = 1;
      for (int mode : {0, 1}) {
        const std::string where = std::to_string(screen.width()) + " x " +
                                  std::to_string(screen.height()) + ", " + c.name + ", mode " +
                                  std::to_string(mode);
        f->SetCRIMode(mode);
        f->SetRadarOrHistogram(0);
        // Events are processed so the radar is shown and laid out at its real size before its
        // labels are checked.
        QCoreApplication::processEvents();
        ASSERT_TRUE(f->radar->isVisible());
        EXPECT_THAT(radar_test::LabelFaults(*f->radar), ::testing::IsEmpty())
            << where << " on screen at " << f->radar->width() << " x " << f->radar->height();
        // Rendering options 0 and 2: the R and the Q radar.
        const std::unique_ptr<chart::TChart> image = f->MakeCRIImageChart(2 * mode, 0);
        // The image chart for these options must be a TRadar for the label check to apply.
        auto* radar = dynamic_cast<TRadar*>(image.get());
        ASSERT_NE(radar, nullptr);
        EXPECT_THAT(radar_test::LabelFaults(*radar), ::testing::IsEmpty())
            << where << " on the report at " << radar->width() << " x " << radar->height();
      }
    }
    forms.FreeAll();
    ui::ClearScreenSizeOverride();
  }
}

TEST_F(ChartPages, ResetChartBarsSetsHintsAndDefaultModes) {
  AddMeasured(4000);
  F()->gridRow = 1;
  F()->CIE1976_BtClick();
  F()->CQS_BtClick();
  // CIE 1976, CQS and radar are all switched on so that the reset has something to undo.
  F()->Radar_BtClick();
  // The reset sets the CIE, CCT and rendering modes back to 0 and radarMode to 1, which shows the
  // histogram instead of the radar.
  F()->ResetChartBars();
  EXPECT_EQ(F()->cieMode, 0);
  EXPECT_EQ(F()->cctChartMode, 0);
  EXPECT_EQ(F()->criMode, 0);
  EXPECT_EQ(F()->radarMode, 1);
  EXPECT_TRUE(ui::IsShownFlag(F()->histogram));
  EXPECT_FALSE(ui::IsShownFlag(F()->radar));
  // Bars 0..3 take SetUp's hint texts at buttons 1, 3, 4, 6 and 8. "save" goes to button 1 and
  // "pointer" to button 6, not in list order. Bar 4 gets no hint.
  for (int i = 0; i < 4; ++i) {
    TCommonBar* bar = F()->chartBars[static_cast<size_t>(i)];
    EXPECT_EQ(bar->ButtonHint(1), QStringLiteral("save"));
    EXPECT_EQ(bar->ButtonHint(3), QStringLiteral("zoom in"));
    EXPECT_EQ(bar->ButtonHint(4), QStringLiteral("zoom out"));
    EXPECT_EQ(bar->ButtonHint(6), QStringLiteral("pointer"));
    EXPECT_EQ(bar->ButtonHint(8), QStringLiteral("normalised"));
    EXPECT_EQ(bar->PointerButton()->Hint(), QStringLiteral("pointer"));
    EXPECT_EQ(bar->ZoomButton()->Hint(), QStringLiteral("zoom in"));
  }
  EXPECT_EQ(F()->chartBars[4]->ButtonHint(1), QString());
}

// Rows bring the options' choice of lines to the CIE diagram (none by default); clearing every
// row through tool button 16 gives the empty diagram back its locus, as the start shows it.
TEST_F(ChartPages, ClearingAllRowsShowsTheLocusAgain) {
  // The renew button asks for confirmation through MessageForm, so that form must exist.
  forms_.Make(MessageForm);
  TCIE& cie = *F()->cieChart;
  ASSERT_TRUE(cie.LocusSeries()->active);
  AddMeasured(4000);
  F()->AddStandardLightRows();
  F()->ResetChartBars();
  // Once rows and the standard-light rows are in, the reset hides the locus.
  ASSERT_FALSE(cie.LocusSeries()->active);
  bool isoShown[kIsoLineCount] = {};
  isoShown[6] = true;
  cie.SetSeriesStatus(false, isoShown);

  // The script runs when the confirmation dialog opens and clicks button1. PendingScripts being 0
  // afterwards proves the dialog was shown.
  ui::PushModalScript([](QDialog&) { MessageForm->button1->titleLabel()->Click(); });
  F()->ToolButtonClick(F()->toolButtons[kRenewButton]);
  ASSERT_EQ(ui::PendingScripts(), 0);
  ASSERT_EQ(F()->measuredCount, 0);
  EXPECT_TRUE(cie.LocusSeries()->active);
  EXPECT_EQ(cie.LocusSeries()->Count(), kLocusPointCount);
  for (int k = 0; k < kIsoLineCount; ++k) {
    EXPECT_FALSE(cie.IsoLine(k)->active) << k;
    EXPECT_FALSE(cie.IsoLabel(k)->active) << k;
  }
  EXPECT_EQ(cie.DataSeries()->Count(), 0);
}

TEST_F(ChartPages, PointerButtonsToggleTheirChartsReadOut) {
  // The pointer buttons work with the button itself or with nullptr as sender. Bars 0, 1 and 3
  // control the CIE, CCT and spectrum readouts.
  F()->chartBars[0]->PointerButton()->onClick(F()->chartBars[0]->PointerButton());
  EXPECT_TRUE(F()->cieChart->ReadoutOn());
  EXPECT_EQ(F()->chartBars[0]->PointerState(), 1);
  F()->chartBars[1]->PointerButton()->onClick(nullptr);
  EXPECT_TRUE(F()->cctChart->ReadoutOn());
  F()->chartBars[3]->PointerButton()->onClick(nullptr);
  EXPECT_TRUE(F()->spectrumChart->ReadoutOn());
  // Bar 2's pointer state stays 0 after the click.
  F()->chartBars[2]->PointerButton()->onClick(nullptr);
  EXPECT_EQ(F()->chartBars[2]->PointerState(), 0);
  // A second click on bar 0 turns the CIE readout off again.
  F()->chartBars[0]->PointerButton()->onClick(nullptr);
  EXPECT_FALSE(F()->cieChart->ReadoutOn());
}

TEST_F(ChartPages, SpectrumSpecialButtonSwitchesTheOverlayInMultiDataMode) {
  AddMeasured(4000);
  AddMeasured(3000);
  F()->PlotAllSpectra();
  F()->gridRow = 1;
  ui::TSpeedButton* special = F()->chartBars[3]->SpecialButton();
  // One-data mode: the special state stays, the row is plotted.
  special->onClick(special);
  EXPECT_EQ(F()->chartBars[3]->GetSpecialMode(), 1);
  EXPECT_EQ(F()->spectrumChart->Mode(), 0);
  F()->multiDataMode = 1;
  // In multi-data mode each click flips spectrumOverlay: 0 gives mode 2 and 1 gives mode 1, as in
  // the case table above.
  special->onClick(special);
  EXPECT_EQ(F()->spectrumOverlay, 0);
  EXPECT_EQ(F()->spectrumChart->Mode(), 2);
  special->onClick(special);
  EXPECT_EQ(F()->spectrumOverlay, 1);
  EXPECT_EQ(F()->spectrumChart->Mode(), 1);
}

TEST_F(ChartPages, DataTabsReplotTheCharts) {
  AddMeasured(4000);
  AddMeasured(3000, 0.02f);
  F()->PlotAllSpectra();
  F()->gridRow = 2;
  F()->rowSelected[0] = F()->rowSelected[1] = 1;
  // Both rows are selected, so the multi-data tab plots two CIE points and two CCT samples, with
  // the overlay spectrum in mode 1.
  F()->MultiTabClick(nullptr);
  EXPECT_EQ(F()->cieChart->DataSeries()->Count(), 2);
  EXPECT_EQ(F()->cctChart->SampleSeries()->Count(), 2);
  EXPECT_EQ(F()->spectrumChart->Mode(), 1);
  EXPECT_EQ(F()->tm30Chart->Bars()->Count(), 16);
  // gridRow 2 is row 1, so the one-data tab plots a single CCT sample in row 1's colour.
  F()->OneDataTabClick(nullptr);
  EXPECT_EQ(F()->spectrumChart->Mode(), 0);
  EXPECT_EQ(F()->cctChart->SampleSeries()->Count(), 1);
  EXPECT_EQ(F()->cctChart->SampleSeries()->Point(0).colour, F()->rowColors[1]);
}

}  // namespace
