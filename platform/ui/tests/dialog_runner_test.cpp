/*
 * Tests of the scripted dialog runner: scripts pushed with PushModalScript or PushFileScript are
 * taken in push order by RunModal and the file choosers, each handed the shown dialog or the
 * request, and what a script chooses is returned instead of waiting for a user. A showing that
 * finds no script left is cancelled and counted by UnscriptedShowings. TearDown clears leftover
 * scripts so one test's queue never reaches the next, and ToQtNameFilters is checked both by its
 * text and by what a Qt file dialog then lists.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPushButton>

#include "platform/ui/dialog_runner.h"

namespace ui {
namespace {

class DialogRunner : public ::testing::Test {
 protected:
  void TearDown() override { ClearScripts(); }
};

TEST_F(DialogRunner, ScriptGetsTheShownDialogAndItsChoiceIsTheResult) {
  QDialog dialog;
  bool wasVisible = false;
  // The script runs while the dialog is up, so it sees it visible and modal and can end it with
  // any result code.
  PushModalScript([&](QDialog& d) {
    wasVisible = d.isVisible() && d.isModal();
    d.done(7);
  });
  EXPECT_EQ(RunModal(dialog), 7);
  EXPECT_TRUE(wasVisible);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(PendingScripts(), 0);
}

TEST_F(DialogRunner, ADialogTheScriptLeavesOpenIsCancelled) {
  QDialog dialog;
  // The dialog is preset to Accepted, so a Rejected result shows that RunModal rejects a dialog
  // left open, rather than returning whatever result it held before.
  dialog.setResult(QDialog::Accepted);
  PushModalScript([](QDialog&) {});
  EXPECT_EQ(RunModal(dialog), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DialogRunner, ScriptsAreUsedInOrderAndAMissingOneIsCountedNotAwaited) {
  QDialog first, second, third;
  PushModalScript([](QDialog& d) { d.accept(); });
  PushModalScript([](QDialog& d) { d.done(3); });
  EXPECT_EQ(RunModal(first), QDialog::Accepted);
  EXPECT_EQ(RunModal(second), 3);
  // The third showing finds the queue empty, returns Rejected at once and adds one to
  // UnscriptedShowings.
  EXPECT_EQ(RunModal(third), QDialog::Rejected);
  EXPECT_EQ(UnscriptedShowings(), 1);
}

TEST_F(DialogRunner, FileChoosersTakeTheScriptedAnswerAndSeeTheRequest) {
  FileRequest seen;
  PushFileScript([&](const FileRequest& r) {
    seen = r;
    return QStringLiteral("/tmp/x.bmp");
  });
  EXPECT_EQ(RunSaveFileDialog(nullptr, "Save", "Bitmap Files (*.bmp)|*.bmp|", "bmp"),
            QStringLiteral("/tmp/x.bmp"));
  EXPECT_EQ(seen.kind, FileRequest::Save);
  EXPECT_EQ(seen.defaultSuffix, QStringLiteral("bmp"));
  EXPECT_EQ(seen.filter, QStringLiteral("Bitmap Files (*.bmp)|*.bmp|"));
  // No script left: the chooser is cancelled.
  EXPECT_TRUE(RunOpenFileDialog(nullptr, "Open", "").isEmpty());
  EXPECT_EQ(UnscriptedShowings(), 1);
}

TEST_F(DialogRunner, ErrorBoxShowsThePlainTextWithOneButton) {
  QString text;
  int buttons = 0;
  PushModalScript([&](QDialog& d) {
    // ShowErrorBox shows a QMessageBox, so the cast holds; clicking its Ok button ends the
    // showing.
    auto& box = dynamic_cast<QMessageBox&>(d);
    text = box.text();
    buttons = static_cast<int>(box.buttons().size());
    EXPECT_EQ(box.textFormat(), Qt::PlainText);
    box.button(QMessageBox::Ok)->click();
  });
  // The markup has to come back unchanged, which the plain text format guarantees.
  ShowErrorBox(nullptr, "Orvilux", "<b>not bold</b>");
  EXPECT_EQ(text, QStringLiteral("<b>not bold</b>"));
  EXPECT_EQ(buttons, 1);
}

TEST(NameFilters, ChooserFiltersBecomeQtNameFilters) {
  // A chooser filter is description|patterns pairs: ';' between patterns becomes a space, the
  // description's own list in parentheses is replaced by the patterns, an empty description takes
  // its pattern, and a lone pattern left unpaired at the end is dropped.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Bitmap Files (*.bmp)|*.bmp|", "Bitmap Files (*.bmp)"},
      {"All Files(*.bmp, *.jpg, *.png)|*.bmp;*.jpg;*.png|*.bmp|*.jpg|*.png",
       "All Files (*.bmp *.jpg *.png);;*.bmp (*.jpg)"},
      {"CSV|*.csv|Project|*.dat", "CSV (*.csv);;Project (*.dat)"},
      {"|*.txt", "*.txt (*.txt)"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToQtNameFilters(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  }
}

// What a chooser lists is decided by Qt's reading of the filter, so ask the chooser itself.
TEST(NameFilters, TheChooserListsEveryFileTheFilterNames) {
  struct Case {
    const char* filter;
    const char* file;
    bool listed;
  } cases[] = {
      {"All Files(*.bmp, *.jpg, *.png)|*.bmp;*.jpg;*.png|", "photo.bmp", true},
      {"All Files(*.bmp, *.jpg, *.png)|*.bmp;*.jpg;*.png|", "photo.jpg", true},
      {"All Files(*.bmp, *.jpg, *.png)|*.bmp;*.jpg;*.png|", "photo.png", true},
      {"All Files(*.bmp, *.jpg, *.png)|*.bmp;*.jpg;*.png|", "photo.txt", false},
      {"Bitmap Files (*.bmp)|*.bmp|", "chart.bmp", true},
      {"Bitmap Files (*.bmp)|*.bmp|", "chart.png", false},
  };
  for (const Case& c : cases) {
    // Qt's own dialog is needed here, because the test reads the filter back from its
    // QFileSystemModel child.
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(ToQtNameFilters(QString::fromUtf8(c.filter)));
    const auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    // QDir::match applies the model's name filters, so each file is checked against exactly what
    // Qt made of the converted filter.
    EXPECT_EQ(QDir::match(model->nameFilters(), QString::fromUtf8(c.file)), c.listed)
        << c.filter << " " << c.file;
  }
}

}  // namespace
}  // namespace ui
