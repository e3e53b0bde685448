#include "platform/ui/message_fit.h"

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QShowEvent>
#include <QStringList>
#include <algorithm>
#include <functional>

#include "platform/ui/screen.h"

namespace ui {
namespace {

const QChar kLineBreak = QLatin1Char('\n');
// Height a text is measured in: taller than any text a box shows.
constexpr int kMeasuringHeight = 1 << 20;

int LineCount(const QString& text) { return static_cast<int>(text.count(kLineBreak)) + 1; }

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
  // The box sizes itself for its text here, and centres itself on its owner.
  QMessageBox::showEvent(event);
  if (text() != shownText_) wholeText_ = text();
  const QRect free = AvailableScreenArea();
  const QSize frame = FrameExtent(*this);
  const auto fits = [&](const QString& shown) {
    // The box takes its size for a new text at once.
    setText(shown);
    return height() + frame.height() <= free.height();
  };
  const bool cut = !fits(wholeText_);
  if (cut) setText(LongestFittingCut(wholeText_, fits));
  shownText_ = text();

  const QSize outer = size() + frame;
  QPoint at = pos();
  if (cut) {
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
