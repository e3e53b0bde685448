#include "platform/report/report.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "dataset/atomic_file.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/system_error_text.h"
#include "platform/ui/user_folders.h"

namespace report {
namespace {

constexpr double kUnitsPerPoint = kUnitsPerInch / 72.0;
// Text is measured at this pixel size and scaled: widths then do not depend on the hinting of
// one small size or on the device that measures them.
constexpr int kMeasurePixels = 200;

QFont MeasureFont(const QStringList& families) {
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(kMeasurePixels);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

int TextFlags(const TextItem& item) {
  int flags = Qt::AlignTop;
  switch (item.align) {
    case Align::Left:
      flags |= Qt::AlignLeft;
      break;
    case Align::Right:
      flags |= Qt::AlignRight;
      break;
    case Align::Center:
      flags |= Qt::AlignHCenter;
      break;
  }
  // An automatic box already fits its text; wrapping it would only add rounding breaks.
  if (item.wordWrap && item.width > 0) flags |= Qt::TextWordWrap;
  return flags;
}

// Text is laid out this many times larger and scaled back, so the font engine's rounding of a
// small pixel size does not make the printed text wider than its measured box.
constexpr double kTextOversize = 16;

void PaintText(QPainter& painter, const TextItem& item, double dpi) {
  if (!item.visible) return;
  const QRect box = TextBox(item);
  if (!item.transparent) painter.fillRect(box, item.fill);
  if (item.text.isEmpty()) return;
  QFont font;
  font.setFamilies(item.families);
  font.setHintingPreference(QFont::PreferNoHinting);
  // The painter is scaled to units, so the size is given in units of the device's points.
  font.setPointSizeF(std::max(0.1, item.points * kUnitsPerPoint * 72.0 / dpi * kTextOversize));
  painter.save();
  painter.scale(1 / kTextOversize, 1 / kTextOversize);
  painter.setFont(font);
  painter.setPen(item.colour);
  const QRectF large(box.left() * kTextOversize, box.top() * kTextOversize,
                     box.width() * kTextOversize, box.height() * kTextOversize);
  painter.drawText(large, TextFlags(item), item.text);
  painter.restore();
}

Qt::PenStyle PenStyleOf(LineStyle style) {
  switch (style) {
    case LineStyle::Dot:
      return Qt::DotLine;
    case LineStyle::DashDotDot:
      return Qt::DashDotDotLine;
    case LineStyle::Solid:
      break;
  }
  return Qt::SolidLine;
}

struct ItemPainter {
  QPainter& painter;
  double dpi;
  void operator()(const TextItem& item) const { PaintText(painter, item, dpi); }
  void operator()(const ImageItem& item) const {
    if (!item.image.isNull() && item.box.isValid())
      painter.drawImage(QRectF(item.box), FitForReport(item.image));
  }
  void operator()(const LineItem& item) const {
    QPen pen(item.colour, item.thickness, PenStyleOf(item.style), Qt::FlatCap);
    painter.setPen(pen);
    const double y = item.box.top() + item.box.height() / 2.0;
    painter.drawLine(QPointF(item.box.left(), y), QPointF(item.box.left() + item.box.width(), y));
  }
  void operator()(const RectItem& item) const { painter.fillRect(item.box, item.colour); }
  void operator()(const CircleItem& item) const {
    painter.setPen(QPen(item.outline, 1));
    painter.setBrush(item.fill);
    painter.drawEllipse(QRectF(item.box).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setBrush(Qt::NoBrush);
  }
};

void PreparePrinter(QPrinter& printer) {
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
}

}  // namespace

bool Report::TakeNewPageRequest() {
  const bool requested = newPageRequested_;
  newPageRequested_ = false;
  return requested;
}

double TextWidth(const QString& text, const QStringList& families, double points) {
  if (text.isEmpty()) return 0;
  const QFontMetricsF metrics(MeasureFont(families));
  double widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest * points * kUnitsPerPoint / kMeasurePixels;
}

double TextLineHeight(const QStringList& families, double points) {
  const QFontMetricsF metrics(MeasureFont(families));
  return (metrics.ascent() + metrics.descent()) * points * kUnitsPerPoint / kMeasurePixels;
}

QRect TextBox(const TextItem& item) {
  if (item.width > 0) return QRect(item.left, item.top, item.width, item.height);
  // Automatic width: the text's own, kept on the page (a band starts 30 units in).
  const int fit =
      static_cast<int>(std::ceil(TextWidth(item.text, item.families, item.points) * 1.02)) + 1;
  const int width = std::min(fit, kPageWidth);
  switch (item.align) {
    case Align::Left:
      return QRect(item.left, item.top, width, item.height);
    case Align::Right:
      return QRect(item.left - width, item.top, width, item.height);
    case Align::Center:
      return QRect(item.left - width / 2, item.top, width, item.height);
  }
  return {};
}

QImage FitForReport(const QImage& image) {
  if (image.width() <= kMaxImageSide && image.height() <= kMaxImageSide) return image;
  return image.scaled(kMaxImageSide, kMaxImageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

std::vector<Page> Paginate(const CompositeReport& reports) {
  std::vector<Page> pages;
  for (Report* report : reports) {
    if (report->beforePrint) report->beforePrint();
    report->TakeNewPageRequest();
    pages.emplace_back();
    int y = report->topMargin;
    const int bottom = kPageHeight - report->bottomMargin;
    if (report->hasTitle) {
      pages.back().push_back({y, report->title});
      y += report->title.height;
    }
    auto place = [&](bool newPage) {
      const bool overflows = y + report->detail.height > bottom;
      if ((newPage || overflows) && !pages.back().empty()) {
        pages.emplace_back();
        y = report->topMargin;
        if (!newPage && report->continuationHeader) {
          pages.back().push_back({y, report->continuationHeader()});
          y += pages.back().back().band.height;
        }
      }
      pages.back().push_back({y, report->detail});
      y += report->detail.height;
    };
    if (!report->needData) {
      place(false);
      continue;
    }
    while (report->needData(*report)) place(report->TakeNewPageRequest());
  }
  return pages;
}

void PaintPage(QPainter& painter, const Page& page) {
  QPaintDevice* device = painter.device();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.scale(double(device->width()) / kPageWidth, double(device->height()) / kPageHeight);
  // Fonts are sized in the device's points and then scaled with everything else.
  const double dpi = device->logicalDpiY();
  for (const PlacedBand& placed : page) {
    const Band& band = placed.band;
    painter.save();
    painter.translate(band.left, placed.top);
    painter.fillRect(QRect(0, 0, band.width, band.height), band.colour);
    const ItemPainter paint{painter, dpi};
    for (const Item& item : band.items) std::visit(paint, item);
    painter.restore();
  }
  painter.restore();
}

namespace {

// Renders the pages, in the order given, into a PDF held in memory, then puts it in place at
// path through a temporary file beside it that is renamed only when every byte was written. The
// PDF writer itself reports no failed write, so a file it wrote directly could be left cut short
// on a full disk and look printed. A failed write names the system's reason for the step that
// failed ("No space left on device").
bool WritePdfPages(const std::vector<const Page*>& pages, const QString& path,
                   const QPageLayout& layout, int resolution, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = QStringLiteral("%1\ncannot be written: %2").arg(path, why);
    return false;
  };
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageLayout(layout);
    if (resolution > 0) writer.setResolution(resolution);
    writer.setCreator(QStringLiteral("Dovozirirure"));
    QPainter painter;
    if (!painter.begin(&writer)) return fail(QStringLiteral("the PDF writer did not start"));
    for (size_t i = 0; i < pages.size(); ++i) {
      if (i > 0) writer.newPage();
      PaintPage(painter, *pages[i]);
    }
    if (!painter.end()) return fail(QStringLiteral("the PDF writer did not finish"));
  }
  const QByteArray& bytes = buffer.data();
  const WriteOutcome written = WriteFileAtomically(
      QFile::encodeName(path).toStdString(),
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!written) return fail(SystemErrorText(written.error));
  return true;
}

// The printer writes a PDF file of its own (no printer on the system, or "print to file").
bool PrintsToPdfFile(QPrinter& printer) {
  const QPaintEngine* engine = printer.paintEngine();
  return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() &&
         engine != nullptr && engine->type() == QPaintEngine::Pdf;
}

}  // namespace

bool WritePdf(const std::vector<Page>& pages, const QString& path, QString* error) {
  std::vector<const Page*> all;
  for (const Page& page : pages) all.push_back(&page);
  return WritePdfPages(all, path,
                       QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), 0,
                       error);
}

std::vector<int> PageSequence(int first, int last, int copies, bool collate, bool reverse) {
  std::vector<int> range;
  for (int page = first; page <= last; ++page) range.push_back(page);
  if (reverse) std::reverse(range.begin(), range.end());
  copies = std::max(copies, 1);
  std::vector<int> sequence;
  if (collate) {
    for (int copy = 0; copy < copies; ++copy)
      sequence.insert(sequence.end(), range.begin(), range.end());
  } else {
    for (int page : range) sequence.insert(sequence.end(), static_cast<size_t>(copies), page);
  }
  return sequence;
}

bool PrintPages(const std::vector<Page>& pages, QPrinter& printer, QString* error) {
  if (pages.empty()) return true;
  PreparePrinter(printer);
  int first = 1;
  int last = static_cast<int>(pages.size());
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    first = std::max(first, printer.fromPage());
    last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
  }
  if (first > last) return true;
  // A printer that cannot make copies itself gets each page range once per copy; one that can
  // makes and collates them. The page order is always the program's to follow.
  const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
  std::vector<const Page*> sequence;
  for (int page : PageSequence(first, last, copies, printer.collateCopies(),
                               printer.pageOrder() == QPrinter::LastPageFirst)) {
    sequence.push_back(&pages[static_cast<size_t>(page - 1)]);
  }
  if (PrintsToPdfFile(printer)) {
    return WritePdfPages(sequence, printer.outputFileName(), printer.pageLayout(),
                         printer.resolution(), error);
  }
  QPainter painter;
  if (!painter.begin(&printer)) {
    if (error)
      *error = QStringLiteral("The printer %1 cannot be opened.").arg(printer.printerName());
    return false;
  }
  for (size_t i = 0; i < sequence.size(); ++i) {
    if (i > 0) printer.newPage();
    PaintPage(painter, *sequence[i]);
  }
  if (!painter.end()) {
    if (error)
      *error = QStringLiteral("The printer %1 did not take the whole report.")
                   .arg(printer.printerName());
    return false;
  }
  return true;
}

QString DefaultPdfPath() {
  const std::filesystem::path documents = DocumentsFolderPath();
  std::error_code ec;
  const QString folder = !documents.empty() && std::filesystem::is_directory(documents, ec)
                             ? QFile::decodeName(QByteArray::fromStdString(documents.native()))
                             : QDir::homePath();
  return QDir(folder).filePath(QStringLiteral("report.pdf"));
}

bool RunPrintDialog(const std::vector<Page>& pages, QWidget* owner) {
  QPrinter printer(QPrinter::HighResolution);
  PreparePrinter(printer);
  if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
    // No printer on this system: the dialog prints to a PDF file.
    printer.setOutputFileName(DefaultPdfPath());
  }
  QPrintDialog dialog(&printer, owner);
  dialog.setMinMax(1, static_cast<int>(pages.size()));
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  if (ui::RunModal(dialog) != QDialog::Accepted) return false;
  QString error;
  if (!PrintPages(pages, printer, &error)) {
    ui::ShowErrorBox(owner, QStringLiteral("Print error"), error);
    return false;
  }
  return true;
}

void RunPreview(const std::vector<Page>& pages, QWidget* owner) {
  QPrinter printer(QPrinter::HighResolution);
  PreparePrinter(printer);
  QPrintPreviewDialog dialog(&printer, owner);
  // The preview's own print button prints through here as well.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                   [&pages, &dialog](QPrinter* target) {
                     QString error;
                     if (!PrintPages(pages, *target, &error))
                       ui::ShowErrorBox(&dialog, QStringLiteral("Print error"), error);
                   });
  ui::RunModal(dialog);
}

}  // namespace report
