// The report command of tool button 5 on rows built in memory: which report for which
// selection, the header and values of the first selected row, the chart images in print
// colours, the main window's chart modes, and the whole road to a PDF read back with
// poppler-utils.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

#include "app/dialogs/Option.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/main_window/temporary_value.h"
#include "app/reports/PrintSet.h"
#include "app/reports/ReportForm.h"
#include "app/reports/TimeReport.h"
#include "app/tests/report_fixture.h"
#include "app/tests/scoped_forms.h"
#include "app/tests/warm_white_spectrum.h"
#include "colour/color_result.h"
#include "components/TCIE.h"
#include "components/TColorCorTemp.h"
#include "components/TCustBtn.h"
#include "components/THistogram.h"
#include "components/TRadar.h"
#include "components/TSpectrum.h"
#include "dataset/column_statistics.h"
#include "dataset/measure_table.h"
#include "dataset/number_text.h"
#include "dataset/tests/meter_file_writer.h"
#include "platform/report/report.h"
#include "platform/ui/click_label.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"
#include "platform/ui/speed_button.h"
#include "testing/qt_temp_folder.h"

namespace {

// What the report command handed to the output.
struct Output {
  report::CompositeReport reports;
  bool print = false;
  int calls = 0;
};

class ReportCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::SetScreenSizeOverride(QSize(1366, 768));
    ui::ClearScripts();
    forms_.Make(HistoryForm);
    forms_.Make(OptionForm);
    forms_.Make(ReportForm);
    forms_.Make(TimeReportForm);
    forms_.Make(PrintForm);
    report_test::FillTexts(*ReportForm, QStringLiteral("Test report"));
    report_test::FillTexts(*TimeReportForm);
    F()->uiTexts[kNoSelectionText] = QStringLiteral("Select a measurement first");
    F()->reportOutput = [this](const report::CompositeReport& reports, bool print) {
      output_.reports = reports;
      output_.print = print;
      ++output_.calls;
      if (!pdfPath_.isEmpty()) {
        QString error;
        EXPECT_TRUE(report::WritePdf(report::Paginate(reports), pdfPath_, &error))
            << error.toStdString();
      }
    };
  }
  void TearDown() override {
    ui::ClearScripts();
    forms_.FreeAll();
    ui::ClearScreenSizeOverride();
  }
  THistoryForm* F() const { return HistoryForm; }

  // A measured row (or, with measured false, a standard-light row after them): x, y at 0, 1;
  // u', v' at 7, 8; CCT at 2; Ra, Re at 3, 4; R1..R15 from 10; Q1..Q15 from 25; Qa at 40.
  void AddRow(int n, bool measured = true, const QString& temperature = "21.5") {
    const int r = F()->rowCount;
    std::vector<float> p(57, -999.0f);
    p[0] = 0.40f + 0.01f * n;
    p[1] = 0.39f;
    p[7] = 0.22f;
    p[8] = 0.50f;
    p[2] = 4000.0f + 111.0f * n;
    p[3] = 95.6f;
    p[4] = 80.2f;
    for (int i = 0; i < 15; ++i) {
      p[static_cast<size_t>(10 + i)] = 70.0f + static_cast<float>(i);
      p[static_cast<size_t>(25 + i)] = 60.0f + static_cast<float>(i) + 0.25f;
    }
    p[40] = 89.74f;
    ASSERT_TRUE(F()->paramTable.PutRow(p, r));
    ASSERT_TRUE(F()->spectraTable.PutRow(WarmWhiteSpectrum(1.0 + 0.1 * n), r));
    F()->rowColors[static_cast<size_t>(r)] = 0x0000FF + static_cast<std::uint32_t>(r);
    CMeasureTable& table = *F()->measureTable;
    ASSERT_TRUE(table.AddDeviceMeasurement(r, false, 1.8e9, -999, -999, -999, -999, -999, "dev"));
    table.SetFileValue(kColProductName, r,
                       QStringLiteral("Lamp %1 \u706f").arg(n).toStdU16String());
    table.SetFileValue(kColManufacturer, r, u"Acme");
    table.SetFileValue(kColUser, r, u"Alice");
    table.SetFileValue(kColTemperature, r, temperature.toStdU16String());
    table.SetFileValue(kColHumidity, r, u"45.4");
    F()->rowCount = r + 1;
    if (measured) F()->measuredCount = F()->rowCount;
    F()->dataPresent = 1;
  }
  void AddRows(int n) {
    for (int i = 0; i < n; ++i) AddRow(i);
  }
  void Select(std::initializer_list<int> rows) {
    F()->rowSelected.fill(0);
    for (int r : rows) F()->rowSelected[static_cast<size_t>(r)] = 1;
  }
  void Refresh() { F()->RefreshRows(); }
  // The dialog's answer: its button `button` (4 exit, 5 print, 6 preview), after `before`.
  void Answer(int button, std::function<void(TPrintForm&)> before = {}) {
    ui::PushModalScript([button, before](QDialog&) {
      if (before) before(*PrintForm);
      PrintForm->buttons[static_cast<size_t>(button)]->titleLabel()->Click();
    });
  }

  Output output_;
  QString pdfPath_;
  app_test::ScopedForms forms_;
};

TEST_F(ReportCommand, NoMeasuredRowSelectedGivesTheNoticeAndNoDialog) {
  AddRows(2);
  AddRow(9, false);  // a standard-light row
  Refresh();
  for (auto selection : {std::initializer_list<int>{}, std::initializer_list<int>{2}}) {
    Select(selection);
    F()->msgShowLabel->hide();
    const int showings = ui::UnscriptedShowings();
    F()->PrintReportClick();
    EXPECT_EQ(ui::UnscriptedShowings(), showings);
    EXPECT_TRUE(F()->msgShowLabel->isVisibleTo(F()));
    EXPECT_EQ(F()->msgShowLabel->text(), F()->uiTexts[kNoSelectionText]);
    EXPECT_EQ(F()->msgShowLabel->x(), F()->toolButtons[kDeleteButton]->x());
    EXPECT_EQ(output_.calls, 0);
  }
  // Without data nothing happens either.
  Select({0});
  F()->dataPresent = 0;
  const int showings = ui::UnscriptedShowings();
  F()->PrintReportClick();
  EXPECT_EQ(ui::UnscriptedShowings(), showings);
  EXPECT_EQ(output_.calls, 0);
}

TEST_F(ReportCommand, OneSelectedRowGivesTheOnePageReportOfThatRow) {
  AddRows(3);
  Refresh();
  Select({1});
  std::array<int, 4> seen{};
  QString product;
  Answer(6, [&](TPrintForm& dialog) {
    seen = dialog.GetOptions();
    product = dialog.PrintGrid->Cell(1, 5);
  });
  F()->ToolButtonClick(F()->toolButtons[kPrintReportButton]);  // the button runs the command
  EXPECT_EQ(seen[0], 0);
  EXPECT_EQ(product, QStringLiteral("Lamp 1 \u706f"));
  ASSERT_EQ(output_.calls, 1);
  EXPECT_FALSE(output_.print);
  ASSERT_EQ(output_.reports.size(), 1u);
  EXPECT_EQ(output_.reports[0], &ReportForm->QuickRep1());
  for (int n = 0; n < 57; ++n) {
    EXPECT_EQ(ReportForm->paramValueLabels[static_cast<size_t>(n)].text,
              F()->DataGrid->Cell(5 + n, 2))
        << n;
  }
  EXPECT_EQ(ReportForm->paramValueLabels[2].text, F()->FormatValue(0, 4, 4111.0f));
}

TEST_F(ReportCommand, SeveralRowsGiveTheMultiReportWithTheFirstSelectedRowsHeader) {
  AddRows(6);
  Refresh();
  Select({3, 5});
  int kind = -1;
  Answer(5, [&](TPrintForm& dialog) { kind = dialog.GetOptions()[0]; });
  F()->PrintReportClick();
  EXPECT_EQ(kind, 1);
  ASSERT_EQ(output_.calls, 1);
  EXPECT_TRUE(output_.print);
  EXPECT_EQ(output_.reports, TimeReportForm->QRCompRep);
  ASSERT_EQ(output_.reports.size(), 2u);
  EXPECT_EQ(ReportForm->paramValueLabels[2].text, F()->DataGrid->Cell(7, 4));
  EXPECT_EQ(PrintForm->PrintGrid->Cell(1, 5), QStringLiteral("Lamp 3 \u706f"));
  EXPECT_TRUE(PrintForm->HeaderValues().contains(QStringLiteral("Lamp 3 \u706f")));
  ASSERT_EQ(TimeReportForm->rowColours.size(), 6u);
  EXPECT_EQ(TimeReportForm->rowColours[5], F()->rowColors[5]);
}

TEST_F(ReportCommand, ExitPrintsNothing) {
  AddRows(2);
  Refresh();
  Select({0});
  Answer(4);
  F()->PrintReportClick();
  EXPECT_EQ(output_.calls, 0);
  EXPECT_TRUE(ReportForm->Spectrum_QRImage.image.isNull());
}

TEST_F(ReportCommand, ATemperatureThatIsNoNumberIsShownAsItStands) {
  AddRow(0, true, "warm");
  AddRow(1, true, "");
  Refresh();
  Select({0, 1});
  QStringList header;
  Answer(6, [&](TPrintForm& dialog) { header = dialog.HeaderValues(); });
  F()->PrintReportClick();
  ASSERT_EQ(output_.calls, 1);
  EXPECT_EQ(header.value(4), "warm");
  EXPECT_EQ(header.value(7), "45");
}

TEST_F(ReportCommand, ChartImagesHaveTheirSizesPrintColoursAndLeaveTheModes) {
  AddRows(3);
  Refresh();
  Select({0, 2});
  F()->cieMode = 1;
  F()->cctChartMode = 1;
  F()->multiDataMode = 0;
  test_support::TempFolder temp("print-report");
  const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
  const QByteArray oldTmp = qgetenv("TMPDIR");
  qputenv("TMPDIR", test_support::QtPath(temp).toUtf8());
  Answer(6, [](TPrintForm& dialog) {
    dialog.optionChecks[2]->Click();  // CIE 1931
    dialog.optionChecks[4]->Click();  // ANSI
    dialog.optionChecks[9]->Click();  // CQS bars
  });
  F()->PrintReportClick();
  // An empty TMPDIR is no temporary folder for the tests that follow.
  if (hadTmp) {
    qputenv("TMPDIR", oldTmp);
  } else {
    qunsetenv("TMPDIR");
  }
  ASSERT_EQ(output_.calls, 1);
  EXPECT_TRUE(QDir(test_support::QtPath(temp)).isEmpty());
  EXPECT_EQ(F()->cieMode, 1);
  EXPECT_EQ(F()->cctChartMode, 1);
  EXPECT_EQ(F()->multiDataMode, 0);

  EXPECT_EQ(ReportForm->Spectrum_QRImage.image.size(), QSize(592, 304));
  EXPECT_EQ(ReportForm->CIE_QRImage.image.size(), QSize(288, 280));
  EXPECT_EQ(ReportForm->CCT_QRImage.image.size(), QSize(288, 318));
  EXPECT_EQ(ReportForm->CRI_QRImage.image.size(), QSize(288, 289));
  EXPECT_EQ(TimeReportForm->Spectrum_QRImage.image, ReportForm->Spectrum_QRImage.image);
  EXPECT_EQ(TimeReportForm->CIE_QRImage.image, ReportForm->CIE_QRImage.image);
  EXPECT_EQ(TimeReportForm->CCT_QRImage.image, ReportForm->CCT_QRImage.image);

  // White inside each plot area, at a corner no series reaches.
  auto probe = [](chart::TChart& chart, const QImage& image, double fx, double fy) {
    chart.Layout(image.size());
    const QRect plot = chart.PlotRect();
    const QPoint at(plot.left() + static_cast<int>(fx * plot.width()),
                    plot.top() + static_cast<int>(fy * plot.height()));
    return image.pixelColor(at);
  };
  const auto spectrum = F()->MakeSpectrumImageChart(-100);
  EXPECT_EQ(probe(*spectrum, ReportForm->Spectrum_QRImage.image, 0.97, 0.05), QColor(Qt::white));
  const auto cie = F()->MakeCIEImageChart(0);
  EXPECT_EQ(probe(*cie, ReportForm->CIE_QRImage.image, 0.95, 0.05), QColor(Qt::white));
  const auto cct = F()->MakeCCTImageChart(0, 0, -100);
  EXPECT_EQ(probe(*cct, ReportForm->CCT_QRImage.image, 0.03, 0.97), QColor(Qt::white));
  const auto bars = F()->MakeCRIImageChart(3, 0);
  EXPECT_EQ(probe(*bars, ReportForm->CRI_QRImage.image, 0.98, 0.5), QColor(Qt::white));
  EXPECT_EQ(F()->cieMode, 1);
  EXPECT_EQ(F()->cctChartMode, 1);
  EXPECT_EQ(F()->multiDataMode, 0);
}

TEST_F(ReportCommand, RenderingChartFollowsTheOptionWithOneDecimalCaptions) {
  AddRows(2);
  Refresh();
  {
    const auto chart = F()->MakeCRIImageChart(3, 1);
    auto* bars = dynamic_cast<THistogram*>(chart.get());
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->Mode(), 1);
    ASSERT_EQ(bars->Bars()->Count(), 15);
    for (int i = 0; i < 15; ++i) {
      const double q = 60.25 + i;
      EXPECT_TRUE(std::any_of(bars->Bars()->Points().begin(), bars->Bars()->Points().end(),
                              [q](const chart::ChartPoint& p) {
                                return std::fabs(p.x - q) < 1e-3 || std::fabs(p.y - q) < 1e-3;
                              }))
          << "Q" << i + 1;
    }
    EXPECT_EQ(bars->Caption().text, "Qa = 89.7");
  }
  struct Case {
    int option;
    bool radar;
    int mode;
    const char* caption;
  } cases[] = {{0, true, 0, "Ra = 95.6\nRe = 80.2"},
               {1, false, 0, "Ra = 95.6   Re = 80.2"},
               {2, true, 1, "Qa = 89.7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const auto chart = F()->MakeCRIImageChart(c.option, 0);
    if (c.radar) {
      auto* radar = dynamic_cast<TRadar*>(chart.get());
      ASSERT_NE(radar, nullptr);
      EXPECT_EQ(radar->Mode(), c.mode);
      EXPECT_EQ(radar->Caption().text, c.caption);
      EXPECT_EQ(radar->PolygonColour(), 0u);
    } else {
      auto* bars = dynamic_cast<THistogram*>(chart.get());
      ASSERT_NE(bars, nullptr);
      EXPECT_EQ(bars->Caption().text, c.caption);
    }
  }
  // A row that is not there draws no values and does not fail.
  EXPECT_NE(F()->MakeCRIImageChart(3, 57), nullptr);
}

TEST_F(ReportCommand, ImageChartsShowTheChosenLinesRowsAndModes) {
  AddRows(3);
  Refresh();
  Select({0, 2});
  // Lines as the options dialog's check list has them: the locus and the second iso-CCT line.
  QListWidget* lines = OptionForm->cklstBox_CIEChartSet;
  for (int i = 0; i < lines->count(); ++i) {
    lines->item(i)->setCheckState(i == 11 || i == 1 ? Qt::Checked : Qt::Unchecked);
  }
  const auto cie = F()->MakeCIEImageChart(1);
  EXPECT_EQ(cie->Mode(), 1);
  EXPECT_TRUE(cie->LocusSeries()->active);
  for (int k = 0; k < 11; ++k) EXPECT_EQ(cie->IsoLine(k)->active, k == 1) << k;
  EXPECT_EQ(cie->DataSeries()->Count(), 2);  // the selected rows
  EXPECT_EQ(cie->ControlColour(), 0xFFFFFFu);
  EXPECT_EQ(cie->DiagramImage(), &F()->Img1976W);

  const auto one = F()->MakeSpectrumImageChart(2);
  EXPECT_EQ(one->Mode(), 0);
  EXPECT_EQ(one->BackColour(), std::optional<std::uint32_t>(0xFFFFFF));
  EXPECT_EQ(F()->MakeSpectrumImageChart(-100)->Mode(), 1);

  const auto cct = F()->MakeCCTImageChart(1, 1, 0);
  EXPECT_EQ(cct->Mode(), 1);
  EXPECT_EQ(cct->ChartMode(), 1);
  EXPECT_EQ(cct->FigureColour(), 0u);
  EXPECT_EQ(cct->SampleSeries()->Count(), 2);
}

TEST_F(ReportCommand, ModesComeBackWhenAScopeIsLeftByAnException) {
  int mode = 1;
  try {
    TemporaryValue<int> guard(mode, 0);
    EXPECT_EQ(mode, 0);
    throw std::runtime_error("drawing failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(mode, 1);
}

// Select, answer the dialog as a user would (typing into the grid), preview, and read the PDF.
// The table of the multi-measurement report as it prints: per parameter column, the texts of the
// selected rows' records in order, and the statistics records [maximum, minimum, range, average].
struct PrintedTable {
  std::vector<std::vector<QString>> rows;  // rows[column][k], k-th selected row
  std::array<std::vector<QString>, 4> statistics;
};

PrintedTable ReadTable(TTimeReportForm& form) {
  PrintedTable table;
  table.rows.resize(57);
  for (auto& statistic : table.statistics) statistic.assign(57, QStringLiteral("<not printed>"));
  static const int kPageColumns[6] = {0, 10, 25, 40, 49, 57};
  form.QuickRep2.beforePrint();
  for (int records = 0; form.QuickRep2NeedData(form.QuickRep2) && records < 10000; ++records) {
    form.QuickRep2.TakeNewPageRequest();
    const int page = form.currentPage();
    const QString& number = form.rowNumberLabel.text;
    const auto title =
        std::find(form.statisticsTitles.begin(), form.statisticsTitles.end(), number);
    for (int c = kPageColumns[page]; c < kPageColumns[page + 1]; ++c) {
      const QString& text = form.columnLabels[static_cast<size_t>(c)].text;
      if (title != form.statisticsTitles.end()) {
        table.statistics[static_cast<size_t>(title - form.statisticsTitles.begin())]
                        [static_cast<size_t>(c)] = text;
      } else if (!number.isEmpty()) {
        table.rows[static_cast<size_t>(c)].push_back(text);
      }
    }
  }
  return table;
}

// What a reader works out from a column's printed numbers ('.' decimals): maximum, minimum, range
// and average of the numbers as printed, each kept as the float the statistics hold and written
// as the grid writes a value; empty when no row prints a number.
std::array<QString, 4> StatisticsOfTexts(const std::vector<QString>& texts, int paramId) {
  std::vector<double> numbers;
  for (const QString& text : texts) {
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    if (ok) numbers.push_back(v);
  }
  if (numbers.empty()) return {};
  const double maximum = *std::max_element(numbers.begin(), numbers.end());
  const double minimum = *std::min_element(numbers.begin(), numbers.end());
  double sum = 0;
  for (double v : numbers) sum += v;
  const ValueFormat format = ParamValueFormat(paramId);
  std::array<QString, 4> texts4;
  const double results[4] = {maximum, minimum, maximum - minimum, sum / numbers.size()};
  for (size_t k = 0; k < 4; ++k) {
    texts4[k] = QString::fromStdString(
        FormatValue(static_cast<float>(results[k]), format.decimals, format.digits, '.'));
  }
  return texts4;
}

// Every statistic the report prints is the one its printed rows give, over a sweep of values
// finer than the grid shows: steps of a quarter of the last shown digit put many averages of the
// floats exactly on a rounding tie, and single-ulp nudges make more near-ties, so the rows'
// floats and their printed texts often lead to different statistics.
TEST_F(ReportCommand, ReportStatisticsAreThoseOfThePrintedRows) {
  constexpr int kRows = 4;
  constexpr int kRounds = 24;
  AddRows(kRows);
  Select({0, 1, 2, 3});
  std::mt19937 random(20240611);
  int differFromFloats = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    for (int r = 0; r < kRows; ++r) {
      std::vector<float> values(57);
      for (int j = 0; j < 57; ++j) {
        const ValueFormat format = ParamValueFormat(j);
        const double unit = std::pow(10.0, -format.decimals);
        const double base = 0.7 * std::pow(10.0, format.digits - 1);
        float v = static_cast<float>(base + unit * static_cast<double>(random() % 40) / 4);
        if (random() % 4 == 0) v = std::nextafter(v, random() % 2 == 0 ? 0.0f : 1e30f);
        values[static_cast<size_t>(j)] = v;
      }
      ASSERT_TRUE(F()->paramTable.PutRow(values, r));
    }
    Refresh();
    Answer(5);
    F()->PrintReportClick();
    ASSERT_EQ(output_.calls, round + 1);
    const PrintedTable printed = ReadTable(*TimeReportForm);
    const int firstStatistics = F()->DataGrid->RowCount() - 4;
    for (int j = 0; j < 57; ++j) {
      const auto c = static_cast<size_t>(j);
      ASSERT_EQ(printed.rows[c].size(), static_cast<size_t>(kRows));
      const std::array<QString, 4> expected = StatisticsOfTexts(printed.rows[c], j);
      for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(printed.statistics[k][c], expected[k]) << "statistic " << k << " column " << j;
        // The grid's own rows are over the floats.
        if (F()->DataGrid->Cell(5 + j, firstStatistics + static_cast<int>(k)) != expected[k])
          ++differFromFloats;
      }
    }
  }
  // The sweep did reach the cases it is about.
  EXPECT_GE(differFromFloats, 40);
}

// Rows whose floats differ while they print the same text: the statistics are those of the
// equal texts, so the range is 0 and the average the printed number.
TEST_F(ReportCommand, RowsThatPrintTheSameNumberHaveNoRange) {
  struct Case {
    int column;  // every column is shown, so the parameter column is the ParamId
    std::array<float, 4> values;
    std::array<const char*, 4> statistics;  // maximum, minimum, range, average
  };
  constexpr int kR9 = kParamR1 + 8;
  const Case cases[] = {
      // Re 91.6 .. 92.4 all print 92; their floats span 0.8, printed as 1.
      {kParamRe, {91.6f, 92.0f, 92.3f, 92.4f}, {"92", "92", "0", "92"}},
      {kParamCieX,
       {0.31246f, 0.31254f, 0.3125f, 0.31249f},
       {"0.3125", "0.3125", "0.0000", "0.3125"}},
      // 7886, 7886, 7885, 7885 average 7885.5, printed 7886; the floats average 7885.3.
      {kParamCct, {7885.6f, 7885.6f, 7885.4f, 7884.6f}, {"7886", "7885", "1", "7886"}},
      // 70.04 and 70.06 print 70.0 and 70.1: a range of 0.1 where the floats give 0.0.
      {kR9, {70.04f, 70.06f, 70.06f, 70.06f}, {"70.1", "70.0", "0.1", "70.1"}},
  };
  AddRows(4);
  Select({0, 1, 2, 3});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    for (int r = 0; r < 4; ++r) F()->paramTable.Row(r)[c.column] = c.values[static_cast<size_t>(r)];
    Refresh();
    Answer(5);
    F()->PrintReportClick();
    const PrintedTable printed = ReadTable(*TimeReportForm);
    for (size_t k = 0; k < 4; ++k)
      EXPECT_EQ(printed.statistics[k][static_cast<size_t>(c.column)], c.statistics[k]) << k;
  }
}

// Ten meter files of lamps with their own spectra and illuminance, loaded as the file command
// loads them; rows 2 to 5 ticked. Each statistic printed under the table is the one of the
// printed rows, and the fixture reaches the statistics that the rows' floats make different.
TEST_F(ReportCommand, StatisticsOfRowsTwoToFiveOfTenMeterFiles) {
  TempFolder folder;
  std::vector<std::string> paths;
  for (int f = 0; f < 10; ++f) {
    MeterFile file;
    file.header[0].second = "\"Lamp " + std::to_string(f) + "\"";
    MeterPoint point;
    point.lux = Number(312.37 + 41.3 * f);
    point.spectrum = LampSpectrum(0.8 + 0.17 * f, 470 + 13.7 * f);
    file.points.push_back(point);
    paths.push_back(folder.Write("lamp" + std::to_string(f) + ".TXT", file));
  }
  CMeasureTable& table = *F()->measureTable;
  table.SetDecimalSeparator('.');
  ASSERT_EQ(table.LoadJsonFiles(paths, &F()->paramTable, &F()->spectraTable).loadedFiles, 10);
  F()->measuredCount = F()->rowCount = table.GetRowCount();
  ASSERT_EQ(F()->rowCount, 10);
  F()->dataPresent = 1;
  Refresh();
  Select({1, 2, 3, 4});
  Answer(5);
  F()->PrintReportClick();
  ASSERT_EQ(output_.calls, 1);

  const PrintedTable printed = ReadTable(*TimeReportForm);
  int differFromFloats = 0;
  for (int j = 0; j < 57; ++j) {
    SCOPED_TRACE(j);
    const auto c = static_cast<size_t>(j);
    // The records print the grid's texts of rows 2 to 5.
    ASSERT_EQ(printed.rows[c].size(), 4u);
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(printed.rows[c][static_cast<size_t>(k)], F()->DataGrid->Cell(5 + j, k + 2));
    const std::array<QString, 4> expected = StatisticsOfTexts(printed.rows[c], j);
    const ColumnStatistics floats =
        StatisticsOfColumn(4, [&](int k) { return F()->paramTable.Row(k + 1)[j]; });
    const float fromFloats[4] = {floats.maximum, floats.minimum, floats.range, floats.average};
    const ValueFormat format = ParamValueFormat(j);
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(printed.statistics[k][c], expected[k]) << "statistic " << k;
      if (QString::fromStdString(FormatValue(fromFloats[k], format.decimals, format.digits, '.')) !=
          expected[k])
        ++differFromFloats;
    }
  }
  EXPECT_GT(differFromFloats, 0);
}

TEST_F(ReportCommand, WholeRoadToPdf) {
  AddRows(4);
  Refresh();
  test_support::TempFolder dir("print-report");
  auto type = [](TPrintForm& dialog, int row, const QString& text) {
    dialog.PrintGrid->EditCell(1, row);
    ASSERT_TRUE(dialog.PrintGrid->IsEditing());
    dialog.PrintGrid->viewport()->findChildren<QLineEdit*>().back()->setText(text);
    dialog.PrintGrid->CommitEdit();
  };
  auto answer = [&] {
    Answer(6, [&](TPrintForm& dialog) {
      type(dialog, 6, QStringLiteral("SN-2026-07"));
      type(dialog, 7, QStringLiteral("Reviewer Zo\u00eb"));
    });
  };

  struct Case {
    std::initializer_list<int> rows;
    int r;
    std::vector<QSize> images;
    QSize absent;
  } cases[] = {
      {{2}, 2, {{592, 304}, {288, 280}, {288, 318}, {288, 289}}, {}},
      {{1, 3}, 1, {{592, 304}, {288, 280}, {288, 318}}, {288, 289}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    Select(c.rows);
    pdfPath_ = test_support::QtPath(dir, QStringLiteral("report-%1.pdf").arg(c.r));
    answer();
    F()->PrintReportClick();
    ASSERT_TRUE(QFile::exists(pdfPath_));
    const QString text = report_test::PdfText(pdfPath_);
    EXPECT_TRUE(text.contains("SN-2026-07")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Reviewer Zo\u00eb")));
    EXPECT_TRUE(text.contains(QStringLiteral("Lamp %1 \u706f").arg(c.r))) << text.toStdString();
    // Row r's values, as the grid shows them.
    EXPECT_TRUE(text.contains(F()->DataGrid->Cell(7, c.r + 1)))
        << F()->DataGrid->Cell(7, c.r + 1).toStdString();
    const std::vector<report_test::PdfImage> images = report_test::PdfImages(pdfPath_);
    for (const QSize& size : c.images) {
      EXPECT_TRUE(std::any_of(images.begin(), images.end(),
                              [&](const report_test::PdfImage& i) {
                                return i.page == 1 && i.width == size.width() &&
                                       i.height == size.height();
                              }))
          << size.width() << "x" << size.height();
    }
    if (!c.absent.isEmpty()) {
      EXPECT_FALSE(std::any_of(images.begin(), images.end(), [&](const report_test::PdfImage& i) {
        return i.width == c.absent.width() && i.height == c.absent.height();
      }));
    }
  }
}

}  // namespace
