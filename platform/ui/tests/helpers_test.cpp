/*
 * Tests of the form layer's helpers: the model's colour layout, the decimal separator, the screen
 * size override and placement on the free area, the folder chooser, the application's handling of
 * exceptions thrown from event handlers, the timer, the clickable label, the speed button's hint,
 * and the font fallback family. Dialogs are answered by scripts pushed to the dialog runner. The
 * screen size override and the script queue outlive a single test, so the tests that set them
 * clear them before they end.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTextDocument>
#include <stdexcept>

#include "platform/ui/application.h"
#include "platform/ui/click_label.h"
#include "platform/ui/colour.h"
#include "platform/ui/decimal_separator.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/fonts.h"
#include "platform/ui/screen.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/timer.h"
#include "platform/ui/window_helpers.h"

namespace ui {
namespace {

// Model colours are 0x00BBGGRR: the lowest byte is red, so 0x0000FF gives pure red and 0xF29F4D
// gives red 0x4D, green 0x9F, blue 0xF2; FromQColor must give back the same number.
TEST(Colour, ModelColoursKeepBlueInTheHighByte) {
  struct Case {
    std::uint32_t model;
    int r, g, b;
  } cases[] = {{0x0000FF, 255, 0, 0},
               {0xFF0000, 0, 0, 255},
               {0x262523, 0x23, 0x25, 0x26},
               {0xF29F4D, 0x4D, 0x9F, 0xF2},
               {0xFFFFFF, 255, 255, 255}};
  for (const Case& c : cases) {
    const QColor q = ToQColor(c.model);
    EXPECT_EQ(q, QColor(c.r, c.g, c.b)) << std::hex << c.model;
    EXPECT_EQ(FromQColor(q), c.model);
  }
  // Bits above the blue byte are not a colour.
  EXPECT_EQ(ToQColor(0xAA000000u), QColor(0, 0, 0));
}

TEST(DecimalSeparator, TheLocalesSeparatorOrAPointWhereItHasNo8BitForm) {
  struct Case {
    const char* locale;
    char separator;
  } cases[] = {{"en_US", '.'}, {"de_DE", ','}, {"fr_FR", ','}, {"ar_EG", '.'}, {"fa_IR", '.'}};
  for (const Case& c : cases) {
    // The two locales whose separator has no 8-bit form fall back to '.', and the others give
    // their own character.
    EXPECT_EQ(DecimalSeparatorOf(QLocale(QString::fromLatin1(c.locale))), c.separator) << c.locale;
  }
  // Arabic locales really do use a separator outside ASCII.
  EXPECT_GT(QLocale(QStringLiteral("ar_EG")).decimalPoint().at(0).unicode(), 0x7F);
}

TEST(Screen, OverrideDecidesTheSizeAndTheSmallScreenTest) {
  struct Case {
    int width;
    bool small;
  } cases[] = {{1920, false}, {1366, false}, {1024, false}, {900, false}, {899, true}, {800, true}};
  // IsSmallScreen is true below a width of 900: 900 counts as large, 899 as small.
  for (const Case& c : cases) {
    SetScreenSizeOverride(QSize(c.width, 700));
    EXPECT_EQ(ScreenSize(), QSize(c.width, 700));
    EXPECT_EQ(IsSmallScreen(), c.small) << c.width;
  }
  ClearScreenSizeOverride();
  // Once the override is cleared, ScreenSize reports the primary screen's own size again.
  EXPECT_EQ(ScreenSize(), QGuiApplication::primaryScreen()->size());
}

// A box is moved as little as it takes to lie on the area; one longer than the area along an
// axis starts where the area starts.
TEST(Screen, NearestPlaceOnAreaMovesABoxOnlyAsFarAsItMustToLieOnIt) {
  const QRect area(10, 20, 800, 560);  // right 809, bottom 579
  // Worked case: at x 600 a 300-wide box would end at 899, past the right edge 809, so it moves to
  // 510 and ends at 809; at y 500 a 200-high box likewise moves to 380.
  struct Case {
    QPoint at;
    QSize outer;
    QPoint expected;
  } const cases[] = {
      {{100, 100}, {300, 200}, {100, 100}},  // on the area already
      {{10, 20}, {800, 560}, {10, 20}},      // filling it exactly
      {{600, 500}, {300, 200}, {510, 380}},  // past its right and bottom edges
      {{-50, 0}, {300, 200}, {10, 20}},      // before its left and top edges
      {{300, 50}, {900, 200}, {10, 50}},     // wider than the area
      {{300, 50}, {300, 700}, {300, 20}},    // higher than the area
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NearestPlaceOnArea(c.at, c.outer, area), c.expected)
        << c.at.x() << "," << c.at.y() << " " << c.outer.width() << "x" << c.outer.height();
  }
}

// A window kept on the free area: no smaller than the area holds with its frame, and made
// smaller and moved back onto the area where it reaches past it.
TEST(Screen, AWindowKeptOnTheFreeAreaStaysOnItWithItsFrame) {
  SetScreenSizeOverride(QSize(800, 600));
  QWidget window;
  window.resize(640, 400);
  KeepOnFreeArea(&window, QSize(700, 700));
  window.show();
  QCoreApplication::processEvents();
  const QRect free = AvailableScreenArea();
  const QSize frame = window.frameGeometry().size() - window.size();
  // Room is what the free area leaves for the window once its frame is taken off.
  const QSize room = free.size() - frame;
  // The smallest size asked for is higher than the area holds.
  EXPECT_EQ(window.minimumSize(), QSize(700, room.height()));
  EXPECT_TRUE(free.contains(window.frameGeometry()));

  // Asked for 1000x900, the window is cut down to exactly the room.
  window.resize(1000, 900);
  QCoreApplication::processEvents();
  EXPECT_EQ(window.size(), room);
  EXPECT_TRUE(free.contains(window.frameGeometry()));

  // The 720 width fits, but at x 300 the frame would pass the right edge, so the window moves left
  // until it ends on the edge; the height stays capped at the room.
  window.resize(720, 500);
  window.move(300, 250);
  QCoreApplication::processEvents();
  EXPECT_EQ(window.size(), QSize(720, room.height()));
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(room.width() - 720, 0));

  // The window is watched once: a second call changes nothing.
  KeepOnFreeArea(&window, QSize(100, 100));
  EXPECT_EQ(window.minimumSize(), QSize(700, room.height()));
  ClearScreenSizeOverride();
}

TEST(BrowseFolder, ChosenFolderIsStoredAndCancelLeavesThePathAlone) {
  // The chosen path has non-ASCII letters, so the test also checks that it reaches the
  // std::u16string intact.
  std::u16string path = u"keep";
  PushFileScript([](const FileRequest& r) {
    EXPECT_EQ(r.kind, FileRequest::Folder);
    EXPECT_EQ(r.caption, QStringLiteral("Pick"));
    return QStringLiteral("/data/\u00e9t\u00e9");
  });
  EXPECT_TRUE(BrowseForFolder("Pick", nullptr, &path));
  EXPECT_EQ(path, u"/data/\u00e9t\u00e9");
  // An empty answer means cancel: BrowseForFolder returns false and the path keeps the last
  // choice.
  PushFileScript([](const FileRequest&) { return QString(); });
  EXPECT_FALSE(BrowseForFolder("Pick", nullptr, &path));
  EXPECT_EQ(path, u"/data/\u00e9t\u00e9");
  ClearScripts();
}

// Throws from its event handler on a User event, which is the case the application has to catch.
class Thrower : public QObject {
 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User)
      throw std::runtime_error("'abc' is not a valid floating point value");
    return QObject::event(e);
  }
};

TEST(Application, AnExceptionFromAHandlerIsShownAndTheLoopGoesOn) {
  auto* app = dynamic_cast<TApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  // The application title becomes the caption of the error box.
  app->SetTitle("Orvilux");
  QString caption, text;
  PushModalScript([&](QDialog& d) {
    caption = d.windowTitle();
    text = dynamic_cast<QMessageBox&>(d).text();
    d.accept();
  });
  const int before = app->ShownExceptions();
  Thrower thrower;
  // The event is posted rather than sent, so it is delivered, and throws, inside processEvents'
  // dispatch.
  QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  EXPECT_EQ(app->ShownExceptions(), before + 1);
  EXPECT_EQ(caption, QStringLiteral("Orvilux"));
  EXPECT_EQ(text, QStringLiteral("'abc' is not a valid floating point value"));
  // Events keep flowing afterwards.
  bool ran = false;
  // A queued call runs only if the loop still delivers events after the exception.
  QMetaObject::invokeMethod(
      &thrower, [&] { ran = true; }, Qt::QueuedConnection);
  QCoreApplication::processEvents();
  EXPECT_TRUE(ran);
  ClearScripts();
}

TEST(Timer, EnablingTwiceKeepsOneRunningTimerAndDisablingStopsIt) {
  TTimer timer(nullptr, 120);
  int ticks = 0;
  timer.onTimer = [&] { ++ticks; };
  EXPECT_FALSE(timer.Enabled());
  timer.SetEnabled(true);
  // Enabling an enabled timer must not start a second one.
  timer.SetEnabled(true);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 120);
  // Changing the interval keeps the timer running at the new interval.
  timer.SetInterval(5);
  EXPECT_TRUE(timer.Enabled());
  QElapsedTimer clock;
  clock.start();
  // Waits at most two seconds for two 5 ms ticks, so a stopped timer fails the test instead of
  // hanging it.
  while (ticks < 2 && clock.elapsed() < 2000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_GE(ticks, 2);
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Enabled());
}

TEST(ClickLabel, LeftClickInsideRunsTheHandlerWithTheLabelAsSender) {
  TClickLabel label;
  label.resize(50, 20);
  label.SetTag(4);
  QObject* sender = nullptr;
  int clicks = 0;
  label.onClick = [&](QObject* s) {
    sender = s;
    ++clicks;
  };
  // Only releases are sent: the label reacts to the release alone.
  auto release = [&](Qt::MouseButton button, QPointF at) {
    QMouseEvent e(QEvent::MouseButtonRelease, at, label.mapToGlobal(at), button, Qt::NoButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(&label, &e);
  };
  release(Qt::LeftButton, {5, 5});
  release(Qt::RightButton, {5, 5});
  // Only the first counts: the right button is ignored, and x 80 lies outside the 50-wide label.
  release(Qt::LeftButton, {80, 5});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(sender, &label);
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
  // 0x00FF00 is green in the model layout, as its green byte sits in the middle.
  label.SetFontColor(0x00FF00);
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0, 255, 0));
}

TEST(SpeedButton, HintShowsOnlyWhileHintsAreOnAndClicksReachTheHandler) {
  TSpeedButton button;
  button.SetHint("Save");
  // The hint is kept but shows as a tool tip only after SetShowHint(true).
  EXPECT_TRUE(button.toolTip().isEmpty());
  button.SetShowHint(true);
  EXPECT_EQ(button.toolTip(), QStringLiteral("Save"));
  // A hint changed while hints are on updates the tool tip at once.
  button.SetHint("Open");
  EXPECT_EQ(button.toolTip(), QStringLiteral("Open"));
  QObject* sender = nullptr;
  button.onClick = [&](QObject* s) { sender = s; };
  button.click();
  EXPECT_EQ(sender, &button);
}

TEST(SpeedButton, AHintThatLooksLikeMarkupShowsAsTheTextItIs) {
  TSpeedButton button;
  button.SetShowHint(true);
  for (const QString& hint : {QStringLiteral("<b>Save</b> <img src=\"/etc/x.png\">"),
                              QStringLiteral("<a href=\"http://example.com\">Open</a>"),
                              QStringLiteral("Zoom & <pointer>")}) {
    button.SetHint(hint);
    // A tool tip is rendered as rich text when it looks like markup, else as it stands.
    QTextDocument shown;
    if (Qt::mightBeRichText(button.toolTip())) {
      shown.setHtml(button.toolTip());
    } else {
      shown.setPlainText(button.toolTip());
    }
    // However Qt renders the tool tip, its visible text must equal the hint, so none of this
    // markup is interpreted.
    EXPECT_EQ(shown.toPlainText(), hint);
  }
}

}  // namespace
}  // namespace ui

// The application font and FamilyFont both end with the CJK fallback family exactly once, and
// WithCjkFallback leaves a font that already has it unchanged.
TEST(Fonts, TheDefaultFontAndTheFormFontsListTheCjkFamilyOnceAfterTheirOwn) {
  const QString cjk = QString::fromLatin1(ui::kCjkFallbackFamily);
  EXPECT_EQ(QApplication::font().families().count(cjk), 1);
  EXPECT_EQ(QApplication::font().families().last(), cjk);
  const QFont form = ui::FamilyFont(QStringLiteral("MS Sans Serif"), 13);
  EXPECT_EQ(form.families(), QStringList({QStringLiteral("MS Sans Serif"), cjk}));
  EXPECT_EQ(form.pixelSize(), 13);
  EXPECT_EQ(ui::WithCjkFallback(form).families(), form.families());
  // A font the user picked keeps its size and style.
  QFont bold(QStringLiteral("DejaVu Sans"), 11);
  bold.setBold(true);
  const QFont withFallback = ui::WithCjkFallback(bold);
  EXPECT_TRUE(withFallback.bold());
  EXPECT_EQ(withFallback.pointSize(), 11);
  EXPECT_EQ(withFallback.families().first(), QStringLiteral("DejaVu Sans"));
}

TEST(Fonts, AFamilyListGetsTheCjkFamilyOnceAtTheEnd) {
  const QString cjk = QString::fromLatin1(ui::kCjkFallbackFamily);
  const QString arial = QStringLiteral("Arial");
  const QString jhengHei = QStringLiteral("Microsoft JhengHei");
  EXPECT_EQ(ui::FamiliesWithCjkFallback({arial}), QStringList({arial, cjk}));
  EXPECT_EQ(ui::FamiliesWithCjkFallback({jhengHei, arial}), QStringList({jhengHei, arial, cjk}));
  // A list that already ends with the fallback is left as it is, and an empty list yields the
  // fallback alone.
  EXPECT_EQ(ui::FamiliesWithCjkFallback({arial, cjk}), QStringList({arial, cjk}));
  EXPECT_EQ(ui::FamiliesWithCjkFallback({}), QStringList({cjk}));
}
