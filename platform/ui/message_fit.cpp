#include "platform/ui/message_fit.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QRect>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QStringList>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <optional>

#include "platform/ui/screen.h"

namespace ui {
namespace {

const QChar kLineBreak = QLatin1Char('\n');
const QChar kSeparator = QLatin1Char('/');
const QString kFolderLeftOut = QStringLiteral("\u2026");
const QString kReasonStart = QStringLiteral(": ");
// The object name the platform's message box gives the label of its text.
const QString kMessageLabelName = QStringLiteral("qt_msgbox_label");
// The label lays its text out in fractions of a pixel, which a line's width in whole pixels may
// leave out; a label as wide as that would break the line.
constexpr int kRoundedPixel = 1;
// Height a text is measured in: taller than any text a box shows.
constexpr int kMeasuringHeight = 1 << 20;

int LineCount(const QString& text) { return static_cast<int>(text.count(kLineBreak)) + 1; }

// Where the path in line starts: its first "/" at the line's start or after a blank; -1 for none.
qsizetype PathStart(const QString& line) {
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i] == kSeparator && (i == 0 || line[i - 1].isSpace())) return i;
  }
  return -1;
}

// The widest of text's lines that name a file by its path, in metrics' font; 0 for none.
int WidestPathLine(const QString& text, const QFontMetrics& metrics) {
  int widest = 0;
  for (const QString& line : text.split(kLineBreak)) {
    if (PathStart(line) >= 0) widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  return widest;
}

// The most first lines, with the count of the rest, for which fits holds; at least one.
QString LongestFittingCut(const QString& text, const std::function<bool(const QString&)>& fits) {
  int low = 1;
  int high = std::max(LineCount(text) - 2, 1);
  while (low < high) {
    const int kept = (low + high + 1) / 2;
    if (fits(FirstLinesAndCountOfRest(text, kept))) {
      low = kept;
    } else {
      high = kept - 1;
    }
  }
  return FirstLinesAndCountOfRest(text, low);
}

}  // namespace

QString PathLineWithinWidth(const QString& line, const QFontMetrics& metrics, int width) {
  const qsizetype start = PathStart(line);
  if (start < 0) return line;
  const auto fits = [&](const QString& shown) { return metrics.horizontalAdvance(shown) <= width; };
  const qsizetype reason = line.indexOf(kReasonStart, start);
  const qsizetype nameStart = line.lastIndexOf(kSeparator, reason < 0 ? -1 : reason - 1);
  if (fits(line) || nameStart <= start + 1) return line;
  // The line is head + folder + tail: head up to and with the path's first "/", the folder between
  // that and the last "/", the tail from the last "/" on with the name and what follows it.
  const QString head = line.left(start + 1);
  const QString folder = line.mid(start + 1, nameStart - start - 1);
  const QString tail = line.mid(nameStart);
  const auto shortened = [&](qsizetype kept) {
    qsizetype front = kept - kept / 2;
    qsizetype back = kept / 2;
    // A character of two code units is kept whole or left out.
    if (front > 0 && folder[front - 1].isHighSurrogate()) --front;
    if (back > 0 && folder[folder.size() - back].isLowSurrogate()) --back;
    return head + folder.left(front) + kFolderLeftOut + folder.right(back) + tail;
  };
  // The most characters of the folder that fit; none where not even that does.
  qsizetype low = 0;
  qsizetype high = folder.size() - 1;
  while (low < high) {
    const qsizetype kept = (low + high + 1) / 2;
    if (fits(shortened(kept))) {
      low = kept;
    } else {
      high = kept - 1;
    }
  }
  return shortened(low);
}

QString PathLinesWithinWidth(const QString& text, const QFont& font, int width) {
  const QFontMetrics metrics(font);
  QStringList lines = text.split(kLineBreak);
  for (QString& line : lines) line = PathLineWithinWidth(line, metrics, width);
  return lines.join(kLineBreak);
}

QString FirstLinesAndCountOfRest(const QString& text, int kept) {
  const QStringList lines = text.split(kLineBreak);
  kept = std::max(kept, 1);
  if (lines.size() <= kept + 1) return text;
  const qsizetype rest = lines.size() - kept;
  // An ellipsis and the count read the same in every language a box is shown in, so a box in
  // any language ends in no other.
  return QStringList(lines.mid(0, kept)).join(kLineBreak) + kLineBreak +
         QStringLiteral("\u2026 (+%1)").arg(rest);
}

QString TextWithinHeight(const QString& text, const QFont& font, int width, bool wrap, int height) {
  const QFontMetrics metrics(font);
  const int flags = Qt::AlignLeft | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0);
  const QRect room(0, 0, std::max(width, 1), kMeasuringHeight);
  const auto fits = [&](const QString& shown) {
    return metrics.boundingRect(room, flags, shown).height() <= height;
  };
  return fits(text) ? text : LongestFittingCut(text, fits);
}

void ScreenFittedMessageBox::showEvent(QShowEvent* event) {
  if (text() != shownText_) wholeText_ = text();
  {
    // The box sizes itself for its text here, and centres itself on its owner; it is fitted after.
    const QScopedValueRollback<bool> sizing(fitting_, true);
    QMessageBox::showEvent(event);
  }
  if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
  Fit(true);
}

bool ScreenFittedMessageBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::Expose && !fitting_ && isVisible())
    Fit(false);
  return QMessageBox::eventFilter(watched, event);
}

bool ScreenFittedMessageBox::event(QEvent* event) {
  const bool handled = QMessageBox::event(event);
  const bool shownByProgram = event->type() == QEvent::Show && !event->spontaneous();
  if (!fitting_ && !shownByProgram && isVisible() && MayHaveBeenFramed(*event)) Fit(false);
  return handled;
}

QLabel* ScreenFittedMessageBox::TextLabel() const {
  return findChild<QLabel*>(kMessageLabelName, Qt::FindDirectChildrenOnly);
}

void ScreenFittedMessageBox::SetWidth(int width) {
  QLayout* boxLayout = layout();
  const int height = boxLayout->hasHeightForWidth() ? boxLayout->totalHeightForWidth(width)
                                                    : boxLayout->totalMinimumSize().height();
  setFixedSize(width, height);
}

void ScreenFittedMessageBox::Fit(bool showing) {
  // Its own resizing and moving come back here as events.
  const QScopedValueRollback<bool> fitting(fitting_, true);
  const QRect free = AvailableScreenArea();
  const QSize frame = FrameExtent(*this);
  const QSize room = ClientRoom(*this);
  const QSize placedSize = size();
  // Moved or activated with the frame it was fitted for: only kept on the area.
  if (showing || room != fittedRoom_) {
    fittedRoom_ = room;
    // The box takes its size for a new text at once, as wide as it chooses for its lines up to a
    // limit of its own, which may leave its frame past the free area.
    setText(wholeText_);
    QString text = wholeText_;
    // The box's width less the room its label has for a line: its icon, margins and spacing.
    int besideLabel = 0;
    std::optional<QFontMetrics> metrics;
    if (const QLabel* label = TextLabel()) {
      // The lines naming files are fitted to the label of a box as wide as the room.
      besideLabel = width() - label->contentsRect().width() + kRoundedPixel;
      metrics.emplace(label->font());
      text = PathLinesWithinWidth(wholeText_, label->font(), room.width() - besideLabel);
    }
    // Shown in a box within the room, and wide enough for its lines naming files, which the box
    // would otherwise break at its "/" and blanks, or anywhere.
    const auto show = [&](const QString& shown) {
      setText(shown);
      const int pathLines = metrics ? WidestPathLine(shown, *metrics) + besideLabel : 0;
      const int fitted = std::min(std::max(width(), pathLines), room.width());
      if (fitted != width()) SetWidth(fitted);
    };
    const auto fits = [&](const QString& shown) {
      show(shown);
      return height() + frame.height() <= free.height();
    };
    if (!fits(text)) show(LongestFittingCut(text, fits));
    shownText_ = this->text();
  }

  const QSize outer = size() + frame;
  QPoint at = pos();
  if (showing && size() != placedSize) {
    // Centred again for the size it has now, on its owner as it was.
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QPoint centre =
        owner != nullptr && owner->isVisible() ? owner->frameGeometry().center() : free.center();
    at = centre - QPoint(outer.width() / 2, outer.height() / 2);
  }
  const QPoint onArea = NearestPlaceOnArea(at, outer, free);
  if (onArea != pos()) move(onArea);
}

}  // namespace ui
