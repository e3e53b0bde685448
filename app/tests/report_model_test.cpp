// The report forms and the report layer on their models: places, texts, visibility, colours,
// statistics and the table's records.
#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>
#include <QStandardPaths>

#include "app/reports/ReportForm.h"
#include "app/reports/TimeReport.h"
#include "app/tests/report_fixture.h"
#include "dataset/data_helpers.h"
#include "dataset/number_text.h"
#include "platform/report/report.h"
#include "platform/ui/colour.h"
#include "testing/scoped_environment_variable.h"
#include "testing/temp_folder.h"

using report::TextBox;
using report::TextItem;
using namespace report_test;

namespace {

// Right edge of a right-aligned label: where its text ends.
int RightEdge(const TextItem& label) {
  const QRect box = TextBox(label);
  return box.left() + box.width();
}

TReportForm& LaidOutReport() {
  static TReportForm* form = [] {
    auto* made = new TReportForm;
    FillTexts(*made, "Report");
    made->Layout();
    made->SetValues(ValueTexts(), IdentityMap());
    return made;
  }();
  return *form;
}

}  // namespace

TEST(ReportForm, ResultPlaces) {
  TReportForm& form = LaidOutReport();
  struct Case {
    int entry, id, nameLeft, valueRight, top;
  };
  // The right column's values end at 552, where the rules end.
  const Case cases[] = {{0, 0, 208, 360, 148},   {1, 41, 384, 552, 148}, {19, 51, 384, 552, 292},
                        {20, 40, 208, 360, 316}, {21, 4, 384, 552, 316}, {22, 56, 208, 360, 442},
                        {23, 54, 384, 552, 442}, {24, 55, 208, 360, 458}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(form.paramNameLabels[c.id].left, c.nameLeft);
    EXPECT_EQ(TextBox(form.paramNameLabels[c.id]).left(), c.nameLeft);
    EXPECT_EQ(form.paramNameLabels[c.id].top, c.top);
    EXPECT_EQ(form.paramValueLabels[c.id].top, c.top);
    EXPECT_EQ(RightEdge(form.paramValueLabels[c.id]), c.valueRight);
    EXPECT_EQ(form.paramValueLabels[c.id].text, QStringLiteral("%1.5").arg(c.id));
    EXPECT_EQ(form.paramValueLabels[c.id].height, 12);
  }
  // Parameters without a place on the page are not printed.
  for (int id : {6, 49}) {
    EXPECT_FALSE(form.paramNameLabels[id].visible) << id;
    EXPECT_FALSE(form.paramValueLabels[id].visible) << id;
  }
}

TEST(ReportForm, HeaderAndTitlePlaces) {
  TReportForm form;
  FillTexts(form, "Report");
  form.Layout();
  form.SetHeaderValues(HeaderValues());
  // line: name text, name (left, top), value text, value edge, value alignment
  struct Case {
    QString name;
    int nameLeft, top;
    QString value;
    int valueEdge;
    report::Align align;
  };
  const Case lines[8] = {{"Product", 208, 22, "Lamp A", 340, report::Align::Left},
                         {"SampleNo", 208, 36, "SN-4711", 340, report::Align::Left},
                         {"Date", 208, 50, "2026-12-01 10:00", 340, report::Align::Left},
                         {"Manufacturer", 208, 64, "Acme", 340, report::Align::Left},
                         {"Tester", 208, 78, "Alice", 340, report::Align::Left},
                         {"Temperature(   C)", 208, 92, "22", 340, report::Align::Left},
                         {"RH", 384, 92, "45", 530, report::Align::Right},
                         {"Reviewed", 208, 106, "Bob", 340, report::Align::Left}};
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(form.headerNameLabels[k].text, lines[k].name);
    EXPECT_EQ(form.headerNameLabels[k].left, lines[k].nameLeft);
    EXPECT_EQ(form.headerNameLabels[k].top, lines[k].top);
    EXPECT_EQ(form.headerValueLabels[k].text, lines[k].value);
    EXPECT_EQ(form.headerValueLabels[k].align, lines[k].align);
    const QRect box = TextBox(form.headerValueLabels[k]);
    EXPECT_EQ(lines[k].align == report::Align::Right ? box.left() + box.width() : box.left(),
              lines[k].valueEdge);
  }
  // Title lines and chart titles from the options.
  EXPECT_EQ(form.chartTitleLabels[0].text, "Title1");
  EXPECT_EQ(form.chartTitleLabels[2].text, "Title3");
  form.SetOptions(1, 1, 1, 3);
  EXPECT_EQ(form.chartTitleLabels[3].text, "Title5");   // spectrum: title[3 + 1]
  EXPECT_EQ(form.chartTitleLabels[4].text, "Title6");   // CIE: title[4 + 1]
  EXPECT_EQ(form.chartTitleLabels[6].text, "Title8");   // CCT: title[6 + 1]
  EXPECT_EQ(form.chartTitleLabels[5].text, "Title12");  // rendering: title[8 + 3]
  EXPECT_EQ(form.chartTitleLabels[5].top, 484);
  EXPECT_EQ(form.chartTitleLabels[6].left, 392);
  EXPECT_EQ(form.chartTitleLabels[6].align, report::Align::Center);
}

TEST(ReportForm, RenderingOptionChoosesTheTestColourGrid) {
  for (int option = 0; option < 4; ++option) {
    SCOPED_TRACE(option);
    TReportForm form;
    FillTexts(form, "Report");
    form.Layout();
    form.SetOptions(0, 0, 0, option);
    form.SetValues(ValueTexts(), IdentityMap());
    const bool cqs = option >= 2;
    for (int i = 0; i < 15; ++i) {
      EXPECT_EQ(form.paramNameLabels[10 + i].visible, !cqs);
      EXPECT_EQ(form.paramValueLabels[10 + i].visible, !cqs);
      EXPECT_EQ(form.paramNameLabels[25 + i].visible, cqs);
      EXPECT_EQ(form.paramValueLabels[25 + i].visible, cqs);
      EXPECT_EQ(form.squares[i].colour, ui::ToQColor(GetSampleColor(cqs ? 1 : 0, i)));
    }
    // Both grids share their places: sample 7 is column 1, line 2.
    EXPECT_EQ(form.paramNameLabels[17].left, 350);
    EXPECT_EQ(form.paramNameLabels[32].left, 350);
    EXPECT_EQ(form.paramNameLabels[32].top, 368);
    EXPECT_EQ(RightEdge(form.paramValueLabels[32]), 410);
    EXPECT_EQ(form.squares[7].box, QRect(332, 368, 12, 12));
    EXPECT_EQ(form.squares[14].box, QRect(452, 400, 12, 12));
    // The page lists the labels of one grid only.
    int rNames = 0, qNames = 0;
    for (const report::Item& item : form.QuickRep1().detail.items) {
      if (const auto* text = std::get_if<TextItem>(&item)) {
        if (text->text == "R9") ++rNames;
        if (text->text == "Q9") ++qNames;
      }
    }
    EXPECT_EQ(rNames, cqs ? 0 : 1);
    EXPECT_EQ(qNames, cqs ? 1 : 0);
  }
}

TEST(ReportForm, GlyphsFollowTheNames) {
  struct Case {
    QString temperature, peak, dominant;
    bool degree, lambdaPeak, lambdaDominant;
  };
  const Case cases[] = {{"Temperature(   C)", "  p(nm)", "  d(nm)", true, true, true},
                        {"溫度(   C)", "峰值波長", "  d(nm)", false, false, true},
                        {"Temp", "  p(nm)", "Dominant", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.temperature.toStdString());
    TReportForm form;
    FillTexts(form, "Report");
    form.headerNames[4] = c.temperature;
    form.parameterNames[9] = c.peak;
    form.parameterNames[42] = c.dominant;
    form.Layout();
    EXPECT_EQ(form.glyphLabels[2].visible, c.degree);
    if (c.degree) {
      EXPECT_EQ(form.glyphLabels[2].text, QString(QChar(0x00B0)));
      EXPECT_EQ(form.glyphLabels[2].left, 272);
      EXPECT_EQ(form.glyphLabels[2].top, 92);
    }
    EXPECT_EQ(form.glyphLabels[0].visible, c.lambdaPeak);
    if (c.lambdaPeak) {
      EXPECT_EQ(form.glyphLabels[0].text, QString(QChar(0x03BB)));
      EXPECT_EQ(form.glyphLabels[0].left, form.paramNameLabels[9].left);
      EXPECT_EQ(form.glyphLabels[0].top, form.paramNameLabels[9].top);
    }
    EXPECT_EQ(form.glyphLabels[1].visible, c.lambdaDominant);
    if (c.lambdaDominant) {
      EXPECT_EQ(form.glyphLabels[1].left, 384);
      EXPECT_EQ(form.glyphLabels[1].top, 164);
    }
  }
}

TEST(ReportForm, SetValuesSkipsColumnsWithoutAPlace) {
  TReportForm form;
  FillTexts(form, "Report");
  form.Layout();
  // An empty text (a missing value as the grid shows it) prints an empty label.
  form.SetValues({"1.5", "", "7", "8", "9"}, {0, 2, -1, 57, 1000});
  EXPECT_EQ(form.paramValueLabels[0].text, "1.5");
  EXPECT_EQ(form.paramValueLabels[2].text, "");
  for (int id = 3; id < kParamCount; ++id) EXPECT_TRUE(form.paramValueLabels[id].text.isEmpty());
  // A map shorter than the texts stops at the map.
  form.SetValues({"a", "b"}, {5});
  EXPECT_EQ(form.paramValueLabels[5].text, "a");
}

TEST(ReportForm, ScaledPageScalesPositionsButNotTheLabelHeight) {
  TReportForm form;
  FillTexts(form, "Report");
  form.sx = 2;
  form.sy = 0.5;
  form.Layout();
  EXPECT_EQ(form.paramNameLabels[0].left, 416);
  EXPECT_EQ(form.paramNameLabels[0].top, 74);
  EXPECT_EQ(form.paramNameLabels[0].height, 12);
  EXPECT_EQ(form.chartTitleLabels[3].width, 658);
  EXPECT_EQ(form.squares[1].box, QRect(424, 176, 12, 12));
}

TEST(ReportLayer, AutomaticWidthGrowsAwayFromTheAnchorAndStaysOnThePage) {
  TextItem left;
  left.left = 100;
  left.text = "Wavelength";
  TextItem right = left;
  right.align = report::Align::Right;
  const QRect l = TextBox(left), r = TextBox(right);
  EXPECT_EQ(l.left(), 100);
  EXPECT_GT(l.width(), 20);
  EXPECT_EQ(r.left() + r.width(), 100);
  EXPECT_EQ(r.width(), l.width());
  // Any length: the box never grows past a page width.
  left.text = QString(20000, QChar(0x5149));
  EXPECT_LE(TextBox(left).width(), report::kPageWidth);
  // Twice the size, twice the width.
  left.text = "MMMMMMMMMM";
  left.points = 9;
  const int nine = TextBox(left).width();
  left.points = 18;
  EXPECT_NEAR(TextBox(left).width(), 2 * nine, 3);
}

TEST(ReportLayer, PaginationTitleOnceRecordsOverflowAndNewPage) {
  report::Report table;
  table.title.height = 100;
  table.detail.height = 28;
  int record = 0;
  const int records = 40;
  table.needData = [&](report::Report& r) {
    if (record == records) return false;
    if (record == 35) r.NewPage();
    ++record;
    return true;
  };
  const std::vector<report::Page> pages = report::Paginate({&table});
  // Page 1: title at 30, 26 records from 130; page 2: records 27..35 from 30; page 3: 36..40.
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].size(), 27u);
  EXPECT_EQ(pages[0][0].top, 30);
  EXPECT_EQ(pages[0][1].top, 130);
  EXPECT_EQ(pages[0].back().top, 130 + 25 * 28);
  EXPECT_EQ(pages[1].size(), 9u);
  EXPECT_EQ(pages[1][0].top, 30);
  EXPECT_EQ(pages[2].size(), 5u);
}

// The continuation header heads the pages that records run onto because a page was full, not
// a page a record asked for, and takes its own height from the page.
TEST(ReportLayer, ContinuationHeaderHeadsOverflowPagesOnly) {
  report::Report table;
  table.title.height = 100;
  table.detail.height = 28;
  int record = 0;
  table.needData = [&](report::Report& r) {
    if (record == 70) return false;
    if (record == 35) r.NewPage();
    ++record;
    return true;
  };
  int asked = 0;
  table.continuationHeader = [&] {
    ++asked;
    report::Band header;
    header.height = 40;
    header.items.push_back(report::TextItem{.text = QStringLiteral("titles")});
    return header;
  };
  const std::vector<report::Page> pages = report::Paginate({&table});
  // Page 1: title, 26 records; page 2: header, records 27..35 (the page was full); page 3:
  // records 36..64 from the top (record 36 asked for it); page 4: header, records 65..70.
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(pages[0].size(), 27u);
  ASSERT_EQ(pages[1].size(), 10u);
  EXPECT_EQ(pages[1][0].top, 30);
  EXPECT_EQ(pages[1][0].band.height, 40);
  EXPECT_EQ(pages[1][1].top, 70);
  EXPECT_EQ(pages[2].size(), 29u);
  EXPECT_EQ(pages[2][0].band.height, 28);
  ASSERT_EQ(pages[3].size(), 7u);
  EXPECT_EQ(pages[3][0].band.height, 40);
}

TEST(TimeReport, LayoutAndHeader) {
  TTimeReportForm form;
  FillTexts(form);
  form.Layout();
  form.SetOptions(1, 1, 0, 2);
  form.SetHeaderValues(HeaderValues());
  EXPECT_EQ(form.titleLabel.text, "Title1");
  EXPECT_EQ(form.titleLabel.left, 200);
  // The spectrum keeps its own title for every report kind (Title5 is the CIE diagram's).
  EXPECT_EQ(form.chartTitleLabels[0].text, "Title4");
  EXPECT_EQ(form.chartTitleLabels[0].points, 10);
  EXPECT_EQ(form.chartTitleLabels[1].text, "Title6");
  EXPECT_EQ(form.chartTitleLabels[2].text, "Title7");
  EXPECT_EQ(form.chartTitleLabels[2].left, 296);
  // Second line: the sample number.
  EXPECT_EQ(form.headerNameLabels[1].text, "SampleNo");
  EXPECT_EQ(form.headerValueLabels[1].text, "SN-4711");
  EXPECT_EQ(form.headerValueLabels[1].top, 44);
  EXPECT_EQ(form.headerValueLabels[1].left, 340);
  EXPECT_EQ(form.headerValueLabels[7].text, "Bob");
  EXPECT_EQ(form.headerNameLabels[6].text, "RH");
  EXPECT_EQ(form.headerValueLabels[6].text, "45");
  // Header boxes are as high as their lines are apart.
  EXPECT_EQ(form.headerValueLabels[6].height, 14);
  EXPECT_EQ(form.headerValueLabels[7].top - form.headerValueLabels[6].top, 14);
  EXPECT_FALSE(form.headerValueLabels[6].transparent);
}

TEST(TimeReport, LayoutPageWidths) {
  struct Case {
    std::vector<int> widths;  // per column of page 0
    int fontSize;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {{60, 60, 60, 60, 60, 60, 60, 60, 60, 60}, 8, {54, 54, 54, 54, 54, 54, 54, 54, 54, 54}},
      {{30, 90, 50, 70, 60, 60, 80, 40, 55, 65}, 8, {27, 81, 45, 63, 54, 54, 72, 36, 49, 58}},
      {{10, 20, 30, 40, 50, 60, 70, 80, 90, 90}, 10, {10, 20, 30, 40, 50, 60, 70, 80, 90, 90}},
      {{10, 20, 30, 40, 50, 60, 70, 80, 90, 50}, 10, {10, 21, 32, 43, 54, 64, 75, 86, 97, 54}},
      // Nothing measured: equal widths instead of a division by zero.
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 10, {54, 54, 54, 54, 54, 54, 54, 54, 54, 54}}};
  for (const Case& c : cases) {
    TTimeReportForm form;
    ReportGrid grid = MakeGrid(3);
    for (int i = 0; i < 10; ++i) {
      grid.rows[0][5 + i] = QStringLiteral("T%1").arg(i);
      grid.rows[1][5 + i] = QStringLiteral("V%1").arg(i);
    }
    form.ComputeStatistics(grid, {true, true, true}, Decimals(), Digits());
    // Titles measure as given, values narrower: the wider of the two counts.
    form.gridTextWidth = [&c](const QString& text) {
      const int i = text.mid(1).toInt();
      return text.startsWith('T') ? c.widths[i] : c.widths[i] / 2;
    };
    form.LayoutPage(0);
    int left = 35;
    for (int i = 0; i < 10; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(form.columnLabels[i].width, c.expected[i]);
      EXPECT_EQ(form.columnLabels[i].left, left);
      EXPECT_EQ(form.columnLabels[i].points, c.fontSize);
      EXPECT_EQ(form.columnLabels[i].top, 12);
      EXPECT_EQ(form.columnLabels[i].align, report::Align::Center);
      left += c.expected[i];
    }
  }
}

namespace {

struct Record {
  int page;
  QString number;
  QColor marker;
  QString first;  // the page's first column
};

std::vector<Record> Records(TTimeReportForm& form) {
  std::vector<Record> records;
  form.QRCompRepAddReports();
  form.QuickRep2.beforePrint();
  static const int firstColumn[5] = {0, 10, 25, 40, 49};
  while (form.QuickRep2NeedData(form.QuickRep2)) {
    form.QuickRep2.TakeNewPageRequest();
    const int page = form.currentPage();
    records.push_back({page, form.rowNumberLabel.text, form.rowMarker.fill,
                       form.columnLabels[firstColumn[page]].text});
    if (records.size() > 10000) break;
  }
  return records;
}

}  // namespace

TEST(TimeReport, RecordsOfRowsTwoAndFiveOfSeven) {
  TTimeReportForm form;
  FillTexts(form);
  const std::vector<std::uint32_t> colours = RowColours(7);
  form.SetRowColours(colours);
  std::vector<bool> selection(7, false);
  selection[1] = selection[4] = true;
  form.ComputeStatistics(MakeGrid(7), selection, Decimals(), Digits());
  for (int page = 0; page < 5; ++page) form.LayoutPage(page);
  const std::vector<Record> records = Records(form);
  ASSERT_EQ(records.size(), 35u);
  static const int firstColumn[5] = {0, 10, 25, 40, 49};
  for (int page = 0; page < 5; ++page) {
    SCOPED_TRACE(page);
    const Record* r = &records[page * 7];
    const int c = firstColumn[page];
    const double v1 = c + 1 + 0.1, v4 = c + 1 + 0.4;
    const std::vector<QString> numbers = {"", "2", "5", "Maximum", "Minimum", "Range", "Average"};
    const std::vector<QString> firsts = {
        QStringLiteral("P%1").arg(c),          QStringLiteral("%1.1").arg(c + 1),
        QStringLiteral("%1.4").arg(c + 1),     QString::number(v4, 'f', 2),
        QString::number(v1, 'f', 2),           QString::number(v4 - v1, 'f', 2),
        QString::number((v1 + v4) / 2, 'f', 2)};
    for (int k = 0; k < 7; ++k) {
      EXPECT_EQ(r[k].page, page);
      EXPECT_EQ(r[k].number, numbers[k]);
      EXPECT_EQ(r[k].first, firsts[k]);
    }
    EXPECT_EQ(r[0].marker, QColor(Qt::white));
    EXPECT_EQ(r[1].marker, ui::ToQColor(colours[1]));
    EXPECT_EQ(r[2].marker, ui::ToQColor(colours[4]));
    EXPECT_EQ(r[3].marker, QColor(Qt::white));
  }
  // The last record, the average, has its title where the number stands, ending before the
  // first column.
  EXPECT_EQ(form.rowNumberLabel.text, "Average");
  EXPECT_EQ(report::TextBox(form.rowNumberLabel).right() + 1, 33);
  // Every page of the table starts its own sheet; the table's title band prints once.
  const std::vector<report::Page> pages = report::Paginate({&form.QuickRep2});
  ASSERT_EQ(pages.size(), 5u);
  EXPECT_EQ(pages[0].size(), 8u);
  EXPECT_EQ(pages[1].size(), 7u);
}

// A selected row's number stands on its marker: the number's box lies inside the marker's
// ellipse for numbers of one to four digits, the marker inside its record and left of the first
// column; the number is dark on a light row colour and white on a dark one.
TEST(TimeReport, RowNumberFitsOnItsMarkerInAColourThatStandsOut) {
  struct Colour {
    std::uint32_t bgr;
    bool light;
  };
  const Colour colours[] = {{0xFFFFFF, true},  {0xC0FFFF, true},  {0xD0C0FF, true},
                            {0x00FF00, true},  {0xC8C8C8, true},  {0x000000, false},
                            {0xFF0000, false}, {0x800000, false}, {0x0000C0, false},
                            {0x606060, false}};
  for (int number : {7, 42, 104, 999, 1000}) {
    TTimeReportForm form;
    FillTexts(form);
    std::vector<bool> selection(static_cast<size_t>(number), false);
    selection.back() = true;
    form.ComputeStatistics(MakeGrid(number), selection, Decimals(), Digits());
    form.LayoutPage(0);
    for (const Colour& colour : colours) {
      SCOPED_TRACE(::testing::Message() << number << " on " << std::hex << colour.bgr);
      form.SetRowColours(std::vector<std::uint32_t>(static_cast<size_t>(number), colour.bgr));
      form.QRCompRepAddReports();
      form.QuickRep2.beforePrint();
      ASSERT_TRUE(form.QuickRep2NeedData(form.QuickRep2));  // the column titles
      ASSERT_TRUE(form.QuickRep2NeedData(form.QuickRep2));  // the selected row
      ASSERT_EQ(form.rowNumberLabel.text, QString::number(number));
      EXPECT_EQ(form.rowMarker.fill, ui::ToQColor(colour.bgr));

      const QRectF marker(form.rowMarker.box);
      EXPECT_GE(marker.top(), 0);
      EXPECT_LE(marker.bottom(), form.QuickRep2.detail.height);
      EXPECT_GE(marker.left(), 0);
      EXPECT_LT(marker.right(), form.columnLabels[0].left);
      const QRectF text(report::TextBox(form.rowNumberLabel));
      EXPECT_GE(text.height(),
                report::TextLineHeight(form.rowNumberLabel.families, form.rowNumberLabel.points));
      for (const QPointF corner :
           {text.topLeft(), text.topRight(), text.bottomLeft(), text.bottomRight()}) {
        const double dx = (corner.x() - marker.center().x()) / (marker.width() / 2);
        const double dy = (corner.y() - marker.center().y()) / (marker.height() / 2);
        EXPECT_LE(dx * dx + dy * dy, 1.0) << corner.x() << ", " << corner.y();
      }
      const QColor ink = form.rowNumberLabel.colour;
      if (colour.light) {
        EXPECT_LT(ink.lightness(), 64) << ink.name().toStdString();
      } else {
        EXPECT_EQ(ink, QColor(Qt::white));
      }
      // Nothing paints a box over the marker.
      EXPECT_TRUE(form.rowNumberLabel.transparent);
    }
  }
}

TEST(TimeReport, StatisticsReadTheGridsSeparatorAndSkipMissingValues) {
  // The process locale must not matter: the grid says how it wrote its numbers.
  QLocale::setDefault(QLocale(QLocale::German));
  TTimeReportForm form;
  ReportGrid grid = MakeGrid(4, ',');
  for (int r = 1; r <= 4; ++r) grid.rows[r][5 + 3] = "";  // column 3: all missing
  grid.rows[2][5 + 0] = "-999";                           // missing in one row
  grid.rows[3][5 + 1] = "n/a";
  form.ComputeStatistics(grid, {true, true, true, false}, Decimals(), Digits());
  QLocale::setDefault(QLocale::c());
  ASSERT_EQ(form.statistics.size(), 57u);
  // Column 0: rows 0 and 2 (1,0 and 1,2); row 1 holds -999. The printed numbers are what count:
  // the range is that of 1.2 and 1.0, not of the floats nearest to them (1.2f - 1.0f is
  // 0.20000005).
  EXPECT_EQ(form.statistics[0].maximum, 1.2f);
  EXPECT_EQ(form.statistics[0].minimum, 1.0f);
  EXPECT_EQ(form.statistics[0].average, 1.1f);
  EXPECT_EQ(form.statistics[0].range, 0.2f);
  // Column 1: row 2 is not a number.
  EXPECT_EQ(form.statistics[1].maximum, 2.1f);
  EXPECT_EQ(form.statistics[1].minimum, 2.0f);
  // Row 3 is not selected.
  EXPECT_EQ(form.statistics[2].maximum, 3.2f);
  for (double v : {form.statistics[3].maximum, form.statistics[3].minimum,
                   form.statistics[3].average, form.statistics[3].range})
    EXPECT_EQ(v, kMissingValue);

  // The statistics records of an all-missing column are empty; others use the grid's separator.
  FillTexts(form);
  form.LayoutPage(0);
  form.QRCompRepAddReports();
  form.QuickRep2.beforePrint();
  std::vector<QString> column3, column0;
  while (form.QuickRep2NeedData(form.QuickRep2) && form.currentPage() == 0) {
    column3.push_back(form.columnLabels[3].text);
    column0.push_back(form.columnLabels[0].text);
  }
  ASSERT_EQ(column3.size(), 1u + 3u + 4u);
  for (size_t k = 4; k < 8; ++k) EXPECT_EQ(column3[k], "") << k;
  EXPECT_EQ(column0[4], "1,20");
  EXPECT_EQ(column0[7], "1,10");
}

TEST(TimeReport, FormatStatistic) {
  struct Case {
    float value;
    int decimals, digits;
    char separator;
    const char* text;
  };
  // Rounded once, on the float, as the grid writes its statistics rows: 92.47 is 92 (rounding
  // first to three digits made it 92.5 and then 93), 96.05f lies above 96.05 and is 96.1, and
  // the exponent form is the grid's.
  const Case cases[] = {{kMissingValue, 2, 4, '.', ""},     {92.47f, 0, 3, '.', "92"},
                        {96.05f, 1, 3, '.', "96.1"},        {2.26f, 1, 3, ',', "2,3"},
                        {1234.5678f, 2, 3, '.', "1234.57"}, {0, 3, 1, '.', "0.000"},
                        {-12.3456f, 2, 4, '.', "-12.35"},   {1234567, 0, 4, '.', "1.235E6"},
                        {99.96f, 1, 3, '.', "100.0"},       {-0.004f, 2, 3, '.', "0.00"}};
  for (const Case& c : cases) {
    EXPECT_EQ(FormatStatistic(c.value, c.decimals, c.digits, c.separator), c.text) << c.value;
    EXPECT_EQ(FormatStatistic(c.value, c.decimals, c.digits, c.separator).toStdString(),
              FormatValue(c.value, c.decimals, c.digits, c.separator));
  }
}

TEST(TimeReport, EmptyOrShortGridPrintsNoRecords) {
  TTimeReportForm form;
  FillTexts(form);
  form.ComputeStatistics(ReportGrid{}, {}, Decimals(), Digits());
  for (int page = 0; page < 5; ++page) form.LayoutPage(page);
  form.QRCompRepAddReports();
  EXPECT_EQ(Records(form).size(), 0u);
  // No row selected: title and statistics records only, all empty.
  form.ComputeStatistics(MakeGrid(3), {false, false, false}, Decimals(), Digits());
  const std::vector<Record> records = Records(form);
  ASSERT_EQ(records.size(), 25u);
  EXPECT_EQ(records[1].number, "Maximum");
  EXPECT_EQ(records[1].first, "");
}

// Without a printer the dialog proposes report.pdf in the documents folder, and in the home
// folder while the documents folder does not exist: a file in a missing folder is refused.
TEST(ReportLayer, ProposedPdfLiesInAFolderThatExists) {
  const test_support::TempFolder home("report-home");
  const test_support::ScopedEnvironmentVariable homeVariable("HOME", home.path().c_str());
  const test_support::ScopedEnvironmentVariable documentsVariable("XDG_DOCUMENTS_DIR", nullptr);
  const QString homePath = QString::fromStdString(home.path());
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  EXPECT_EQ(report::DefaultPdfPath(), QDir(homePath).filePath("report.pdf"));
  ASSERT_TRUE(QDir().mkpath(documents));
  EXPECT_EQ(report::DefaultPdfPath(), QDir(documents).filePath("report.pdf"));
}
