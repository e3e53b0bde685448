#include "platform/ui/message_fit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QStringList>

#include "platform/ui/dialog_runner.h"
#include "platform/ui/screen.h"

namespace ui {
namespace {

QString Lines(int count) {
  QStringList lines;
  for (int i = 1; i <= count; ++i) lines << QStringLiteral("line %1").arg(i);
  return lines.join(QLatin1Char('\n'));
}

TEST(MessageFit, FirstLinesEndInACountOfTheRest) {
  struct Case {
    int lines, kept;
    QString shown;
  } const cases[] = {
      {5, 2, QStringLiteral("line 1\nline 2\n\u2026 (+3)")},
      {5, 3, QStringLiteral("line 1\nline 2\nline 3\n\u2026 (+2)")},
      // A count would only take the last line's place.
      {5, 4, Lines(5)},
      {5, 9, Lines(5)},
      {1, 1, Lines(1)},
      // At least the first line stays.
      {5, 0, QStringLiteral("line 1\n\u2026 (+4)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lines << " lines, " << c.kept << " kept");
    EXPECT_EQ(FirstLinesAndCountOfRest(Lines(c.lines), c.kept), c.shown);
  }
}

// A label's text keeps as many first lines as its height holds with the count; one more would
// not fit.
TEST(MessageFit, TextWithinHeightKeepsTheMostLinesThatFit) {
  QFont font;
  font.setPixelSize(13);
  const QFontMetrics metrics(font);
  const int width = 240;
  const auto height = [&](const QString& text, bool wrap) {
    return metrics
        .boundingRect(QRect(0, 0, width, 100000),
                      Qt::AlignLeft | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0), text)
        .height();
  };
  for (const bool wrap : {false, true}) {
    SCOPED_TRACE(wrap ? "wrapped" : "one line each");
    const QString whole = Lines(100);
    const int room = height(Lines(10), wrap);
    const QString shown = TextWithinHeight(whole, font, width, wrap, room);
    const QStringList lines = shown.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.back(), QStringLiteral("\u2026 (+91)"));
    EXPECT_LE(height(shown, wrap), room);
    EXPECT_GT(height(FirstLinesAndCountOfRest(whole, 10), wrap), room);
    // A text that fits is left as it is.
    EXPECT_EQ(TextWithinHeight(Lines(10), font, width, wrap, room), Lines(10));
  }
  // Not even one line with the count fits: the first line and the count are shown all the same.
  EXPECT_EQ(TextWithinHeight(Lines(100), font, width, false, 1),
            QStringLiteral("line 1\n\u2026 (+99)"));
}

// The standard error box with a list longer than the screen: its frame and its OK button lie on
// the free area, and the list ends in the count of the lines left out; a short text is whole.
TEST(MessageFit, TheErrorBoxStaysOnTheScreen) {
  for (const QSize screen : {QSize(800, 600), QSize(1366, 768)}) {
    SCOPED_TRACE(screen.height());
    SetScreenSizeOverride(screen);
    for (const int count : {5, 300}) {
      SCOPED_TRACE(count);
      bool shown = false;
      PushModalScript([&](QDialog& dialog) {
        shown = true;
        QCoreApplication::processEvents();
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        const QRect free = AvailableScreenArea();
        const QRect frame(box.pos(), box.size() + FrameExtent(box));
        EXPECT_TRUE(free.contains(frame)) << frame.y() << " + " << frame.height();
        const QAbstractButton* ok = box.button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->isVisible());
        const QRect onBox(ok->mapTo(&box, QPoint(0, 0)), ok->size());
        EXPECT_TRUE(box.rect().contains(onBox));
        const QStringList lines = box.text().split(QLatin1Char('\n'));
        if (count == 5) {
          EXPECT_EQ(box.text(), Lines(count));
          return;
        }
        ASSERT_GE(lines.size(), 2);
        const QString rest = QStringLiteral("\u2026 (+%1)").arg(count - lines.size() + 1);
        EXPECT_EQ(lines.back(), rest);
        EXPECT_EQ(lines.front(), QStringLiteral("line 1"));
      });
      ShowErrorBox(nullptr, QStringLiteral("Load error"), Lines(count));
      EXPECT_TRUE(shown);
    }
    ClearScreenSizeOverride();
  }
  ClearScripts();
}

}  // namespace
}  // namespace ui
