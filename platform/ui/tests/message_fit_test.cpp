#include "platform/ui/message_fit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QExposeEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QRegion>
#include <QStringList>
#include <QWindow>
#include <algorithm>
#include <functional>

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

bool HasLoneSurrogate(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isHighSurrogate()) {
      if (i + 1 == text.size() || !text[i + 1].isLowSurrogate()) return true;
      ++i;
    } else if (text[i].isLowSurrogate()) {
      return true;
    }
  }
  return false;
}

// A line naming a file whose folder is too long for the width keeps the file's name and what
// follows it, and as much of the folder's start and end as fit around the mark of what is left
// out; other lines are left as they are.
TEST(MessageFit, PathLinesKeepTheFilesNameAndShortenTheFolderInItsMiddle) {
  QFont font;
  font.setPixelSize(13);
  const QFontMetrics metrics(font);
  constexpr int kWidth = 300;
  const QString longFolder =
      QStringLiteral("/home/kim/") + QString(120, QLatin1Char('m')) + QStringLiteral("/2024-05/");
  const QString longName = QString(80, QLatin1Char('n')) + QStringLiteral(".txt");
  const QString prose = QStringLiteral("holds a value that is not a number ").repeated(5);
  struct Case {
    const char* what;
    QString line;
    QString head;  // the shown line starts with it
    QString tail;  // and ends with it
    bool shortened;
    QString exactly = QString();  // the shown line, where only one can fit
  } const cases[] = {
      {"short path", QStringLiteral("/home/kim/lamp1.txt: cannot be opened"), QString(), QString(),
       false},
      {"long folder", longFolder + QStringLiteral("lamp1.txt: cannot be opened"),
       QStringLiteral("/home/kim"), QStringLiteral("2024-05/lamp1.txt: cannot be opened"), true},
      {"long folder after words", QStringLiteral("Not saved: ") + longFolder + "Config.dat",
       QStringLiteral("Not saved: /home/"), QStringLiteral("2024-05/Config.dat"), true},
      {"a reason with a slash", longFolder + QStringLiteral("lamp1.txt: Input/output error"),
       QStringLiteral("/home/"), QStringLiteral("/lamp1.txt: Input/output error"), true},
      {"a path alone", longFolder + QStringLiteral("lamp1.txt"), QStringLiteral("/home/"),
       QStringLiteral("/2024-05/lamp1.txt"), true},
      {"a name wider than the line", longFolder + longName + QStringLiteral(": is too large"),
       QString(), QString(), true, QStringLiteral("/\u2026/") + longName + ": is too large"},
      {"folders of characters of two units",
       QStringLiteral("/") + QString::fromUcs4(U"\U0001F4A1").repeated(80) +
           QStringLiteral("/lamp1.txt"),
       QStringLiteral("/"), QStringLiteral("/lamp1.txt"), true},
      {"prose", prose, QString(), QString(), false},
      {"a slash inside a word", QStringLiteral("either/or ") + prose, QString(), QString(), false},
      {"a name at the root", QStringLiteral("/") + longName, QString(), QString(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString shown = PathLineWithinWidth(c.line, metrics, kWidth);
    EXPECT_FALSE(HasLoneSurrogate(shown)) << shown.toStdString();
    if (!c.exactly.isEmpty()) {
      EXPECT_EQ(shown, c.exactly);
      continue;
    }
    if (!c.shortened) {
      EXPECT_EQ(shown, c.line);
      continue;
    }
    EXPECT_LE(metrics.horizontalAdvance(shown), kWidth) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(c.head)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(c.tail)) << shown.toStdString();
    EXPECT_EQ(shown.count(QStringLiteral("\u2026")), 1) << shown.toStdString();
    // As much as fits: the line is shortened by no more than a character or two's width.
    EXPECT_GT(metrics.horizontalAdvance(shown), kWidth - 3 * metrics.maxWidth())
        << shown.toStdString();
  }
  // Line by line, in a text of several.
  const QString text = QStringLiteral("These files were not loaded:\n") + longFolder +
                       QStringLiteral("a.txt: ends too early\n") + longFolder +
                       QStringLiteral("b.txt: is too large");
  const QStringList lines = PathLinesWithinWidth(text, font, kWidth).split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], QStringLiteral("These files were not loaded:"));
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral("/a.txt: ends too early")));
  EXPECT_TRUE(lines[2].endsWith(QStringLiteral("/b.txt: is too large")));
  for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), kWidth);
}

// Shows the standard error box with text on a screen of the given size and hands it to check
// while it is shown, with its frame on the free area.
void ShowErrorBoxOn(QSize screen, const QString& text,
                    const std::function<void(QMessageBox&)>& check) {
  SetScreenSizeOverride(screen);
  bool shown = false;
  PushModalScript([&](QDialog& dialog) {
    shown = true;
    QCoreApplication::processEvents();
    auto& box = dynamic_cast<QMessageBox&>(dialog);
    const QRect free = AvailableScreenArea();
    const QRect frame(box.pos(), box.size() + FrameExtent(box));
    EXPECT_TRUE(free.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    check(box);
  });
  ShowErrorBox(nullptr, QStringLiteral("Load error"), text);
  EXPECT_TRUE(shown);
  ClearScreenSizeOverride();
  ClearScripts();
}

// The standard error box with a list longer than the screen: its frame and its OK button lie on
// the free area, and the list ends in the count of the lines left out; a short text is whole.
TEST(MessageFit, TheErrorBoxStaysOnTheScreen) {
  for (const QSize screen : {QSize(800, 600), QSize(1366, 768)}) {
    SCOPED_TRACE(screen.height());
    for (const int count : {5, 300}) {
      SCOPED_TRACE(count);
      ShowErrorBoxOn(screen, Lines(count), [&](QMessageBox& box) {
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
    }
  }
}

// A box shown with a frame that turns out wider than the room left for it, where it stands:
// exposed by the window manager, it is fitted again, its frame on the free area.
TEST(MessageFit, TheErrorBoxIsFittedAgainWhenItsWindowIsExposed) {
  const QRect small(0, 0, 800, 600);
  const QString folder = QStringLiteral("/data/") + QString(239, QLatin1Char('f'));
  QStringList lines{QStringLiteral("These files were not loaded:")};
  for (int f = 0; f < 3; ++f)
    lines << QStringLiteral("%1/lamp%2.txt: ends too early").arg(folder).arg(f);
  ShowErrorBoxOn(QSize(1366, 768), lines.join(QLatin1Char('\n')), [&](QMessageBox& box) {
    ASSERT_GT(box.width(), small.width());
    SetScreenSizeOverride(small.size());
    QExposeEvent exposed(QRegion(box.rect()));
    QCoreApplication::sendEvent(box.windowHandle(), &exposed);
    QCoreApplication::processEvents();
    const QRect frame(box.pos(), box.size() + FrameExtent(box));
    EXPECT_TRUE(small.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
  });
}

// The standard error box listing files in a folder too long for the screen: no wider than the
// room beside its frame, each line on one row of its label, naming its file.
TEST(MessageFit, TheErrorBoxShowsEachFilesNameWithinTheScreensWidth) {
  constexpr int kFiles = 12;
  const QString folder = QStringLiteral("/data/") + QString(239, QLatin1Char('f'));
  QStringList lines{QStringLiteral("These files were not loaded:")};
  for (int f = 0; f < kFiles; ++f)
    lines << QStringLiteral("%1/lamp%2.txt: ends too early").arg(folder).arg(f);
  for (const QSize screen : {QSize(800, 600), QSize(1366, 768)}) {
    SCOPED_TRACE(screen.width());
    ShowErrorBoxOn(screen, lines.join(QLatin1Char('\n')), [&](QMessageBox& box) {
      const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      ASSERT_NE(label, nullptr);
      const QFontMetrics metrics(label->font());
      const QStringList shownLines = box.text().split(QLatin1Char('\n'));
      ASSERT_EQ(shownLines.size(), kFiles + 1);
      // No line is broken over two rows: the label is as high as it would be at any width.
      EXPECT_EQ(label->heightForWidth(label->width()), label->heightForWidth(QWIDGETSIZE_MAX));
      EXPECT_EQ(shownLines[0], lines[0]);
      for (int f = 0; f < kFiles; ++f) {
        const QString& line = shownLines[f + 1];
        EXPECT_TRUE(line.endsWith(QStringLiteral("/lamp%1.txt: ends too early").arg(f)))
            << line.toStdString();
        EXPECT_TRUE(line.startsWith(QStringLiteral("/data/f"))) << line.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(line), label->contentsRect().width());
      }
    });
  }
}

}  // namespace
}  // namespace ui
