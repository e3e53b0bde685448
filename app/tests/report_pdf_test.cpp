// The reports as real PDF files, read back with poppler-utils: pages, text, embedded pictures
// and pixel probes at vector items; the preview and the printer's page range.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "app/reports/ReportForm.h"
#include "app/reports/TimeReport.h"
#include "app/tests/report_fixture.h"
#include "dataset/data_helpers.h"
#include "platform/report/report.h"
#include "platform/ui/colour.h"
#include "platform/ui/dialog_runner.h"
#include "testing/qt_temp_folder.h"

using namespace report_test;

namespace {

// Band origins on the page: the title band at (30, 30); the one-page detail band at (30, 128).
constexpr int kBandLeft = 30;
constexpr int kDetailTop = 128;
// A point of a table record's marker clear of the number on it: above the number, on the
// marker's middle line.
constexpr QPoint kMarkerProbe(18, 7);

// Assigns each picture to its image box on the one-page form. The logo is set only when withLogo
// is true, so WithoutLogoNoLogoPicture can expect no 400 by 100 image at all.
void LoadPictures(TReportForm& form, const Pictures& p, bool withLogo) {
  form.Product_QRImage.image = p.photo;
  form.Spectrum_QRImage.image = p.spectrum;
  form.CIE_QRImage.image = p.cie;
  form.CCT_QRImage.image = p.cct;
  form.CRI_QRImage.image = p.rendering;
  if (withLogo) form.CustLogoQRImage.image = p.logo;
}

// The time-report form gets no rendering chart here, so RowsTwoAndFiveOfSeven expects no 288 by
// 289 image anywhere. The logo is always set.
void LoadPictures(TTimeReportForm& form, const Pictures& p) {
  form.Product_QRImage.image = p.photo;
  form.Spectrum_QRImage.image = p.spectrum;
  form.CIE_QRImage.image = p.cie;
  form.CCT_QRImage.image = p.cct;
  form.CustLogoQRImage.image = p.logo;
}

// Paginates QuickRep1 alone. The tests expect the result to hold exactly one page.
std::vector<report::Page> OnePage(TReportForm& form) {
  return report::Paginate({&form.QuickRep1()});
}

// The steps run in order: texts, Layout, options, header values, values, pictures, then the PDF.
// rendering is the fourth option and is part of the file name, so runs with different options in
// one folder do not overwrite each other. A failed write records a non-fatal failure, and the path
// is still returned.
QString WriteOnePage(const test_support::TempFolder& dir, const QString& title, int rendering,
                     bool withLogo = true) {
  TReportForm form;
  FillTexts(form, title);
  form.Layout();
  form.SetOptions(0, 0, 0, rendering);
  form.SetHeaderValues(HeaderValues());
  form.SetValues(ValueTexts(), IdentityMap());
  LoadPictures(form, MakePictures(), withLogo);
  const QString path = test_support::QtPath(dir, QStringLiteral("one-%1.pdf").arg(rendering));
  QString error;
  EXPECT_TRUE(report::WritePdf(OnePage(form), path, &error)) << error.toStdString();
  return path;
}

// The multi-measurement report of the given selection of `rows` data rows.
struct TimeJob {
  // The form the pages were made from. It is rebuilt in place by HostileGridTexts.
  TTimeReportForm form;
  // The pages as paginated from QRCompRep when the job was made.
  std::vector<report::Page> pages;
  // The row colours given to the form, one for each data row, so that pixel probes can compare a
  // marker with colours[row].
  std::vector<std::uint32_t> colours;
};

// Every index in selected must lie in [0, rows), because it indexes selection directly. For
// example, rows 7 and selected {1, 4} give the flags false, true, false, false, true, false,
// false. The first option is 1, and the statistics are computed before the five table pages are
// laid out and added to QRCompRep.
std::unique_ptr<TimeJob> MakeTimeJob(int rows, const std::vector<int>& selected) {
  auto job = std::make_unique<TimeJob>();
  TTimeReportForm& form = job->form;
  FillTexts(form);
  form.Layout();
  job->colours = RowColours(rows);
  form.SetRowColours(job->colours);
  form.SetHeaderValues(HeaderValues());
  form.SetOptions(1, 0, 0, 0);
  std::vector<bool> selection(rows, false);
  for (int r : selected) selection[r] = true;
  form.ComputeStatistics(MakeGrid(rows), selection, Decimals(), Digits());
  // There are five column groups, one table page layout each. The tests start them at columns 0,
  // 10, 25, 40 and 49, and the last ends before 57.
  for (int page = 0; page < 5; ++page) form.LayoutPage(page);
  LoadPictures(form, MakePictures());
  form.QRCompRepAddReports();
  job->pages = report::Paginate(form.QRCompRep);
  return job;
}

// Writes already paginated pages. A failed write records a non-fatal failure and still returns the
// path.
QString Write(const test_support::TempFolder& dir, const std::vector<report::Page>& pages,
              const QString& name) {
  const QString path = test_support::QtPath(dir, name);
  QString error;
  EXPECT_TRUE(report::WritePdf(pages, path, &error)) << error.toStdString();
  return path;
}

// page 0 counts matches on any page; any other value is a page number from the PDF reader, counted
// from 1. Only exact pixel sizes match, so a picture that was scaled on the way is not counted.
int CountImages(const std::vector<PdfImage>& images, int page, int width, int height) {
  return static_cast<int>(std::count_if(images.begin(), images.end(), [&](const PdfImage& i) {
    return (page == 0 || i.page == page) && i.width == width && i.height == height;
  }));
}

// The word must be bounded by whitespace or by the ends of the text, and it is escaped. So "R1"
// does not match inside "R15", and "6.5" matches neither "46.5" nor "605".
bool HasWord(const QString& text, const QString& word) {
  return text.contains(
      QRegularExpression("(^|\\s)" + QRegularExpression::escape(word) + "(\\s|$)"));
}

}  // namespace

TEST(OnePagePdf, PagesTextAndPictures) {
  test_support::TempFolder dir("report-pdf");
  const QString path = WriteOnePage(dir, "Spectral Report", 0);
  EXPECT_EQ(PdfPageCount(path), 1);
  const QString text = PdfText(path);
  for (const char* word :
       {"Spectral", "Report", "Title1", "Title3", "Title4", "Title5", "Title7", "Title9", "Tested",
        "Photoria", "Lamp", "SN-4711", "2026-12-01", "Acme", "Alice", "Bob", "45", "22"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word;
  // Every result name and value.
  for (int id :
       {0, 41, 1, 7, 43, 8, 44, 2, 45, 5, 48, 3, 46, 47, 52, 53, 50, 51, 40, 4, 56, 54, 55}) {
    // Each listed id must print its name as "Name<id>" and its value as "<id>.5", as whole words.
    EXPECT_TRUE(HasWord(text, QStringLiteral("Name%1").arg(id))) << id;
    EXPECT_TRUE(HasWord(text, QStringLiteral("%1.5").arg(id))) << id;
  }
  // With rendering option 0, the chart labels R1 to R15 are printed.
  for (int i = 1; i <= 15; ++i) EXPECT_TRUE(HasWord(text, QStringLiteral("R%1").arg(i))) << i;
  // No label Q followed by a digit may appear with option 0.
  EXPECT_FALSE(text.contains(QRegularExpression("\\bQ\\d")));
  // Ids 6 and 49 are not in the list above, so their values must not be printed.
  EXPECT_FALSE(HasWord(text, "6.5"));
  EXPECT_FALSE(HasWord(text, "49.5"));
  // Automatic boxes hold their whole text.
  EXPECT_TRUE(text.contains("2026-12-01 10:00"));
  // left(12) keeps only "Temperature(", so the check does not depend on the characters inside the
  // brackets.
  EXPECT_TRUE(text.contains(QString::fromUtf8("Temperature(   C)").left(12)));
  // Two non-ASCII characters must come back from the PDF as text, not as boxes or substitutes.
  EXPECT_TRUE(text.contains(QChar(0x00B0)));
  EXPECT_TRUE(text.contains(QChar(0x03BB)));

  // The expected sizes are the pixel sizes of the test pictures. Each must be embedded exactly
  // once on page 1.
  const std::vector<PdfImage> images = PdfImages(path);
  EXPECT_EQ(CountImages(images, 1, 320, 240), 1);  // photo
  EXPECT_EQ(CountImages(images, 1, 592, 304), 1);  // spectrum
  EXPECT_EQ(CountImages(images, 1, 288, 280), 1);  // CIE
  EXPECT_EQ(CountImages(images, 1, 288, 318), 1);  // CCT
  EXPECT_EQ(CountImages(images, 1, 288, 289), 1);  // rendering chart
  EXPECT_EQ(CountImages(images, 1, 400, 100), 1);  // customer logo
}

TEST(OnePagePdf, WithoutLogoNoLogoPicture) {
  test_support::TempFolder dir("report-pdf");
  const QString path = WriteOnePage(dir, "Report", 0, false);
  // With no logo, no 400 by 100 image appears on any page, while the photo is still there.
  EXPECT_EQ(CountImages(PdfImages(path), 0, 400, 100), 0);
  EXPECT_EQ(CountImages(PdfImages(path), 0, 320, 240), 1);
}

TEST(OnePagePdf, CqsGridAndSquareColours) {
  test_support::TempFolder dir("report-pdf");
  // cqs is option >= 2. So option 1 must print R labels and R colours, and option 3 must print Q
  // labels and Q colours.
  for (int option : {1, 3}) {
    SCOPED_TRACE(option);
    const QString path = WriteOnePage(dir, "Report", option);
    const QString text = PdfText(path);
    const bool cqs = option >= 2;
    for (int i = 1; i <= 15; ++i) {
      EXPECT_EQ(HasWord(text, QStringLiteral("Q%1").arg(i)), cqs) << i;
      EXPECT_EQ(HasWord(text, QStringLiteral("R%1").arg(i)), !cqs) << i;
    }
    const QImage page = PdfPagePixels(path, 1);
    // The page must be rendered at kPageWidth pixels so that page units can be used as pixel
    // coordinates below.
    ASSERT_EQ(page.width(), report::kPageWidth);
    for (int i = 0; i < 15; ++i) {
      // The 15 squares stand in three columns of five: column i / 5 at 212 + 120 * column, row i %
      // 5 at 336 + 16 * row, probed 6 units inside. For example, i = 7 gives x = 30 + 332 + 6 =
      // 368 and y = 128 + 336 + 32 + 6 = 502.
      const int x = kBandLeft + (212 + 120 * (i / 5)) + 6;
      const int y = kDetailTop + 336 + 16 * (i % 5) + 6;
      EXPECT_TRUE(ColourNear(page, x, y, ui::ToQColor(GetSampleColor(cqs ? 1 : 0, i))))
          << i << " at " << x << "," << y << ": " << page.pixelColor(x, y).name().toStdString();
    }
  }
}

TEST(OnePagePdf, TraditionalChineseTitle) {
  test_support::TempFolder dir("report-pdf");
  const QString title = QString::fromUtf8("光譜量測報告");
  const QString path = WriteOnePage(dir, title, 0);
  // A title in non-Latin script must come back as the same text from the PDF.
  EXPECT_TRUE(PdfText(path).contains(title));
}

TEST(OnePagePdf, HostileTextsAndPicturesStayInTheirBoxes) {
  test_support::TempFolder dir("report-pdf");
  TReportForm form;
  FillTexts(form, "<b>bold</b> & <i>x</i>");
  // A header name far longer than the page, with a line break in it.
  form.headerNames[0] = QString(3000, QChar('W')) + "\nsecond line";
  form.parameterNames[0] = QString::fromUtf8("名稱\r\n<script>alert(1)</script>");
  form.Layout();
  QStringList header = HeaderValues();
  // A header value of 10000 copies of one character.
  header[0] = QString(10000, QChar(0x6E2C));
  form.SetHeaderValues(header);
  form.SetValues(ValueTexts(), IdentityMap());
  // A picture 200 times wider than it is high. It is expected back as kMaxImageSide wide and 20
  // high.
  form.Product_QRImage.image = QImage(6000, 30, QImage::Format_RGB32);
  form.Product_QRImage.image.fill(Qt::red);
  // A one-pixel picture is expected back unscaled, at 1 by 1.
  form.CIE_QRImage.image = QImage(1, 1, QImage::Format_RGB32);
  form.CIE_QRImage.image.fill(Qt::blue);
  const QString path = Write(dir, OnePage(form), "hostile.pdf");
  EXPECT_EQ(PdfPageCount(path), 1);
  // Markup in a title is printed literally, not interpreted.
  EXPECT_TRUE(PdfText(path).contains("<b>bold</b>"));
  const std::vector<PdfImage> images = PdfImages(path);
  EXPECT_EQ(CountImages(images, 1, report::kMaxImageSide, 20), 1);
  EXPECT_EQ(CountImages(images, 1, 1, 1), 1);
  // Paginates the form again to inspect the page model. Every text item's box must fit within the
  // page width.
  const std::vector<report::Page> pages = OnePage(form);
  for (const report::PlacedBand& band : pages.front()) {
    for (const report::Item& item : band.band.items) {
      if (const auto* t = std::get_if<report::TextItem>(&item)) {
        EXPECT_LE(report::TextBox(*t).width(), report::kPageWidth);
      }
    }
  }
}

TEST(TimeReportPdf, RowsTwoAndFiveOfSeven) {
  test_support::TempFolder dir("report-pdf");
  // Data rows 1 and 4, counted from 0, are selected. The result is six pages: the summary, then
  // one page for each of the five column groups.
  auto job = MakeTimeJob(7, {1, 4});
  const QString path = Write(dir, job->pages, "time.pdf");
  EXPECT_EQ(PdfPageCount(path), 6);

  const QString summary = PdfText(path, 1);
  for (const char* word : {"Summary Title", "Title1", "Title5", "Title7", "Lamp A"})
    EXPECT_TRUE(summary.contains(word)) << word;
  // The second header line: the sample number.
  const QStringList lines = summary.split('\n');
  // Finds the header lines that hold the product and the sample number, so that their order on the
  // page can be compared.
  int sampleLine = -1, productLine = -1;
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i].contains("SampleNo") && lines[i].contains("SN-4711")) sampleLine = i;
    if (lines[i].contains("Product") && lines[i].contains("Lamp A")) productLine = i;
  }
  ASSERT_GE(productLine, 0);
  EXPECT_GT(sampleLine, productLine);

  // The first column of each group, matched to PDF pages 2 to 6.
  static const int firstColumn[5] = {0, 10, 25, 40, 49};
  for (int page = 0; page < 5; ++page) {
    SCOPED_TRACE(page);
    const QString text = PdfText(path, page + 2);
    // Only the first table page carries the table's title.
    EXPECT_EQ(text.contains("Table Title"), page == 0);
    for (const char* title : {"Maximum", "Minimum", "Range", "Average"})
      EXPECT_TRUE(text.contains(title));
    const int c = firstColumn[page];
    EXPECT_TRUE(HasWord(text, QStringLiteral("P%1").arg(c)));
    // Only the two selected rows may print: the texts ending in .1 and .4 must appear, and the one
    // ending in .2, from an unselected row, must not.
    EXPECT_TRUE(HasWord(text, QStringLiteral("%1.1").arg(c + 1)));
    EXPECT_TRUE(HasWord(text, QStringLiteral("%1.4").arg(c + 1)));
    EXPECT_FALSE(HasWord(text, QStringLiteral("%1.2").arg(c + 1)));
  }

  const std::vector<PdfImage> images = PdfImages(path);
  EXPECT_EQ(CountImages(images, 1, 320, 240), 1);
  EXPECT_EQ(CountImages(images, 1, 592, 304), 1);
  EXPECT_EQ(CountImages(images, 1, 288, 280), 1);
  EXPECT_EQ(CountImages(images, 1, 288, 318), 1);
  EXPECT_EQ(CountImages(images, 1, 400, 100), 1);
  // Page 0 means any page: the time report has no rendering chart.
  EXPECT_EQ(CountImages(images, 0, 288, 289), 0);  // no rendering chart

  // Markers: records of 28 units; on the first table page they start below the 100-unit title.
  for (int page : {2, 4}) {
    const QImage pixels = PdfPagePixels(path, page);
    // Band origin 30, plus the 100-unit title on page 2. The record at firstRecord holds the
    // column titles, so the first data row's marker starts 28 units lower.
    const int firstRecord = page == 2 ? 130 : 30;
    EXPECT_TRUE(ColourNear(pixels, kBandLeft + kMarkerProbe.x(),
                           firstRecord + 28 + kMarkerProbe.y(), ui::ToQColor(job->colours[1])));
    EXPECT_TRUE(ColourNear(pixels, kBandLeft + kMarkerProbe.x(),
                           firstRecord + 56 + kMarkerProbe.y(), ui::ToQColor(job->colours[4])));
    EXPECT_TRUE(ColourNear(pixels, kBandLeft + kMarkerProbe.x(), firstRecord + kMarkerProbe.y(),
                           Qt::white));
    // Inside its record: the line between two records stays white.
    EXPECT_TRUE(ColourNear(pixels, kBandLeft + kMarkerProbe.x(), firstRecord + 56 + 1, Qt::white));
  }
}

TEST(TimeReportPdf, FortyRowsOverflowTheirPages) {
  test_support::TempFolder dir("report-pdf");
  std::vector<int> all(40);
  for (int r = 0; r < 40; ++r) all[r] = r;
  // All 40 rows are selected, so each group holds 40 data rows plus its column titles and
  // statistics records.
  auto job = MakeTimeJob(40, all);
  const QString path = Write(dir, job->pages, "forty.pdf");
  // Each group: 45 records, 26 under the title, the rest after the titles on a page of their
  // own, so two pages.
  EXPECT_EQ(PdfPageCount(path), 11);
  // More rows than a page holds: every marker has its own row's colour.
  const QImage first = PdfPagePixels(path, 2);
  // Rows 0 to 24 fit under the title on page 2, each 28 units below the one before. For example,
  // row 24 is probed at 130 + 700 + 7 = 837.
  for (int row = 0; row < 25; ++row) {
    EXPECT_TRUE(ColourNear(first, kBandLeft + kMarkerProbe.x(),
                           130 + 28 * (row + 1) + kMarkerProbe.y(),
                           ui::ToQColor(job->colours[row])))
        << row;
  }
  // The third page continues the first group, after its column titles, with data row 25 in its
  // own colour.
  const QImage pixels = PdfPagePixels(path, 3);
  // Page 3 starts at the band origin with the column titles record, which has no marker, so it is
  // white.
  EXPECT_TRUE(ColourNear(pixels, kBandLeft + kMarkerProbe.x(), 30 + kMarkerProbe.y(), Qt::white));
  EXPECT_TRUE(ColourNear(pixels, kBandLeft + kMarkerProbe.x(), 30 + 28 + kMarkerProbe.y(),
                         ui::ToQColor(job->colours[25])));
  EXPECT_TRUE(ColourNear(pixels, kBandLeft + kMarkerProbe.x(), 30 + 56 + kMarkerProbe.y(),
                         ui::ToQColor(job->colours[26])));
  // The statistics follow the last data row, so "Average" is on the group's second page only.
  EXPECT_TRUE(PdfText(path, 3).contains("Average"));
  EXPECT_FALSE(PdfText(path, 2).contains("Average"));
}

// 104 rows: each group runs over four pages, and every page that holds rows of a group starts
// with that group's column titles, under the table's title on the table's first page.
TEST(TimeReportPdf, EveryPageOfAGroupStartsWithItsColumnTitles) {
  test_support::TempFolder dir("report-pdf");
  constexpr int kRows = 104;
  std::vector<int> all(kRows);
  for (int r = 0; r < kRows; ++r) all[r] = r;
  auto job = MakeTimeJob(kRows, all);
  static const int firstColumn[5] = {0, 10, 25, 40, 49};
  // 21 pages: one summary, then five groups of four pages each.
  ASSERT_EQ(job->pages.size(), 21u);
  // The page model: the first record of every table page is the titles record.
  for (size_t p = 1; p < job->pages.size(); ++p) {
    SCOPED_TRACE(p);
    // Page 1 of the model is the first table page. For example, p = 5 gives group 1, columns 10 to
    // 24.
    const int group = static_cast<int>((p - 1) / 4);
    const report::Page& page = job->pages[p];
    // On the table's first page, band 0 is the table's title, so the titles record is band 1.
    const size_t first = p == 1 ? 1 : 0;  // after the table's title band
    ASSERT_GT(page.size(), first + 1);
    std::vector<QString> texts;
    for (const report::Item& item : page[first].band.items) {
      if (const auto* text = std::get_if<report::TextItem>(&item)) texts.push_back(text->text);
    }
    // The last group runs up to column 56.
    for (int c = firstColumn[group]; c < (group < 4 ? firstColumn[group + 1] : 57); ++c) {
      EXPECT_NE(std::find(texts.begin(), texts.end(), QStringLiteral("P%1").arg(c)), texts.end())
          << c;
    }
    // Only there: the other records of the page print no titles.
    for (size_t b = first + 1; b < page.size(); ++b) {
      for (const report::Item& item : page[b].band.items) {
        if (const auto* text = std::get_if<report::TextItem>(&item)) {
          // Data and statistics texts do not start with 'P', so any text item starting with 'P'
          // would be a repeated column title.
          EXPECT_FALSE(text->text.startsWith('P')) << b;
        }
      }
    }
  }
  // The PDF read back: each table page prints its group's titles once, and its rows.
  const QString path = Write(dir, job->pages, "hundred.pdf");
  ASSERT_EQ(PdfPageCount(path), 21);
  for (int p = 2; p <= 21; ++p) {
    SCOPED_TRACE(p);
    // PDF pages count from 1, and page 1 is the summary, so pages 2 to 5 belong to group 0.
    const int group = (p - 2) / 4;
    const QString text = PdfText(path, p);
    const QString title = QStringLiteral("P%1").arg(firstColumn[group]);
    EXPECT_TRUE(HasWord(text, title));
    // The title contains no regular expression characters, so it can be matched unescaped. It must
    // occur exactly once on the page.
    EXPECT_EQ(text.count(QRegularExpression("(^|\\s)" + title + "(\\s|$)")), 1);
  }
  // Rows 26 to 54 of the first group are on its second page, after the titles.
  const QString second = PdfText(path, 3);
  // The column titles must print before the first data value on the group's second page.
  EXPECT_LT(second.indexOf(QRegularExpression("(^|\\s)P0(\\s|$)")),
            second.indexOf(QRegularExpression("(^|\\s)1\\.25(\\s|$)")));
}

TEST(TimeReportPdf, HostileGridTexts) {
  test_support::TempFolder dir("report-pdf");
  auto job = MakeTimeJob(3, {0, 1, 2});
  ReportGrid grid = MakeGrid(3);
  // Modifies a copy of the grid: very long texts, markup, line breaks and control bytes in cells.
  grid.rows[0][5] = QString(5000, QChar(0x6E2C)) + "\n<b>x</b>";
  grid.rows[1][6] = "<table><tr><td>1</td></tr></table>\r\n" + QString(3000, 'x');
  grid.rows[2][7] = QString::fromUtf8("\xe2\x80\xae\x00\x01", 5);
  TTimeReportForm& form = job->form;
  // A statistics title of 2000 copies of one character.
  form.statisticsTitles[0] = QString(2000, QChar(0x6700));
  // Eight header values: one very long, one of only line breaks, the rest empty.
  form.SetHeaderValues({QString(9000, 'P'), "\n\n\n", "", "", "", "", "", ""});
  // Recomputes, lays out again and adds the reports to the existing form. The pages are then
  // paginated afresh, since job->pages holds the earlier result.
  form.ComputeStatistics(grid, {true, true, true}, Decimals(), Digits());
  for (int page = 0; page < 5; ++page) form.LayoutPage(page);
  form.QRCompRepAddReports();
  const QString path = Write(dir, report::Paginate(form.QRCompRep), "hostile-time.pdf");
  // The overlong texts must not add pages, and the markup is printed as text.
  EXPECT_EQ(PdfPageCount(path), 6);
  EXPECT_TRUE(PdfText(path, 2).contains("<table>"));
}

TEST(ReportOutputs, PreviewShowsEveryPage) {
  auto job = MakeTimeJob(7, {1, 4});
  int previewPages = -1;
  // The script receives the preview dialog and reads how many pages it shows.
  ui::PushModalScript([&previewPages](QDialog& dialog) {
    if (auto* preview = dialog.findChild<QPrintPreviewWidget*>())
      previewPages = preview->pageCount();
  });
  report::RunPreview(job->pages, nullptr);
  EXPECT_EQ(previewPages, 6);
  // Zero pending scripts shows that the queued script was used.
  EXPECT_EQ(ui::PendingScripts(), 0);
}

TEST(ReportOutputs, PrinterPageRange) {
  test_support::TempFolder dir("report-pdf");
  auto job = MakeTimeJob(7, {1, 4});
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString path = test_support::QtPath(dir, "range.pdf");
  printer.setOutputFileName(path);
  printer.setPrintRange(QPrinter::PageRange);
  // Pages 2 and 3 of the report. Output page 1 is the first table page, which has the table's
  // title, and output page 2 is the group that starts at P10.
  printer.setFromTo(2, 3);
  report::PrintPages(job->pages, printer);
  EXPECT_EQ(PdfPageCount(path), 2);
  EXPECT_TRUE(PdfText(path, 1).contains("Table Title"));
  EXPECT_TRUE(HasWord(PdfText(path, 2), "P10"));
  EXPECT_FALSE(PdfText(path, 2).contains("Table Title"));

  // Two copies of the range on a printer that cannot copy by itself (a PDF file).
  const QString copies = test_support::QtPath(dir, "copies.pdf");
  printer.setOutputFileName(copies);
  // Two collated copies give report pages 2, 3, 2, 3, so output page 3 is report page 2 again.
  printer.setCopyCount(2);
  printer.setCollateCopies(true);
  EXPECT_TRUE(report::PrintPages(job->pages, printer));
  EXPECT_EQ(PdfPageCount(copies), 4);
  EXPECT_TRUE(PdfText(copies, 3).contains("Table Title"));
}

TEST(ReportOutputs, PageSequenceFollowsCopiesCollationAndOrder) {
  // Each case gives the range, the copies, the collation and the order, with the expected sequence
  // of report pages.
  struct Case {
    int first, last, copies;
    bool collate, reverse;
    std::vector<int> pages;
  } cases[] = {
      {2, 3, 1, false, false, {2, 3}},       {2, 3, 2, true, false, {2, 3, 2, 3}},
      {2, 3, 2, false, false, {2, 2, 3, 3}}, {2, 3, 2, true, true, {3, 2, 3, 2}},
      {2, 3, 2, false, true, {3, 3, 2, 2}},  {1, 1, 3, false, true, {1, 1, 1}},
      {1, 3, 0, true, true, {3, 2, 1}},      {4, 3, 2, true, false, {}},
  };
  for (const Case& c : cases) {
    // The cases show that 0 copies still prints one pass (1 to 3 reversed gives 3, 2, 1) and that
    // a first page past the last gives an empty sequence.
    EXPECT_EQ(report::PageSequence(c.first, c.last, c.copies, c.collate, c.reverse), c.pages)
        << c.first << "-" << c.last << " x" << c.copies << " collate " << c.collate << " reverse "
        << c.reverse;
  }
}

TEST(ReportOutputs, PrintedPdfFollowsCollationAndReverseOrder) {
  test_support::TempFolder dir("report-pdf");
  auto job = MakeTimeJob(7, {1, 4});
  const QString path = test_support::QtPath(dir, "reverse.pdf");
  ui::PushModalScript([&path](QDialog& dialog) {
    // The script sets up the dialog's own printer before accepting, the same way a user would.
    QPrinter& printer = *static_cast<QPrintDialog&>(dialog).printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    printer.setCopyCount(2);
    // Uncollated copies in reverse order give report pages 3, 3, 2, 2.
    printer.setCollateCopies(false);
    printer.setPageOrder(QPrinter::LastPageFirst);
    dialog.done(QDialog::Accepted);
  });
  ASSERT_TRUE(report::RunPrintDialog(job->pages, nullptr));
  // Page 2 carries the table's title, page 3 the R1 to R15 part: 3, 3, 2, 2.
  ASSERT_EQ(PdfPageCount(path), 4);
  for (int page : {1, 2}) {
    EXPECT_TRUE(HasWord(PdfText(path, page), "P10")) << page;
    EXPECT_FALSE(PdfText(path, page).contains("Table Title")) << page;
  }
  for (int page : {3, 4}) EXPECT_TRUE(PdfText(path, page).contains("Table Title")) << page;
}

// A PDF that cannot be written whole is not left behind, an earlier file at the path stays,
// and the print dialog says so in the error box, with the system's reason. The full disk is a
// file size limit below the report's size: writes past it fail as on a full disk, with their own
// reason, "File too large".
TEST(ReportOutputs, APdfThatCannotBeWrittenWholeIsNotLeftAndIsReported) {
  test_support::TempFolder dir("report-pdf");
  auto job = MakeTimeJob(7, {1, 4});
  const QString whole = test_support::QtPath(dir, "whole.pdf");
  QString error;
  // Writes the report once without any limit, to measure its full size.
  ASSERT_TRUE(report::WritePdf(job->pages, whole, &error)) << error.toStdString();
  // Half the report fits: the write stops in the middle, as on a disk that fills up.
  const auto limit = static_cast<rlim_t>(QFileInfo(whole).size() / 2);
  // Requires the limit to be above 4096 bytes, so the failure happens mid-file and not at the
  // first write.
  ASSERT_GT(limit, 4096u);

  const QString path = test_support::QtPath(dir, "full.pdf");
  QFile earlier(path);
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write("an earlier report");
  earlier.close();
  // The file list before the failed writes. It is compared afterwards to show that no partial or
  // extra file is left.
  const QStringList before = QDir(test_support::QtPath(dir)).entryList(QDir::Files);

  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. Ignoring it makes a write past the limit fail with EFBIG
  // instead.
  void (*savedSignal)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  limited.rlim_cur = limit;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  error.clear();
  // The direct write, made while the limit is in force.
  const bool written = report::WritePdf(job->pages, path, &error);
  // The scripts are used in the order the dialogs open: first the print dialog, pointed at the
  // same path, then the error box, whose text is captured.
  ui::PushModalScript([&path](QDialog& dialog) {
    QPrinter& printer = *static_cast<QPrintDialog&>(dialog).printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    dialog.done(QDialog::Accepted);
  });
  QString boxText;
  ui::PushModalScript([&boxText](QDialog& dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) boxText = box->text();
  });
  const bool printed = report::RunPrintDialog(job->pages, nullptr);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedSignal);

  // The expected message: the path, a line break, "cannot be written: ", then the system's reason
  // for EFBIG.
  const std::string told = (path + "\ncannot be written: ").toStdString() + std::strerror(EFBIG);
  EXPECT_FALSE(written);
  EXPECT_EQ(error.toStdString(), told);
  EXPECT_FALSE(printed);
  // A script still pending means the second dialog, the error box, never opened.
  EXPECT_EQ(ui::PendingScripts(), 0) << "no error box was shown";
  EXPECT_EQ(boxText.toStdString(), told);
  // The earlier file at the path must keep its old contents.
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), QByteArray("an earlier report"));
  EXPECT_EQ(QDir(test_support::QtPath(dir)).entryList(QDir::Files),
            before);  // no part of a file left

  // A folder that is not there: refused at once, and reported with its reason.
  error.clear();
  // A path in a folder that does not exist must fail, with ENOENT's reason at the end of the error
  // text.
  EXPECT_FALSE(
      report::WritePdf(job->pages, test_support::QtPath(dir, "missing/report.pdf"), &error));
  EXPECT_TRUE(error.endsWith(QString::fromLocal8Bit(std::strerror(ENOENT)))) << error.toStdString();
}

TEST(ReportOutputs, PrintDialogPrintsTheChosenRange) {
  test_support::TempFolder dir("report-pdf");
  auto job = MakeTimeJob(7, {1, 4});
  const QString path = test_support::QtPath(dir, "dialog.pdf");
  ui::PushModalScript([&path](QDialog& dialog) {
    auto& print = static_cast<QPrintDialog&>(dialog);
    print.printer()->setOutputFormat(QPrinter::PdfFormat);
    print.printer()->setOutputFileName(path);
    print.printer()->setPrintRange(QPrinter::PageRange);
    // Only page 3, the group starting at P10.
    print.printer()->setFromTo(3, 3);
    print.done(QDialog::Accepted);
  });
  EXPECT_TRUE(report::RunPrintDialog(job->pages, nullptr));
  EXPECT_EQ(PdfPageCount(path), 1);
  EXPECT_TRUE(HasWord(PdfText(path), "P10"));
  // Cancelled: nothing printed.
  ui::PushModalScript([](QDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(report::RunPrintDialog(job->pages, nullptr));
}
