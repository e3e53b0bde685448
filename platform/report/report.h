// Printed pages as data: a report is a title band printed once and a detail band printed once or
// once per record, each band a list of positioned items. One renderer paints the pages for the
// PDF writer, the printer and the print preview alike.
//
// Coordinates are report units of 1/76.8 inch (an A4 page is 635 x 898 units; 30 units are about
// 10 mm); items are placed relative to their band's top-left corner.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <variant>
#include <vector>

class QPainter;
class QPrinter;
class QWidget;

namespace report {

inline constexpr double kUnitsPerInch = 76.8;
inline constexpr int kPageWidth = 635;   // A4, 210 mm
inline constexpr int kPageHeight = 898;  // A4, 297 mm

enum class Align { Left, Right, Center };

// A text box. A width of 0 is automatic: the box fits the text's widest line and grows right from
// a left-aligned text's left edge, left from a right-aligned text's right edge and both ways from
// a centred text's middle; `left` is that edge (or the middle). The text is drawn as plain text,
// clipped to its box.
struct TextItem {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 12;
  QString text;
  QStringList families = {QStringLiteral("Arial")};
  double points = 9;  // printed as points on paper
  QColor colour = Qt::black;
  bool transparent = true;
  QColor fill = Qt::white;  // behind the text when it is not transparent
  Align align = Align::Left;
  bool wordWrap = true;
  bool visible = true;
};

// A picture stretched to its box.
struct ImageItem {
  QRect box;
  QImage image;
};

enum class LineStyle { Solid, Dot, DashDotDot };

// A horizontal line through the vertical middle of its box.
struct LineItem {
  QRect box;
  int thickness = 1;
  LineStyle style = LineStyle::Solid;
  QColor colour = Qt::black;
};

struct RectItem {
  QRect box;
  QColor colour = Qt::black;
};

struct CircleItem {
  QRect box;
  QColor fill = Qt::white;
  QColor outline = Qt::black;
};

using Item = std::variant<TextItem, ImageItem, LineItem, RectItem, CircleItem>;

struct Band {
  int left = 30;
  int width = 575;
  int height = 0;
  QColor colour = Qt::white;
  std::vector<Item> items;
};

class Report;

// Asked before every detail record; returns whether there is another record. It may refill the
// detail band's items and call Report::NewPage.
using NeedData = std::function<bool(Report&)>;

class Report {
 public:
  int topMargin = 30;
  int bottomMargin = 30;
  bool hasTitle = true;
  Band title;
  Band detail;
  NeedData needData;                  // none: the detail band prints once
  std::function<void()> beforePrint;  // runs before every pagination
  // Printed at the top of a page that the records run onto because the previous page was full
  // (not one a record asked for), before the record that did not fit: a table's column titles.
  // Asked for when that page begins. None: the records simply go on.
  std::function<Band()> continuationHeader;

  // The record being asked for starts a new page.
  void NewPage() { newPageRequested_ = true; }
  bool TakeNewPageRequest();

 private:
  bool newPageRequested_ = false;
};

// A band placed on a page, with the items it had when it was placed.
struct PlacedBand {
  int top = 0;
  Band band;
};
using Page = std::vector<PlacedBand>;

// Several reports printed as one job, one after the other.
using CompositeReport = std::vector<Report*>;

// Lays the reports out one after the other: each starts a page, prints its title band once at
// its start and its records below, and a record that does not fit starts a new page, headed by
// the report's continuation header when it has one.
std::vector<Page> Paginate(const CompositeReport& reports);

// Paints one page onto a painter whose device is a whole page: the page's 635 x 898 units are
// mapped onto the device's page.
void PaintPage(QPainter& painter, const Page& page);

// The box a text item takes on its band, its automatic width resolved.
QRect TextBox(const TextItem& item);
// Width in units of a text at the given size.
double TextWidth(const QString& text, const QStringList& families, double points);
// Height in units of one line of text at the given size, descenders included.
double TextLineHeight(const QStringList& families, double points);

// Pictures larger than this on a side are scaled down when they enter an image box, so a huge
// picture costs neither memory nor a huge page.
inline constexpr int kMaxImageSide = 4096;
QImage FitForReport(const QImage& image);

// The pages (1-based) that a print of pages first..last makes, in order: back to front when
// reversed; with several copies either whole sets one after the other (collated) or each page
// `copies` times.
std::vector<int> PageSequence(int first, int last, int copies, bool collate, bool reverse);

// The three outputs. A PDF file is written whole or not at all: it appears at its path only when
// every byte reached the disk, and an earlier file there stays as it was otherwise. WritePdf and
// PrintPages return false with a message on failure. PrintPages honours the printer's page
// range, copy count, collation and page order. RunPrintDialog and RunPreview show their modal
// dialog through the dialog runner and a failed print in the error box; RunPrintDialog returns
// whether it printed.
bool WritePdf(const std::vector<Page>& pages, const QString& path, QString* error);
bool PrintPages(const std::vector<Page>& pages, QPrinter& printer, QString* error = nullptr);
bool RunPrintDialog(const std::vector<Page>& pages, QWidget* owner);
void RunPreview(const std::vector<Page>& pages, QWidget* owner);

// The file the print dialog proposes when the system has no printer: report.pdf in the user's
// documents folder, or in the home folder while there is no documents folder yet (the dialog
// refuses a file in a folder that does not exist).
QString DefaultPdfPath();

}  // namespace report
