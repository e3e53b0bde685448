// The print setup dialog on its own: header rows from a row's information text, the pictures
// and their fit, the option groups, the buttons; and the picture loader it shares with the info
// editor.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <string>

#include "app/art/picture_file.h"
#include "app/forms/forms.h"
#include "app/reports/PrintSet.h"
#include "app/reports/ReportForm.h"
#include "app/reports/TimeReport.h"
#include "app/tests/scoped_forms.h"
#include "components/TCustBtn.h"
#include "dataset/meta_columns.h"
#include "platform/ui/click_label.h"
#include "platform/ui/colour.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/image.h"
#include "testing/qt_temp_folder.h"

namespace {

// The 19 information fields with the given ones set, each ended by a tab.
std::u16string InfoText(std::initializer_list<std::pair<int, QString>> set) {
  // kMetaColumnCount fields, empty by default; only the listed indices get text, and every field,
  // empty or not, is followed by a tab.
  std::array<QString, kMetaColumnCount> fields;
  for (const auto& [index, text] : set) fields[static_cast<size_t>(index)] = text;
  QString text;
  for (const QString& f : fields) text += f + QLatin1Char('\t');
  return text.toStdU16String();
}

// Saves the image in the given format under dir and fails the test if it cannot be written.
QString WritePicture(const test_support::TempFolder& dir, const QString& name, const QImage& image,
                     const char* format) {
  const QString path = test_support::QtPath(dir, name);
  EXPECT_TRUE(image.save(path, format)) << name.toStdString();
  return path;
}

QImage Filled(int width, int height, QImage::Format format, QColor colour) {
  QImage image(width, height, format);
  image.fill(colour);
  return image;
}

// ReportForm and TimeReportForm are made with the dialog because a row's text and a loaded picture
// also update their image and text items.
class PrintDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    forms_.Make(ReportForm);
    forms_.Make(TimeReportForm);
    forms_.Make(PrintForm);
    ui::ClearScripts();
  }
  void TearDown() override {
    ui::ClearScripts();
    forms_.FreeAll();
  }
  // Cell(row) reads the value column, column 1; Click presses a button by its index.
  TPrintForm& F() { return *PrintForm; }
  QString Cell(int row) { return F().PrintGrid->Cell(1, row); }
  void Click(int button) { F().buttons[static_cast<size_t>(button)]->titleLabel()->Click(); }

  test_support::TempFolder dir_{"print-dialog"};
  app_test::ScopedForms forms_;
};

TEST_F(PrintDialog, HeaderRowsComeFromTheFieldsAndNumbersAreRoundedHalfUp) {
  struct Case {
    QString field, shown;
  } cases[] = {{"21.5", "22"}, {"21.4", "21"},   {"-0.7", "0"},      {"-1.5", "-1"},
               {"", ""},       {"warm", "warm"}, {"1e400", "1e400"}, {"45 %", "45 %"}};
  // Numbers are rounded when shown: 21.5 reads 22, -0.7 reads 0 and -1.5 reads -1, while empty,
  // non-numeric and out-of-range text such as 1e400 is shown as it stands.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field.toStdString());
    // The same value goes to temperature and humidity, shown in rows 3 and 4.
    F().SetInfoText(InfoText({{kColTemperature, c.field}, {kColHumidity, c.field}}));
    EXPECT_EQ(Cell(3), c.shown);
    EXPECT_EQ(Cell(4), c.shown);
  }
  // Non-Latin text, including a character outside the BMP, is shown unchanged: product name in row
  // 5, manufacturer in row 1, timestamp in row 0, user in row 2.
  F().SetInfoText(InfoText({{kColProductName, "Lampe \u00e9t\u00e9 \U0001D11E"},
                            {kColManufacturer, "\u5149\u6e90\u5382"},
                            {kColTimestamp, "2026-12-01 10:00"},
                            {kColFileName, "file.TXT"},
                            {kColUser, "Alice"}}));
  EXPECT_EQ(Cell(5), QStringLiteral("Lampe \u00e9t\u00e9 \U0001D11E"));
  EXPECT_EQ(Cell(1), QStringLiteral("\u5149\u6e90\u5382"));
  EXPECT_EQ(Cell(0), "2026-12-01 10:00");
  EXPECT_EQ(Cell(2), "Alice");
  // Any text, however short or broken, fills what it has.
  for (const std::u16string& text : {std::u16string(), std::u16string(u"\t\t\t"),
                                     std::u16string(5000, u'\t'), std::u16string(u"x\t")}) {
    // Empty text, tabs only, 5000 tabs and one field must all load; the last leaves its first
    // field, "x", as the product name.
    F().SetInfoText(text);
  }
  EXPECT_EQ(Cell(5), "x");
}

TEST_F(PrintDialog, TypedRowsAndTheLogoStayWhileThePhotoFollowsTheRow) {
  const QString photo =
      WritePicture(dir_, "photo.jpg", Filled(320, 240, QImage::Format_RGB32, Qt::red), "JPG");
  const QString logo =
      WritePicture(dir_, "logo.bmp", Filled(400, 100, QImage::Format_RGB32, Qt::blue), "BMP");
  // Rows 6 and 7 are typed by hand and are not taken from the information text.
  F().PrintGrid->SetCell(1, 6, "SN-42");
  F().PrintGrid->SetCell(1, 7, "Bob");
  // The file script answers the logo chooser that button 3 opens.
  ui::PushFileScript([&](const ui::FileRequest&) { return logo; });
  Click(3);
  // A row with a photo path puts the picture into both reports and the preview.
  F().SetInfoText(InfoText({{kColProductName, "A"}, {kColProductPhoto, photo}}));
  EXPECT_FALSE(ReportForm->Product_QRImage.image.isNull());
  EXPECT_FALSE(TimeReportForm->Product_QRImage.image.isNull());
  EXPECT_FALSE(F().ImageProductPhoto->Picture().isNull());

  // The next row has no photo: the earlier one must not show on its report.
  F().SetInfoText(InfoText({{kColProductName, "B"}}));
  EXPECT_TRUE(ReportForm->Product_QRImage.image.isNull());
  EXPECT_TRUE(TimeReportForm->Product_QRImage.image.isNull());
  EXPECT_TRUE(F().ImageProductPhoto->Picture().isNull());
  // The typed rows and the chosen logo survive the change of row.
  EXPECT_EQ(Cell(6), "SN-42");
  EXPECT_EQ(Cell(7), "Bob");
  EXPECT_FALSE(ReportForm->CustLogoQRImage.image.isNull());
  EXPECT_FALSE(F().CustomerLogoImage->Picture().isNull());

  Click(2);  // clear the logo
  EXPECT_TRUE(ReportForm->CustLogoQRImage.image.isNull());
  EXPECT_TRUE(TimeReportForm->CustLogoQRImage.image.isNull());
  EXPECT_TRUE(F().CustomerLogoImage->Picture().isNull());
}

TEST_F(PrintDialog, PhotoPathsThatAreNoPictureFileClearOrKeepAsTheyShould) {
  const QString photo =
      WritePicture(dir_, "photo.png", Filled(320, 240, QImage::Format_RGB32, Qt::green), "PNG");
  // A FIFO named like a picture; the loader must refuse it without opening it.
  const QString fifo = test_support::QtPath(dir_, "pipe.png");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // Not a file at all: the photo is cleared; the FIFO is never opened, so nothing waits.
  for (const QString& path : {fifo, test_support::QtPath(dir_), QStringLiteral("/dev/zero"),
                              test_support::QtPath(dir_, "missing.png")}) {
    SCOPED_TRACE(path.toStdString());
    // Each pass first loads a good photo, so the clearing that follows is visible.
    F().SetInfoText(InfoText({{kColProductPhoto, photo}}));
    ASSERT_FALSE(ReportForm->Product_QRImage.image.isNull());
    F().SetInfoText(InfoText({{kColProductPhoto, path}}));
    EXPECT_TRUE(ReportForm->Product_QRImage.image.isNull());
  }
  // A row's photo that does not read as a picture: the error box, and the earlier row's photo
  // is gone from the preview and from both reports, so it cannot print under this row.
  QFile broken(test_support::QtPath(dir_, "broken.png"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // A file named .png whose contents do not decode as a picture.
  broken.write("\x89PNG\r\n\x1a\n not really");
  broken.close();
  F().SetInfoText(InfoText({{kColProductPhoto, photo}}));
  ASSERT_FALSE(F().ImageProductPhoto->Picture().isNull());
  // One unscripted showing more means the error box was shown.
  const int boxes = ui::UnscriptedShowings();
  F().SetInfoText(InfoText({{kColProductPhoto, broken.fileName()}}));
  EXPECT_EQ(ui::UnscriptedShowings(), boxes + 1);
  EXPECT_TRUE(F().ImageProductPhoto->Picture().isNull());
  EXPECT_TRUE(ReportForm->Product_QRImage.image.isNull());
  EXPECT_TRUE(TimeReportForm->Product_QRImage.image.isNull());

  // The same for a chosen logo.
  const QString logo =
      WritePicture(dir_, "logo.png", Filled(400, 100, QImage::Format_RGB32, Qt::blue), "PNG");
  ui::PushFileScript([&](const ui::FileRequest&) { return logo; });
  Click(3);
  // The logo loaded now is kept for comparison: a failed load must leave it as it is.
  const QImage kept = ReportForm->CustLogoQRImage.image;
  ui::PushFileScript([&](const ui::FileRequest&) { return broken.fileName(); });
  Click(3);
  // The error box is shown again, yet the logo stays.
  EXPECT_EQ(ui::UnscriptedShowings(), boxes + 2);
  EXPECT_EQ(ReportForm->CustLogoQRImage.image, kept);
  // A cancelled chooser changes nothing.
  ui::PushFileScript([](const ui::FileRequest&) { return QString(); });
  Click(3);
  EXPECT_EQ(ReportForm->CustLogoQRImage.image, kept);
}

TEST_F(PrintDialog, PicturesFitTheirBoxesOnBothReportsAndInThePreview) {
  // Pictures keep their ratio and are centred in their space: a 100x400 photo scaled to 120 high
  // is 30 wide, at 16 + (160 - 30) / 2 = 81 on the reports and 2 + 65 = 67 in the preview; a
  // 1000x100 photo becomes 160x16 at 9 + 52 = 61; a 100x100 logo in a 160x40 space becomes 40x40
  // at 208 + 60 = 268.
  struct Case {
    QSize picture;
    TPrintForm::Picture kind;
    QRect report, preview;
  } cases[] = {
      {{320, 240}, TPrintForm::Picture::Photo, {16, 9, 160, 120}, {2, 2, 160, 120}},
      {{100, 400}, TPrintForm::Picture::Photo, {81, 9, 30, 120}, {67, 2, 30, 120}},
      {{330, 240}, TPrintForm::Picture::Photo, {16, 9, 160, 120}, {2, 2, 160, 120}},
      {{1000, 100}, TPrintForm::Picture::Photo, {16, 61, 160, 16}, {2, 54, 160, 16}},
      {{400, 100}, TPrintForm::Picture::Logo, {208, 3, 160, 40}, {2, 2, 160, 40}},
      {{100, 100}, TPrintForm::Picture::Logo, {268, 3, 40, 40}, {62, 2, 40, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.picture.width()) + "x" + std::to_string(c.picture.height()));
    const QString path = WritePicture(
        dir_, "p.bmp",
        Filled(c.picture.width(), c.picture.height(), QImage::Format_RGB32, Qt::gray), "BMP");
    QString error;
    ASSERT_TRUE(F().LoadPicture(path, c.kind, &error)) << error.toStdString();
    const bool photo = c.kind == TPrintForm::Picture::Photo;
    for (const report::ImageItem* item :
         {photo ? &ReportForm->Product_QRImage : &ReportForm->CustLogoQRImage,
          photo ? &TimeReportForm->Product_QRImage : &TimeReportForm->CustLogoQRImage}) {
      EXPECT_EQ(item->box, c.report);
      // The reports keep the picture at its own size; only the box they draw it in is fitted.
      EXPECT_EQ(item->image.size(), c.picture);
    }
    const ui::TImage* preview = photo ? F().ImageProductPhoto : F().CustomerLogoImage;
    EXPECT_EQ(preview->geometry(), c.preview);
    // The preview stretches its picture into the fitted geometry.
    EXPECT_TRUE(preview->Stretch());
  }
}

// The options form groups with one choice each, 0-1, 2-3, 4-5 and 6-9, as the clicks show;
// GetOptions gives the checked position in each group, so option 8 reads as 2 in the last group.
TEST_F(PrintDialog, OptionClicksChangeOnlyTheirGroup) {
  auto click = [&](int option) { F().optionChecks[static_cast<size_t>(option)]->Click(); };
  auto checked = [&] {
    std::vector<int> on;
    for (int p = 0; p < TPrintForm::kOptionCount; ++p) {
      // An option counts as shown checked when its pixmap is the check picture itself, the same
      // cache key, and that must agree with OptionChecked.
      const bool shown =
          F().optionChecks[static_cast<size_t>(p)]->pixmap().cacheKey() == F().img_check.cacheKey();
      EXPECT_EQ(shown, F().OptionChecked(p)) << p;
      if (shown) on.push_back(p);
    }
    return on;
  };
  EXPECT_EQ(checked(), (std::vector<int>{0, 2, 4, 6}));
  // Clicking 1 and then 0 returns the first group to 0.
  click(1);
  click(0);
  EXPECT_EQ(checked(), (std::vector<int>{0, 2, 4, 6}));
  click(8);
  EXPECT_EQ(checked(), (std::vector<int>{0, 2, 4, 8}));
  EXPECT_EQ(F().GetOptions(), (std::array<int, 4>{0, 0, 0, 2}));
  click(3);
  click(5);
  click(9);
  EXPECT_EQ(F().GetOptions(), (std::array<int, 4>{0, 1, 1, 3}));
  // The kind is the report command's; values other than 0 and 1 are ignored.
  F().SetReportKind(1);
  // Neither 2 nor -1 changes anything, so the 1 set just before stays in force.
  F().SetReportKind(2);
  F().SetReportKind(-1);
  EXPECT_EQ(checked(), (std::vector<int>{1, 3, 5, 9}));
}

TEST_F(PrintDialog, LongNamesAreCutOnScreenButReachTheReportsWhole) {
  // Twenty-five characters: the screen shows the first 20 followed by "...", while exactly 20 are
  // shown whole.
  const QString name25 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_EQ(TPrintForm::ShownCellText(name25), QStringLiteral("ABCDEFGHIJKLMNOPQRST..."));
  EXPECT_EQ(TPrintForm::ShownCellText(name25.left(20)), name25.left(20));
  // Counted in characters: a character outside the BMP is never cut in half.
  const QString clef = QString(19, 'a') + QStringLiteral("\U0001D11E") + "b";
  // Nineteen letters, the clef (two UTF-16 units) and "b" make 21 characters, so the cut after 20
  // keeps the whole clef.
  EXPECT_EQ(TPrintForm::ShownCellText(clef), QString(19, 'a') + QStringLiteral("\U0001D11E..."));

  F().SetInfoText(
      InfoText({{kColProductName, name25}, {kColTemperature, "21.5"}, {kColHumidity, "warm"}}));
  F().PrintGrid->SetCell(1, 6, "SN-1");
  F().PrintGrid->SetCell(1, 7, "Rev");
  // Button 6 confirms without printing; below, button 5 confirms with printing and button 4
  // cancels.
  ui::PushModalScript([this](QDialog&) { Click(6); });
  ui::RunModal(F());
  EXPECT_TRUE(F().IsConfirmed());
  EXPECT_FALSE(F().IsPrint());
  // The header values carry the uncut name, 21.5 rounded to 22 and the typed rows.
  const QStringList expected = {name25, "", "", "", "22", "SN-1", "Rev", "warm"};
  EXPECT_EQ(F().HeaderValues(), expected);
  QStringList onReport, onTimeReport;
  for (const report::TextItem& label : ReportForm->headerValueLabels) onReport << label.text;
  for (const report::TextItem& label : TimeReportForm->headerValueLabels)
    onTimeReport << label.text;
  EXPECT_TRUE(onReport.contains(name25));
  EXPECT_TRUE(onTimeReport.contains(name25));
  EXPECT_TRUE(onReport.contains("SN-1"));

  ui::PushModalScript([this](QDialog&) { Click(5); });
  ui::RunModal(F());
  EXPECT_TRUE(F().IsConfirmed());
  EXPECT_TRUE(F().IsPrint());
  ui::PushModalScript([this](QDialog&) { Click(4); });
  ui::RunModal(F());
  EXPECT_FALSE(F().IsConfirmed());
  // A showing left without a button (Escape, or the window closed) is no confirmation either.
  ui::PushModalScript([this](QDialog&) { Click(5); });
  ui::RunModal(F());
  ASSERT_TRUE(F().IsConfirmed());
  // An empty script shows the dialog and leaves without a button; the confirmation from the
  // showing before must not carry over.
  ui::PushModalScript([](QDialog&) {});
  ui::RunModal(F());
  EXPECT_FALSE(F().IsConfirmed());
}

TEST_F(PrintDialog, CellsAreDrawnOnTheGridColourWithTheirEdgeLines) {
  F().SetInfoText(InfoText({{kColProductName, QString(40, QLatin1Char('W'))}}));
  // Magenta background, so any pixel the cells do not paint would stand out.
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  F().PrintGrid->PaintCells(painter, image.rect());
  painter.end();
  // The edge-line colour expected on each cell's bottom and right edges.
  const QColor line(0x64, 0x67, 0x6E);
  const QColor cell = ui::ToQColor(F().PrintGrid->Color());
  const QRect product = F().PrintGrid->CellRect(1, 5);
  ASSERT_FALSE(product.isEmpty());
  // The product name is in row 5; its bottom and right edge pixels must show the line colour.
  EXPECT_EQ(image.pixelColor(product.center().x(), product.bottom()), line);
  EXPECT_EQ(image.pixelColor(product.right(), product.center().y()), line);
  // The first editable cell is the current one and shows the highlight; the others the grid's
  // cell colour.
  const QRect reviewer = F().PrintGrid->CellRect(1, 7);
  EXPECT_EQ(image.pixelColor(reviewer.left() + 1, reviewer.top() + 1), cell);
  // The cell text is white, so the cell colour must differ from white.
  EXPECT_NE(cell, QColor(Qt::white));  // white text needs a dark cell
}

TEST_F(PrintDialog, TextsAreAppliedFromTheirLists) {
  // The lists are changed first; ApplyTexts copies them to the option labels, the button titles
  // and the grid's first column, and leaves both columns 170 wide and the dialog 601x576.
  F().optionTexts[8] = QStringLiteral("CQS \u96f7\u9054");
  F().buttonTitles[5] = QStringLiteral("Drucken");
  F().rowNames[6] = QStringLiteral("Probe");
  F().ApplyTexts();
  EXPECT_EQ(F().optionLabels[8]->text(), QStringLiteral("CQS \u96f7\u9054"));
  EXPECT_EQ(F().buttons[5]->titleLabel()->text(), "Drucken");
  EXPECT_EQ(F().PrintGrid->Cell(0, 6), "Probe");
  EXPECT_EQ(F().PrintGrid->ColWidth(0), 170);
  EXPECT_EQ(F().PrintGrid->ColWidth(1), 170);
  EXPECT_EQ(F().size(), QSize(601, 576));
}

// The loader the dialog and the info editor share.
TEST(PictureFile, LayoutsBecomeEightBitRgbAndNonFilesAreRefused) {
  // Grey in 8 and 16 bits, alpha, 16-bit RGB, BMP and JPG all load as 8-bit-per-channel RGB at
  // their own size; the grey level 90 stays within 3 of 90, allowing for JPG compression.
  test_support::TempFolder dir("print-dialog");
  struct Case {
    const char* name;
    QImage image;
    const char* format;
  } cases[] = {
      {"grey.png", Filled(5, 4, QImage::Format_Grayscale8, QColor(90, 90, 90)), "PNG"},
      {"grey16.png", Filled(5, 4, QImage::Format_Grayscale16, QColor(90, 90, 90)), "PNG"},
      {"alpha.png", Filled(5, 4, QImage::Format_ARGB32, QColor(90, 90, 90, 255)), "PNG"},
      {"rgb16.png", Filled(5, 4, QImage::Format_RGBX64, QColor(90, 90, 90)), "PNG"},
      {"photo.bmp", Filled(5, 4, QImage::Format_RGB32, QColor(90, 90, 90)), "BMP"},
      {"photo.jpg", Filled(5, 4, QImage::Format_RGB32, QColor(90, 90, 90)), "JPG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString error;
    const QImage image = LoadPictureFile(WritePicture(dir, c.name, c.image, c.format), &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    EXPECT_EQ(image.size(), QSize(5, 4));
    EXPECT_NEAR(qRed(image.pixel(2, 2)), 90, 3);
  }

  const QString fifo = test_support::QtPath(dir, "fifo.png");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // Over the size cap: a sparse file costs no disk.
  QFile big(test_support::QtPath(dir, "big.bmp"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // resize makes a sparse file one byte over kMaxPictureFileBytes.
  ASSERT_TRUE(big.resize(kMaxPictureFileBytes + 1));
  big.close();
  // A tiny BMP whose header asks for 60000 x 60000 pixels: past Qt's allocation limit.
  QByteArray bomb = QByteArray("BM") + QByteArray(52, '\0');
  // Writes v at byte offset at as four bytes, lowest byte first.
  auto put32 = [&bomb](int at, quint32 v) {
    for (int i = 0; i < 4; ++i) bomb[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put32(2, 54 + 16);
  put32(10, 54);
  put32(14, 40);
  put32(18, 60000);
  put32(22, 60000);
  bomb[26] = 1;
  bomb[28] = 24;
  bomb += QByteArray(16, '\x7f');
  QFile bombFile(test_support::QtPath(dir, "bomb.bmp"));
  ASSERT_TRUE(bombFile.open(QIODevice::WriteOnly));
  bombFile.write(bomb);
  bombFile.close();

  // A FIFO, a folder, a device, the file over the size cap, the oversized BMP, a missing file and
  // an empty path must each give a null image and a non-empty error.
  for (const QString& path :
       {fifo, test_support::QtPath(dir), QStringLiteral("/dev/null"), big.fileName(),
        bombFile.fileName(), test_support::QtPath(dir, "missing.jpg"), QString()}) {
    SCOPED_TRACE(path.toStdString());
    QString error;
    EXPECT_TRUE(LoadPictureFile(path, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
  }
  EXPECT_FALSE(IsRegularFile(fifo));
  EXPECT_FALSE(IsRegularFile(test_support::QtPath(dir)));
  // The oversized file is still a regular file: the size cap is checked apart from the file type.
  EXPECT_TRUE(IsRegularFile(big.fileName()));
}

// A ratio within five percent of the box's is stretched to fill it: 335x240 (1.396 against 1.333,
// 4.7% off) fills 160x120, while 337x240 (5.3% off) keeps its ratio at 160 wide, 160 * 240 / 337 =
// 113.9 cut to 113; 303x240 (5.6% off) is 120 high, 151.5 cut to 151; 1x10000 comes out 0 wide.
TEST(PictureFile, FitKeepsTheRatioOutsideFivePercent) {
  struct Case {
    QSize picture, box, shown;
  } cases[] = {{{320, 240}, {160, 120}, {160, 120}}, {{100, 400}, {160, 120}, {30, 120}},
               {{400, 100}, {160, 40}, {160, 40}},   {{335, 240}, {160, 120}, {160, 120}},
               {{337, 240}, {160, 120}, {160, 113}}, {{303, 240}, {160, 120}, {151, 120}},
               {{1, 10000}, {160, 120}, {0, 120}}};
  for (const Case& c : cases) {
    EXPECT_EQ(FitPictureSize(c.picture, c.box), c.shown)
        << c.picture.width() << "x" << c.picture.height();
  }
}

}  // namespace

namespace {

// Every button stands on the dialog with room between it and the others.
TEST_F(PrintDialog, ButtonsNeitherOverlapNorTouch) {
  // Each button must lie wholly inside the dialog, and each pair is checked once, with j starting
  // after i.
  for (int i = 0; i < TPrintForm::kButtonCount; ++i) {
    const QRect a = PrintForm->buttons[static_cast<size_t>(i)]->geometry();
    EXPECT_TRUE(PrintForm->rect().contains(a)) << i;
    for (int j = i + 1; j < TPrintForm::kButtonCount; ++j) {
      // Grown by one pixel, so that touching edges count too.
      const QRect b = PrintForm->buttons[static_cast<size_t>(j)]->geometry();
      EXPECT_FALSE(a.adjusted(-1, -1, 1, 1).intersects(b)) << i << " and " << j;
    }
  }
}

}  // namespace
