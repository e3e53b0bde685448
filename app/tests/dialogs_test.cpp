/*
 * Tests the program's dialogs: the message box's result, texts, layout, keys and font; whether the
 * shipped language files' texts fit the message box, print options and option buttons; the info
 * editor's loading, rounding, saving and photo; and the lux input's parsing, layout and keys. Each
 * dialog is shown through ui::RunModal, and a script pushed with ui::PushModalScript acts as the
 * user while it is shown. Scripts are taken by the dialogs in the order they open. The fixture
 * clears any leftover scripts after each test.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStringList>
#include <stdexcept>

#include "app/dialogs/About.h"
#include "app/dialogs/InfoEditForm.h"
#include "app/dialogs/InputLuxForm.h"
#include "app/dialogs/Option.h"
#include "app/dialogs/TCustMessageBox.h"
#include "app/reports/PrintSet.h"
#include "components/TCustBtn.h"
#include "dataset/meta_columns.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/fonts.h"
#include "platform/ui/image.h"
#include "platform/ui/tests/control_layout.h"
#include "testing/qt_temp_folder.h"

namespace {

class Dialogs : public ::testing::Test {
 protected:
  // A script that a failing test left unused would otherwise be taken by the next test's first
  // dialog.
  void TearDown() override { ui::ClearScripts(); }
};

// Shows the box the way every caller does and returns its result.
int Ask(TMessageForm& box, std::function<void(TMessageForm&)> user) {
  // The script acts on the box itself, so what user does ends the showing that RunModal started;
  // the result is read once RunModal returns.
  ui::PushModalScript([&](QDialog&) { user(box); });
  ui::RunModal(box);
  return box.GetResult();
}

TEST_F(Dialogs, MessageBoxReportsThePressedButtonOrMinusOne) {
  TMessageForm box;
  EXPECT_EQ(box.windowTitle(), "MessageForm");
  EXPECT_EQ(box.GetResult(), -1);
  // title0 is button 0's title; an empty one hides button 0, as the next test checks.
  struct Case {
    const char* title0;
    std::function<void(TMessageForm&)> user;
    int expected;
  } cases[] = {
      {"Cancel", [](TMessageForm& b) { b.button1->titleLabel()->Click(); }, 1},
      {"Cancel", [](TMessageForm& b) { b.button0->titleLabel()->Click(); }, 0},
      {"Cancel", [](TMessageForm& b) { b.close(); }, -1},
      // Closed through the frame after a showing that ended with button 1.
      {"", [](TMessageForm& b) { b.close(); }, -1},
  };
  for (const Case& c : cases) {
    box.SetMessage("Delete the selected rows?\nThis cannot be undone.", "Delete", "OK", c.title0);
    // SetMessage sets the result back to -1, whatever the previous case's showing returned.
    EXPECT_EQ(box.GetResult(), -1);
    EXPECT_EQ(Ask(box, c.user), c.expected);
    EXPECT_FALSE(box.isVisible());
  }
}

TEST_F(Dialogs, MessageBoxTextsAndOneButtonLayout) {
  TMessageForm box;
  box.SetMessage("Line one\nLine two", "Caption \u00e9", "Yes", "");
  EXPECT_EQ(box.messageLabel->text(), "Line one\nLine two");
  // The label does not wrap: the two lines stay the two lines given.
  EXPECT_FALSE(box.messageLabel->wordWrap());
  EXPECT_EQ(box.windowTitle(), "Caption \u00e9");
  EXPECT_EQ(box.button1->titleLabel()->text(), "Yes");
  // With button 0 hidden, button 1 sits at x 164; once button 0 has a title it sits at x 44, and
  // the box is 275 by 125.
  EXPECT_EQ(box.button1->geometry(), QRect(164, 80, 72, 33));
  EXPECT_FALSE(box.button0->isVisibleTo(&box));
  EXPECT_FALSE(box.button0->titleLabel()->isVisibleTo(&box));
  // The message label and the buttons must lie inside the box and not overlap.
  ui_test::ExpectInsideAndApart(box, {box.messageLabel, box.button0, box.button1});
  box.SetMessage("b", "c", "Yes", "No");
  EXPECT_TRUE(box.button0->isVisibleTo(&box));
  EXPECT_EQ(box.button0->titleLabel()->text(), "No");
  EXPECT_EQ(box.button0->geometry(), QRect(44, 80, 72, 33));
  EXPECT_EQ(box.size(), QSize(275, 125));
  ui_test::ExpectInsideAndApart(box, {box.messageLabel, box.button0, box.button1});
}

// A line naming a file in a folder too long for the label keeps the file's name, its folder
// shortened in the middle to the label's width; the other lines stand as they are.
TEST_F(Dialogs, MessageBoxShowsTheNameOfAFileInALongFolder) {
  TMessageForm box;
  // A home folder plus a 200-character folder name, far wider than the label.
  const QString folder = QStringLiteral("/home/kim/") + QString(200, QLatin1Char('x'));
  box.SetMessage(QStringLiteral("Not saved:\n%1/Config.dat").arg(folder), "Options", "OK", "");
  const QStringList lines = box.messageLabel->text().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], QStringLiteral("Not saved:"));
  // The start of the path and the end of the file's line stay; the middle is cut to an ellipsis
  // (U+2026).
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("/home/"))) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].contains(QStringLiteral("\u2026"))) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral("x/Config.dat"))) << lines[1].toStdString();
  EXPECT_LE(QFontMetrics(box.messageLabel->font()).horizontalAdvance(lines[1]),
            box.messageLabel->width());
}

// Presses a key on the dialog the way the keyboard does: to the focused widget, which passes
// on what it does not use.
void Press(QDialog& dialog, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // Without a focused widget, the key goes to the dialog itself.
  QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  // sendEvent delivers the press at once, so the script can check visibility right after it.
  QCoreApplication::sendEvent(target, &press);
}

TEST_F(Dialogs, EnterPressesTheFirstButtonOfTheMessageBox) {
  TMessageForm box;
  // Return and keypad Enter both give 1, button 1's number, whether or not button 0 is shown;
  // Escape gives -1, as closing through the frame does.
  struct Case {
    const char* title0;
    int key;
    Qt::KeyboardModifiers modifiers;
    int expected;
  } cases[] = {
      {"Cancel", Qt::Key_Return, Qt::NoModifier, 1},
      {"", Qt::Key_Return, Qt::NoModifier, 1},
      {"Cancel", Qt::Key_Enter, Qt::KeypadModifier, 1},
      {"Cancel", Qt::Key_Escape, Qt::NoModifier, -1},
  };
  for (const Case& c : cases) {
    box.SetMessage("Export the selected rows?", "Export", "OK", c.title0);
    EXPECT_EQ(Ask(box, [&](TMessageForm& b) { Press(b, c.key, c.modifiers); }), c.expected)
        << c.title0 << " " << c.key;
    EXPECT_FALSE(box.isVisible());
  }
}

TEST_F(Dialogs, EnterClosesTheAboutBoxAsEscapeDoes) {
  // A new box for each key, so every key is tried on a fresh showing.
  for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    TAboutForm about;
    bool closed = false;
    ui::PushModalScript([&](QDialog& d) {
      Press(d, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
      closed = !d.isVisible();
    });
    ui::RunModal(about);
    EXPECT_TRUE(closed) << key;
  }
}

QString ShippedText(const char* file) {
  // DOVO_LANG_DIR is pasted as a string literal before the slash; a file that cannot be opened
  // fails the test and yields an empty text.
  QFile in(QStringLiteral(DOVO_LANG_DIR "/") + QString::fromLatin1(file));
  EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file;
  return QString::fromUtf8(in.readAll());
}

// The value of the entry [tag] of a language file's text: what its double quotes enclose.
QString EntryValue(const QString& file, const QString& tag) {
  // The tag is escaped so its characters match literally; after it, anything but a double quote or
  // an opening brace may come before the quoted value. For the text [Exit] = "Quit" the capture is
  // Quit; with no match, captured(1) is empty, which the callers assert against.
  const QRegularExpression entry(
      QStringLiteral("\\[%1\\][^\"{]*\"([^\"]*)\"").arg(QRegularExpression::escape(tag)));
  return entry.match(file).captured(1);
}

TEST_F(Dialogs, MessageBoxQuestionsOfEveryLanguageFitTheUnwrappedLabel) {
  TMessageForm box;
  // The same tags are checked in each of the three shipped language files.
  for (const char* file :
       {"English.lang.txt", "ChineseTraditional.lang.txt", "ChineseSimplified.lang.txt"}) {
    const QString text = ShippedText(file);
    for (const char* tag :
         {"PopDeleteTitle", "PopClearAllTitle", "PopSaveCSVTitle", "FlickerOutRangeTitle"}) {
      const QString body = EntryValue(text, QString::fromLatin1(tag));
      ASSERT_FALSE(body.isEmpty()) << file << " " << tag;
      // Both button titles are given, so the box uses its two-button layout.
      box.SetMessage(body, "", "OK", "Cancel");
      const QLabel* label = box.messageLabel;
      // The label neither wraps nor grows: every line must fit as it stands.
      const QStringList lines = body.split(QLatin1Char('\n'));
      const QFontMetrics metrics(label->font());
      for (const QString& line : lines) {
        EXPECT_LE(metrics.horizontalAdvance(line), label->width()) << file << " " << tag;
      }
      // The lines together must fit the label's height at the font's line spacing: for example, 3
      // lines at a spacing of 20 need a height of 60.
      EXPECT_LE(metrics.lineSpacing() * static_cast<int>(lines.size()), label->height())
          << file << " " << tag;
    }
  }
}

TEST_F(Dialogs, PrintOptionTextsOfEveryLanguageFitTheirLabels) {
  TPrintForm form;
  for (const char* file :
       {"English.lang.txt", "ChineseTraditional.lang.txt", "ChineseSimplified.lang.txt"}) {
    const QString text = ShippedText(file);
    // Option label p takes the entry RadioLabelp, e.g. RadioLabel0 for the first.
    for (int p = 0; p < static_cast<int>(form.optionLabels.size()); ++p) {
      const QString option = EntryValue(text, QStringLiteral("RadioLabel%1").arg(p));
      ASSERT_FALSE(option.isEmpty()) << file << " " << p;
      const QLabel* label = form.optionLabels[static_cast<size_t>(p)];
      EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(option), label->width())
          << file << " " << option.toStdString();
    }
  }
  // The texts shown before a language is applied fit as well.
  for (const QLabel* label : form.optionLabels) {
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width())
        << label->text().toStdString();
  }
}

TEST_F(Dialogs, OptionButtonTitlesOfEveryLanguageFitTheirButtons) {
  TOptionForm form;
  // The tags follow the order of form.buttons, so button i is titled by tags[i]; the form must
  // have no more than four buttons.
  const char* const tags[] = {"Exit", "Enter", "DeleteAll", "strSelectDir"};
  for (const char* file :
       {"English.lang.txt", "ChineseTraditional.lang.txt", "ChineseSimplified.lang.txt"}) {
    const QString text = ShippedText(file);
    for (std::size_t i = 0; i < form.buttons.size(); ++i) {
      const QString title = EntryValue(text, QString::fromLatin1(tags[i]));
      ASSERT_FALSE(title.isEmpty()) << file << " " << tags[i];
      form.buttons[i]->SetTitle(title, 12, 0xFFFFFF);
      const QLabel* label = form.buttons[i]->titleLabel();
      // The title label's width after SetTitle must hold the title's full advance in the label's
      // font.
      EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(title), label->width())
          << file << " " << title.toStdString();
    }
  }
}

TEST_F(Dialogs, MessageBoxFontCoversTheChineseLanguageFiles) {
  TMessageForm box;
  // Each Chinese file's whole text goes into the box, so its fonts are tried on every character
  // the file holds.
  for (const char* file : {"ChineseTraditional.lang.txt", "ChineseSimplified.lang.txt"}) {
    const QString text = ShippedText(file);
    box.SetMessage(text, "", "OK", "Cancel");
    int cjk = 0;
    for (const QWidget* widget : {static_cast<QWidget*>(box.messageLabel),
                                  static_cast<QWidget*>(box.button0->titleLabel())}) {
      const QFontMetrics metrics(widget->font());
      for (char32_t c : text.toStdU32String()) {
        // ASCII and the byte-order mark U+FEFF are skipped; every other code point must be in the
        // widget's font.
        if (c < 0x80 || c == 0xFEFF) continue;
        // Counts characters of the CJK Unified Ideographs block, U+4E00 to U+9FFF, once per
        // widget.
        cjk += c >= 0x4E00 && c <= 0x9FFF;
        EXPECT_TRUE(metrics.inFontUcs4(c)) << file << " U+" << std::hex << static_cast<unsigned>(c);
      }
    }
    EXPECT_GT(cjk, 100) << file;  // the file is the Chinese one
  }
  EXPECT_TRUE(box.messageLabel->font().families().contains(ui::kCjkFallbackFamily));
}

// Joins the fields with a tab after each, the last one included: fields a and b give a, tab, b,
// tab.
std::string Row(std::array<std::string, kMetaColumnCount> f) {
  std::string text;
  for (const std::string& s : f) text += s + "\t";
  return text;
}

std::array<std::string, kMetaColumnCount> SampleFields() {
  // Fields 9 and 10 differ only in case, and field 18 holds a line break, which comes back intact
  // from the tab-joined row.
  return {"Lamp A",
          "Maker",
          "2024-05-01 10:00:00",
          "D:\\data\\lamp\\lamp.TXT",
          "Ann",
          "23.5",
          "",
          "1.5",
          "10",
          "yes",
          "YES",
          "25.03",
          "121.56",
          "KVZ-U1",
          "",
          "12.5",
          "0.04",
          "120",
          "first line\nsecond"};
}

TEST_F(Dialogs, InfoEditorShowsAndSavesTheFields) {
  TInfoEdit editor;
  editor.SetDecimalSeparator('.');
  editor.LoadFields(Row(SampleFields()));
  EXPECT_FALSE(editor.WasSaved());
  EXPECT_EQ(editor.productName_edit->text(), "Lamp A");
  // Only the bare file name of the stored path is shown.
  EXPECT_EQ(editor.fileName_edit->text(), "lamp.TXT");
  // The temperature 23.5 is shown rounded to 24; the empty humidity stays empty.
  EXPECT_EQ(editor.temperature_edit->text(), "24");
  EXPECT_EQ(editor.humidity_edit->text(), "");
  EXPECT_FALSE(editor.time_edit->isEnabled());
  EXPECT_EQ(editor.note_Memo->toPlainText(), "first line\nsecond");
  // "yes" is not "YES": the with-background switch is off.
  EXPECT_FALSE(editor.WithBackground());
  EXPECT_TRUE(editor.PcMeasurement());
  // An image and its unchanged copies share a cacheKey, so equal keys show that the switch
  // pictures are imgList's own images.
  EXPECT_EQ(editor.withBackground_img->Picture().cacheKey(), editor.imgList[0].cacheKey());
  EXPECT_EQ(editor.pcMeasure_img->Picture().cacheKey(), editor.imgList[1].cacheKey());
  EXPECT_FALSE(editor.withBackground_img->isEnabled());

  editor.user_edit->setText("Bob \u00fc");
  // The Save click is made while the editor is shown, as a user makes it.
  ui::PushModalScript([&](QDialog&) { editor.saveBtn->Click(); });
  ui::RunModal(editor);
  EXPECT_TRUE(editor.WasSaved());
  // Only the edited field changes: open-and-confirm keeps 23.5 (shown as 24), "yes" (shown as
  // off) and the full path (shown as a bare name).
  for (int i = 0; i < kMetaColumnCount; ++i) {
    EXPECT_EQ(editor.FieldEdited(i), i == kColUser) << i;
    EXPECT_EQ(editor.GetField(i),
              i == kColUser ? "Bob \u00fc" : SampleFields()[static_cast<size_t>(i)])
        << i;
  }
  // Clearing an edit is an edit too.
  editor.LoadFields(Row(SampleFields()));
  editor.manufacture_edit->clear();
  editor.temperature_edit->setText("21");
  // Saved without a showing, by calling the handler itself.
  editor.saveBtnClick(nullptr);
  EXPECT_TRUE(editor.FieldEdited(kColManufacturer));
  EXPECT_EQ(editor.GetField(kColManufacturer), "");
  EXPECT_TRUE(editor.FieldEdited(kColTemperature));
  EXPECT_EQ(editor.GetField(kColTemperature), "21");
  EXPECT_FALSE(editor.FieldEdited(kColUser));
  // The next load clears the saved flag.
  editor.LoadFields(Row(SampleFields()));
  EXPECT_FALSE(editor.WasSaved());
}

TEST_F(Dialogs, InfoEditorRoundsTemperatureAndHumidityHalfUpTowardZero) {
  TInfoEdit editor;
  // The expected texts match adding 0.5 and dropping the fraction: 23.4 gives 23.9, shown 23; -3.7
  // gives -3.2, shown -3; -0.7 gives -0.2, shown 0. Both 23.4 and 23,5 are read as decimals under
  // a comma separator, and 1e3 is read with its exponent.
  struct Case {
    char separator;
    const char* text;
    const char* shown;
  } cases[] = {{'.', "23.6", "24"}, {'.', "-3.7", "-3"}, {'.', "23.5", "24"}, {'.', "-0.7", "0"},
               {',', "23.4", "23"}, {',', "23,5", "24"}, {'.', "1e3", "1000"}};
  // Each case puts the same text in temperature (field 5) and humidity (field 6), so both edits
  // must show the same value.
  for (const Case& c : cases) {
    editor.SetDecimalSeparator(c.separator);
    auto f = SampleFields();
    f[5] = c.text;
    f[6] = c.text;
    editor.LoadFields(Row(f));
    EXPECT_EQ(editor.temperature_edit->text(), c.shown) << c.text;
    EXPECT_EQ(editor.humidity_edit->text(), c.shown) << c.text;
  }
}

TEST_F(Dialogs, InfoEditorShowsATemperatureThatIsNoNumberAsItStands) {
  TInfoEdit editor;
  editor.SetDecimalSeparator('.');
  auto f = SampleFields();
  f[5] = "warm";
  f[6] = "12abc";
  editor.LoadFields(Row(f));
  // A text that is not a number stays as written: 12abc is not cut to 12.
  EXPECT_EQ(editor.temperature_edit->text(), "warm");
  EXPECT_EQ(editor.humidity_edit->text(), "12abc");
  editor.saveBtnClick(nullptr);
  // Saved untouched, the field is not counted as edited and keeps its text.
  EXPECT_FALSE(editor.FieldEdited(5));
  EXPECT_EQ(editor.GetField(5), "warm");
}

QString WritePicture(const test_support::TempFolder& dir, const QString& name, const char* format) {
  // A 4 by 3 picture in a half-transparent colour, so the editor's loaded copy can be checked for
  // an alpha channel.
  QImage image(4, 3, QImage::Format_ARGB32);
  image.fill(QColor(10, 200, 30, 128));
  const QString path = test_support::QtPath(dir, name);
  EXPECT_TRUE(image.save(path, format));
  return path;
}

TEST_F(Dialogs, InfoEditorPhotoLoadsClearsAndIsKeptByPath) {
  test_support::TempFolder dir("dialogs");
  const QString png = WritePicture(dir, "product.png", "PNG");
  TInfoEdit editor;
  auto f = SampleFields();
  f[14] = png.toStdString();
  editor.LoadFields(Row(f));
  EXPECT_EQ(editor.PhotoPath(), png.toStdString());
  EXPECT_EQ(editor.Image_Buf.size(), QSize(4, 3));
  // The photo is held without the alpha channel that the saved PNG has.
  EXPECT_FALSE(editor.Image_Buf.hasAlphaChannel());
  EXPECT_EQ(editor.productImg->Picture().cacheKey(), editor.Image_Buf.cacheKey());

  // "Clear" and save leave field 14 empty.
  editor.clear_menuClick();
  EXPECT_EQ(editor.productImg->Picture().cacheKey(), editor.emptyProductImg.cacheKey());
  editor.saveBtnClick(nullptr);
  EXPECT_EQ(editor.GetField(14), "");

  // A photo that is not on this machine shows the empty picture and keeps its path.
  f[14] = test_support::QtPath(dir, "gone.png").toStdString();
  editor.LoadFields(Row(f));
  EXPECT_EQ(editor.productImg->Picture().cacheKey(), editor.emptyProductImg.cacheKey());
  editor.saveBtnClick(nullptr);
  EXPECT_EQ(editor.GetField(14), f[14]);
  // Keeping the unreachable path does not count as an edit.
  EXPECT_FALSE(editor.FieldEdited(14));

  // Add: the chosen picture is shown and kept.
  const QString bmp = WritePicture(dir, "other.bmp", "BMP");
  // Answers the editor's open-file request with the BMP path in place of a file dialog.
  ui::PushFileScript([&](const ui::FileRequest& r) {
    EXPECT_EQ(r.kind, ui::FileRequest::Open);
    return bmp;
  });
  editor.add_menuClick();
  EXPECT_EQ(editor.PhotoPath(), bmp.toStdString());
  editor.saveBtnClick(nullptr);
  EXPECT_EQ(editor.GetField(14), bmp.toStdString());
}

TEST_F(Dialogs, InfoEditorReadsByTheNameTestOnlyForPng) {
  test_support::TempFolder dir("dialogs");
  TInfoEdit editor;
  // Unreadable files: the PNG path (by the ".PNG"/".png" substring) leaves the picture alone,
  // the other loader raises its error.
  for (const char* name : {"photo.PNG.jpg", "broken.png"}) {
    QFile file(test_support::QtPath(dir, name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    // Both names contain .PNG or .png, so neither throws, however unreadable the bytes.
    EXPECT_NO_THROW(editor.LoadPhoto(test_support::QtPath(dir, name))) << name;
  }
  for (const char* name : {"photo.Png", "photo.jpg"}) {
    QFile file(test_support::QtPath(dir, name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    // A mixed-case .Png does not match the test, so it goes to the loader that throws.
    EXPECT_THROW(editor.LoadPhoto(test_support::QtPath(dir, name)), std::runtime_error) << name;
  }
  // A real JPEG named with ".PNG" inside still loads.
  const QString jpeg = WritePicture(dir, "shot.PNG.jpg", "JPEG");
  editor.LoadPhoto(jpeg);
  // Image_Buf takes the JPEG's size, 4 by 3.
  EXPECT_EQ(editor.Image_Buf.size(), QSize(4, 3));
}

TEST_F(Dialogs, LuxInputReadsAWholeNumberOr1000) {
  TInputLux lux;
  lux.confirmTitle = "Enter";
  lux.cancelTitle = "Exit";
  // Copies the two titles onto the buttons: the cancel title on button 0, the confirm title on
  // button 1.
  lux.SetButtonTitles();
  EXPECT_EQ(lux.button0->titleLabel()->text(), "Exit");
  EXPECT_EQ(lux.button1->titleLabel()->text(), "Enter");
  EXPECT_EQ(lux.button1->titleLabel()->font().pixelSize(), 16);
  EXPECT_EQ(lux.button0->geometry(), QRect(240, 48, 72, 33));
  EXPECT_EQ(lux.button1->geometry(), QRect(312, 48, 72, 33));
  ui_test::ExpectInsideAndApart(lux, {lux.luxValue_Edit, lux.button0, lux.button1});
  // The text the refusal box shows, as both its message and its caption.
  const QString inputError = QString::fromUtf8("數值輸入錯誤");
  // A whole number of no or negative lux is refused with the input error; the dialog stays open
  // and the lux keeps the last confirmed value.
  struct Case {
    const char* text;
    bool refused;
    int lux;
  } cases[] = {{"250", false, 250},  {"12.5", false, 1000}, {"", false, 1000},
               {"abc", false, 1000}, {"1", false, 1},       {"-40", true, 1},
               {"0", true, 1},       {"-0", true, 1},       {"+7", false, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The cases run in order on one dialog: the refused ones follow 1, so they expect the lux to
    // stay 1; 12.5, empty and abc are accepted and give 1000.
    lux.luxValue_Edit->setText(c.text);
    bool openAfterOk = false;
    ui::PushModalScript([&](QDialog& dialog) {
      lux.button1->titleLabel()->Click();
      openAfterOk = dialog.isVisible();
    });
    QString boxText, boxCaption;
    if (c.refused) {
      // The refusal box opens from the Ok click, inside the first script, so its script is pushed
      // second and taken by that box.
      ui::PushModalScript([&](QDialog& box) {
        if (const auto* message = qobject_cast<QMessageBox*>(&box)) boxText = message->text();
        boxCaption = box.windowTitle();
      });
    }
    ui::RunModal(lux);
    // No script is left over: the box script is pushed only for refused cases, and each one was
    // taken.
    EXPECT_EQ(ui::PendingScripts(), 0);
    EXPECT_EQ(openAfterOk, c.refused);
    EXPECT_EQ(lux.GetResult(), c.refused ? 0 : 1);
    EXPECT_EQ(lux.GetLux(), c.lux);
    EXPECT_EQ(boxText, c.refused ? inputError : QString());
    EXPECT_EQ(boxCaption, c.refused ? inputError : QString());
  }
  lux.luxValue_Edit->setText("40");
  ui::PushModalScript([&](QDialog&) { lux.button1->titleLabel()->Click(); });
  ui::RunModal(lux);
  // 40 is confirmed as the value that the closing and cancelling below must keep.
  ASSERT_EQ(lux.GetLux(), 40);
  // Closed through the frame right after a confirmed showing, or cancelled: result 0, and the
  // lux keeps the last confirmed value.
  lux.luxValue_Edit->setText("777");
  ui::PushModalScript([&](QDialog& d) { d.close(); });
  ui::RunModal(lux);
  EXPECT_EQ(lux.GetResult(), 0);
  EXPECT_EQ(lux.GetLux(), 40);
  ui::PushModalScript([&](QDialog&) { lux.button0->titleLabel()->Click(); });
  ui::RunModal(lux);
  EXPECT_EQ(lux.GetResult(), 0);
  EXPECT_EQ(lux.GetLux(), 40);
  // The edit keeps what was typed.
  EXPECT_EQ(lux.luxValue_Edit->text(), "777");
}

// The caption comes from the language file: its edit starts after it, however long it is,
// and stays where it was for a short one.
TEST_F(Dialogs, LuxInputEditFollowsItsCaption) {
  TInputLux lux;
  for (const char* caption : {"lx:", "Illuminance (lx):", "Illuminance value (lx):"}) {
    SCOPED_TRACE(caption);
    lux.TntLabel1->setText(QString::fromUtf8(caption));
    // The label is sized to its caption before the dialog is shown, so the edit's place has to
    // follow it.
    lux.TntLabel1->adjustSize();
    lux.show();
    ui_test::ExpectInsideAndApart(lux,
                                  {lux.TntLabel1, lux.luxValue_Edit, lux.button0, lux.button1});
    EXPECT_GE(lux.luxValue_Edit->x(), 112);
    // The edit starts at 112 or, when the caption ends past that, no further than 6 pixels after
    // its right edge: a caption whose right edge is at 150 allows x up to 157.
    EXPECT_LE(lux.luxValue_Edit->x(), std::max(112, lux.TntLabel1->geometry().right() + 1 + 6));
    EXPECT_EQ(lux.luxValue_Edit->y(), 32);
    lux.hide();
  }
}

// Enter in the value's edit confirms the value; Escape cancels.
TEST_F(Dialogs, EnterConfirmsTheLuxInput) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    int result;
    // A fresh dialog for each key; Escape cancels before any confirmation, so the lux is still 0.
    int lux;
  } cases[] = {{Qt::Key_Return, Qt::NoModifier, 1, 320},
               {Qt::Key_Enter, Qt::KeypadModifier, 1, 320},
               {Qt::Key_Escape, Qt::NoModifier, 0, 0}};
  for (const Case& c : cases) {
    TInputLux lux;
    bool closed = false;
    ui::PushModalScript([&](QDialog& d) {
      // Focus goes to the edit, so Press sends the key there first.
      lux.luxValue_Edit->setFocus();
      lux.luxValue_Edit->setText("320");
      Press(d, c.key, c.modifiers);
      closed = !d.isVisible();
    });
    ui::RunModal(lux);
    EXPECT_TRUE(closed) << c.key;
    EXPECT_EQ(lux.GetResult(), c.result) << c.key;
    EXPECT_EQ(lux.GetLux(), c.lux) << c.key;
  }
}

}  // namespace
