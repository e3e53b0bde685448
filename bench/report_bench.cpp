// Cost of the printed reports written as PDF: the one-page report with its five pictures
// (budget: under 100 ms) and the multi-measurement report of 999 selected rows, about 175 pages
// (budget: under 3 s). Both include pagination and writing the file.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>
#include <array>
#include <vector>

#include "app/reports/ReportForm.h"
#include "app/reports/TimeReport.h"
#include "bench/widget_bench_main.h"
#include "platform/report/report.h"

namespace {

// A filled gradient: pixel (x, y) is rgb(x mod 256, y mod 256, (x + y) mod 256). For example,
// (300, 10) gives rgb(44, 10, 54).
QImage Picture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
  return image;
}

// All filling and layout happens before the loop. Only pagination of the form's single report and
// writing the PDF are timed.
void BM_OnePageReportPdf(benchmark::State& state) {
  TReportForm form;
  for (int i = 1; i <= 12; ++i) form.titles << QStringLiteral("Title %1").arg(i);
  form.headerNames = {"Product",    "Date",   "Manufacturer", "Tester", "Temperature(   C)",
                      "Equipment1", "Sample", "Reviewed",     "RH",     "Equipment2"};
  for (int id = 0; id < kParamCount; ++id)
    form.parameterNames[id] = QStringLiteral("Name %1").arg(id);
  form.Layout();
  form.SetOptions(0, 0, 0, 0);
  form.SetHeaderValues({"Lamp", "2026-12-01", "Acme", "Alice", "22", "SN-1", "Bob", "45"});
  std::vector<QString> texts;
  std::vector<int> map;
  for (int n = 0; n < kParamCount; ++n) {
    // Values are n × 1.25 to two decimals, so n = 3 gives "3.75". The map sends each text to the
    // parameter of the same index.
    texts.push_back(QString::number(n * 1.25, 'f', 2));
    map.push_back(n);
  }
  form.SetValues(texts, map);
  form.Product_QRImage.image = Picture(320, 240);
  form.CIE_QRImage.image = Picture(288, 291);
  form.CRI_QRImage.image = Picture(288, 289);
  form.Spectrum_QRImage.image = Picture(592, 318);
  form.CCT_QRImage.image = Picture(288, 333);
  // The temporary folder and the PDF in it are removed when the function returns. Each iteration
  // overwrites one.pdf.
  QTemporaryDir dir;
  const QString path = dir.filePath("one.pdf");
  for (auto _ : state) {
    QString error;
    // WritePdf's error text becomes the skip message, which fails the whole run.
    if (!report::WritePdf(report::Paginate({&form.QuickRep1()}), path, &error)) {
      state.SkipWithError(error.toStdString().c_str());
      break;
    }
  }
}
BENCHMARK(BM_OnePageReportPdf)->Unit(benchmark::kMillisecond);

void BM_TimeReport999RowsPdf(benchmark::State& state) {
  constexpr int kRows = 999;
  TTimeReportForm form;
  for (int i = 1; i <= 12; ++i) form.titles << QStringLiteral("Title %1").arg(i);
  form.statisticsTitles = {"Maximum", "Minimum", "Range", "Average"};
  form.Layout();
  ReportGrid grid;
  // Row 0 of the grid holds the column titles: five fixed columns, then one per parameter.
  QStringList titles = {"No", "File", "Time", "Maker", "User"};
  for (int c = 0; c < kParamCount; ++c) titles << QStringLiteral("P%1").arg(c);
  grid.rows.push_back(titles);
  std::vector<std::uint32_t> colours;
  for (int r = 0; r < kRows; ++r) {
    QStringList row = {QString::number(r + 1), "f", "t", "m", "u"};
    // Cell value is c × 10 + r × 0.001 to three decimals, so c = 2, r = 500 gives "20.500".
    for (int c = 0; c < kParamCount; ++c) row << QString::number(c * 10 + r * 0.001, 'f', 3);
    grid.rows.push_back(row);
    // The product wraps in 32-bit unsigned arithmetic, and the mask keeps the low 24 bits. For r =
    // 1 that is 2654435761 & 0xFFFFFF = 0x3779B1.
    colours.push_back(static_cast<std::uint32_t>(r * 2654435761u) & 0xFFFFFF);
  }
  // Four more rows, as many as statisticsTitles, follow the 999 data rows. ComputeStatistics then
  // gets 999 selection flags, all true.
  for (int s = 0; s < 4; ++s) grid.rows.push_back(titles);
  form.SetRowColours(colours);
  std::array<int, kParamCount> decimals, digits;
  decimals.fill(3);
  digits.fill(4);
  form.ComputeStatistics(grid, std::vector<bool>(kRows, true), decimals, digits);
  // Pages 0 to 4 are laid out, and the reports added, before timing. The loop paginates
  // form.QRCompRep afresh each iteration.
  for (int page = 0; page < 5; ++page) form.LayoutPage(page);
  form.Spectrum_QRImage.image = Picture(592, 318);
  form.CIE_QRImage.image = Picture(288, 291);
  form.CCT_QRImage.image = Picture(288, 333);
  form.QRCompRepAddReports();
  QTemporaryDir dir;
  const QString path = dir.filePath("time.pdf");
  size_t pages = 0;
  for (auto _ : state) {
    const std::vector<report::Page> laid = report::Paginate(form.QRCompRep);
    pages = laid.size();
    QString error;
    if (!report::WritePdf(laid, path, &error)) {
      state.SkipWithError(error.toStdString().c_str());
      break;
    }
  }
  // The page count is taken from the last iteration that ran; it stays 0 if none did.
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_TimeReport999RowsPdf)->Unit(benchmark::kMillisecond);

}  // namespace

// The forms above are built inside the benchmark functions, which run after RunWidgetBenchmarks
// has created the offscreen QApplication.
int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
