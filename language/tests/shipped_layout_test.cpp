// The shipped texts in their places, in every shipped language: the printed reports' items do
// not overlap and no text is cut by its box.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolTip>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "app/core/program_paths.h"
#include "app/device/ProSetting.h"
#include "app/dialogs/About.h"
#include "app/dialogs/DataFilter.h"
#include "app/dialogs/FolderSel.h"
#include "app/dialogs/InfoEditForm.h"
#include "app/dialogs/InputLuxForm.h"
#include "app/dialogs/Option.h"
#include "app/dialogs/TCustMessageBox.h"
#include "app/dialogs/settings_save_failure.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/program/startup.h"
#include "app/reports/PrintSet.h"
#include "app/reports/ReportForm.h"
#include "app/reports/TimeReport.h"
#include "app/update/messages.h"
#include "components/TCommonBar.h"
#include "components/TCustBtn.h"
#include "dataset/number_text.h"
#include "foundation/errmsg.h"
#include "foundation/tests/lang_fixture.h"
#include "foundation/tests/recording_member.h"
#include "language/LanguageChoose.h"
#include "language/lang_id.h"
#include "platform/report/report.h"
#include "platform/ui/screen.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/tests/control_layout.h"
#include "wifi/Wifi.h"

namespace fs = std::filesystem;

namespace {

const char* const kShipped[] = {"ChineseSimplified.lang", "ChineseTraditional.lang",
                                "English.lang"};

// The program started over the three shipped files, in a folder of the test's own.
class ShippedLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    fs::create_directories(fs::path(folder_.path()) / "lang");
    for (const char* file : kShipped)
      fs::copy_file(fs::path(DOVO_SHIPPED_LANG_DIR) / file,
                    fs::path(folder_.path()) / "lang" / file);
    fs::current_path(folder_.path());
    SetProgramFolderForTest(fs::path(folder_.path()));
    ERRMSG_Quenmark::ProcessErrMsgCenter().Attach(&reports_);
    ui::SetScreenSizeOverride(QSize(1366, 768));
    SetUserLangIdSourceForTest([] { return 1033; });
    StartProgram();
    ERRMSG_Quenmark::ProcessErrMsgCenter().Detach(&reports_);
    ERRMSG_Quenmark::ProcessErrMsgCenter().Attach(&reports_);
  }
  void TearDown() override {
    if (LanguageForm != nullptr) EndProgram();
    ui::ClearScreenSizeOverride();
    ERRMSG_Quenmark::ProcessErrMsgCenter().Detach(&reports_);
    SetUserLangIdSourceForTest({});
    SetProgramFolderForTest(std::nullopt);
    fs::current_path(saved_);
  }
  int Languages() const { return LanguageForm->ListBox1->count(); }
  // Applies language row and returns its name for the failure messages.
  std::string Apply(int row) {
    LanguageForm->ListBox1->setCurrentRow(row);
    LanguageForm->ApplyLanguage();
    return LanguageForm->ListBox1->item(row)->text().toStdString();
  }

  lang_test::TempFolder folder_;
  RecordingMember reports_;
  fs::path saved_;
};

// The widest text a value of the parameter shows in the grid: every integer digit and every
// decimal, a minus sign where the value can be negative.
QString WidestValue(int id) {
  const ValueFormat format = ParamValueFormat(id);
  QString text(format.digits, QLatin1Char('8'));
  if (format.decimals > 0) text += QLatin1Char('.') + QString(format.decimals, QLatin1Char('8'));
  constexpr int kDuv = 41;
  return id == kDuv ? QLatin1Char('-') + text : text;
}

// Header values as long as the print setup takes them whole (20 characters).
QStringList LongHeaderValues() {
  return {QStringLiteral("LED Panel 600x600 4K"),
          QStringLiteral("2026-12-01 10:00:00"),
          QStringLiteral("Lighting Works Ltd."),
          QStringLiteral("A. Tester-Smithson"),
          QStringLiteral("-12.5"),
          QStringLiteral("SN-2026-000000-4711"),
          QStringLiteral("B. Reviewer-Jones"),
          QStringLiteral("100")};
}

// The height, in report units, of one line of text at the given size.
double LineHeight(const report::TextItem& item) {
  QFont font;
  font.setFamilies(item.families);
  font.setPixelSize(100);
  const QFontMetricsF m(font);
  return (m.ascent() + m.descent()) / 100.0 * item.points * report::kUnitsPerInch / 72.0;
}

struct Placed {
  QRect box;
  QString what;
  const report::TextItem* text = nullptr;
};

// What each item covers on its band: a text its box, a picture and a square their box, a rule
// the stroke it draws. Invisible and empty texts cover nothing.
std::vector<Placed> Covered(const std::vector<report::Item>& items) {
  std::vector<Placed> placed;
  for (const report::Item& item : items) {
    if (const auto* text = std::get_if<report::TextItem>(&item)) {
      if (text->visible && !text->text.isEmpty())
        placed.push_back(
            {report::TextBox(*text), QStringLiteral("text \"%1\"").arg(text->text), text});
    } else if (const auto* image = std::get_if<report::ImageItem>(&item)) {
      placed.push_back({image->box, QStringLiteral("picture")});
    } else if (const auto* line = std::get_if<report::LineItem>(&item)) {
      const int middle = line->box.top() + line->box.height() / 2;
      const int top = middle - line->thickness / 2;
      placed.push_back({QRect(line->box.left(), top, line->box.width(), line->thickness),
                        QStringLiteral("rule")});
    } else if (const auto* square = std::get_if<report::RectItem>(&item)) {
      placed.push_back({square->box, QStringLiteral("square")});
    } else if (const auto* circle = std::get_if<report::CircleItem>(&item)) {
      placed.push_back({circle->box, QStringLiteral("marker")});
    }
  }
  return placed;
}

std::string Where(const Placed& p) {
  return QStringLiteral("%1 at (%2, %3) %4 x %5")
      .arg(p.what)
      .arg(p.box.left())
      .arg(p.box.top())
      .arg(p.box.width())
      .arg(p.box.height())
      .toStdString();
}

// No two items of the band cover the same place, except a glyph laid on the spaces its name
// keeps for it; no text is taller than its box.
void ExpectApart(const std::vector<report::Item>& items, const std::string& context,
                 const std::vector<const report::TextItem*>& glyphs = {}) {
  const std::vector<Placed> placed = Covered(items);
  auto isGlyph = [&](const Placed& p) {
    for (const report::TextItem* glyph : glyphs)
      if (p.text != nullptr && p.text->text == glyph->text && p.text->left == glyph->left &&
          p.text->top == glyph->top)
        return true;
    return false;
  };
  for (std::size_t i = 0; i < placed.size(); ++i) {
    if (placed[i].text != nullptr) {
      EXPECT_GE(placed[i].box.height() + 0.5, LineHeight(*placed[i].text))
          << context << ": " << Where(placed[i]) << " is cut below";
    }
    for (std::size_t j = i + 1; j < placed.size(); ++j) {
      if (isGlyph(placed[i]) || isGlyph(placed[j])) continue;
      EXPECT_FALSE(placed[i].box.intersects(placed[j].box))
          << context << ": " << Where(placed[i]) << " overlaps " << Where(placed[j]);
    }
  }
}

// A label's text is whole: a wrapping label is as high as its text at its width, any other as
// wide and as high as its text, each in the label's own font.
::testing::AssertionResult Fits(const QLabel* label) {
  const QSize need = label->wordWrap()
                         ? QSize(label->width(), label->heightForWidth(label->width()))
                         : label->sizeHint();
  if (label->width() >= need.width() && label->height() >= need.height())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "\"" << label->text().toStdString() << "\" needs " << need.width() << " x "
         << need.height() << ", has " << label->width() << " x " << label->height();
}

// The smallest screen the program runs on: a tool hint wider than this cannot be read whole.
constexpr int kSmallestScreenWidth = 800;

// Every text the language layer put on the forms, in each shipped language: every caption of a
// label on a form, every picture button's title, every message box body with its buttons, and
// every tool hint.
TEST_F(ShippedLayout, EveryShippedTextFitsItsControl) {
  ASSERT_EQ(Languages(), 3);
  for (int row = 0; row < Languages(); ++row) {
    const std::string language = Apply(row);
    LanguageForm->ListBox1Click();
    // The dialogs that title their buttons when they are shown.
    WifiForm->SetButtonTitles();
    InputLux->SetButtonTitles();
    // The lux box places its edit after its caption when it is shown.
    InputLux->show();
    ui_test::ExpectInsideAndApart(*InputLux, {InputLux->TntLabel1, InputLux->luxValue_Edit,
                                              InputLux->button0, InputLux->button1});
    InputLux->hide();

    const std::vector<QWidget*> forms = {HistoryForm,    LanguageForm, PrintForm, DataFilterForm,
                                         FolderSelect,   OptionForm,   InputLux,  WifiForm,
                                         ProSettingForm, InfoEdit,     AboutForm};
    for (QWidget* form : forms) {
      for (const QWidget* widget : form->findChildren<QWidget*>()) {
        const auto* label = dynamic_cast<const QLabel*>(widget);
        if (label == nullptr || label->text().isEmpty() || !label->isVisibleTo(form)) continue;
        EXPECT_TRUE(Fits(label)) << language << " " << form->windowTitle().toStdString() << " "
                                 << label->objectName().toStdString();
      }
      // The widgets declare no meta-object of their own, so the class is asked of the object.
      for (const QWidget* widget : form->findChildren<QWidget*>()) {
        const auto* button = dynamic_cast<const TCustBtn*>(widget);
        if (button == nullptr) continue;
        const ui::TClickLabel* title = button->titleLabel();
        if (title == nullptr || title->text().isEmpty()) continue;
        EXPECT_LE(title->sizeHint().width(), button->width())
            << language << " " << form->windowTitle().toStdString() << " button \""
            << title->text().toStdString() << "\"";
      }
    }

    // The message bodies, each with the buttons it is shown with; the update check's boxes wrap
    // their sentences within the label's lines.
    const THistoryForm& h = *HistoryForm;
    constexpr bool kWraps = true;
    const struct {
      QString body, caption, title1, title0;
      bool wraps;
    } messages[] = {
        {h.deleteTitleText, h.deleteMsgText, h.enterText, h.cancelText, false},
        {h.saveCsvTitleText, h.saveCsvMsgText, h.enterText, h.cancelText, false},
        {h.clearAllTitleText, h.clearAllMsgText, h.enterText, h.cancelText, false},
        {h.flickerOutRangeTitleText, h.flickerOutRangeMsgText, h.enterText, QString(), false},
        {update::OwnVersionBody(h.versionIsLatestText), QStringLiteral("Version"), h.enterText,
         QString(), kWraps},
        {update::RemoteVersionBody(h.downloadLatestVersionText, "10.10.10"),
         QStringLiteral("Version"), h.enterText, h.cancelText, kWraps},
        {update::InternetNeedCheckText(), QStringLiteral("Version"), h.enterText, QString(),
         kWraps},
        {h.updateVerifyFailStr, QStringLiteral("Version"), h.enterText, QString(), kWraps},
        {h.updateInstallFailStr, QStringLiteral("Version"), h.enterText, QString(), kWraps},
    };
    for (const auto& m : messages) {
      ASSERT_FALSE(m.body.isEmpty()) << language;
      MessageForm->messageLabel->setWordWrap(m.wraps);
      MessageForm->SetMessage(m.body, m.caption, m.title1, m.title0);
      EXPECT_TRUE(Fits(MessageForm->messageLabel)) << language;
      for (const TCustBtn* button : {MessageForm->button0, MessageForm->button1})
        EXPECT_LE(button->titleLabel()->sizeHint().width(), button->width())
            << language << " message button \"" << button->titleLabel()->text().toStdString()
            << "\"";
    }
    MessageForm->messageLabel->setWordWrap(false);
    // A settings file that could not be saved: its path is shortened to the box, the reasons are
    // whole.
    const QLabel* body = MessageForm->messageLabel;
    for (const int error : {EACCES, ENOSPC, EISDIR}) {
      const QString text =
          SaveFailureBody(OptionForm->saveFailureTexts,
                          std::filesystem::path("/home/someone/.config/Orvilux") / "ConfigPro.dat",
                          error, body->font(), body->width());
      MessageForm->SetMessage(text, OptionForm->windowTitle(), h.enterText, QString());
      EXPECT_TRUE(Fits(MessageForm->messageLabel)) << language;
      EXPECT_TRUE(text.contains(SaveFailureReason(OptionForm->saveFailureTexts, error)))
          << language << " " << text.toStdString();
    }

    // Tool hints: the tool bar's and the chart bars'.
    std::vector<QString> hints;
    for (const ui::TSpeedButton* button : HistoryForm->toolButtons) hints.push_back(button->Hint());
    for (const QString& hint : HistoryForm->barHintTexts) hints.push_back(hint);
    const QFontMetrics tip(QToolTip::font());
    for (const QString& hint : hints) {
      EXPECT_FALSE(hint.isEmpty()) << language;
      EXPECT_LE(tip.horizontalAdvance(hint), kSmallestScreenWidth)
          << language << " hint \"" << hint.toStdString() << "\"";
    }
  }
}

TEST_F(ShippedLayout, OnePageReportItemsStayApart) {
  ASSERT_EQ(Languages(), 3);
  for (int row = 0; row < Languages(); ++row) {
    const std::string language = Apply(row);
    for (int rendering : {0, 3}) {
      ReportForm->Layout();
      ReportForm->SetOptions(0, 1, 1, rendering);
      ReportForm->SetHeaderValues(LongHeaderValues());
      std::vector<QString> texts;
      std::vector<int> map;
      for (int id = 0; id < kParamCount; ++id) {
        texts.push_back(WidestValue(id));
        map.push_back(id);
      }
      ReportForm->SetValues(texts, map);
      report::Report& page = ReportForm->QuickRep1();
      const std::string context = language + " option " + std::to_string(rendering);
      ExpectApart(page.title.items, context + " title band");
      std::vector<const report::TextItem*> glyphs;
      for (const report::TextItem& glyph : ReportForm->glyphLabels)
        if (glyph.visible) glyphs.push_back(&glyph);
      ExpectApart(page.detail.items, context + " detail band", glyphs);
    }
  }
}

// The summary page, and a table record of a data row whose number has three digits.
TEST_F(ShippedLayout, MultiReportItemsStayApart) {
  ASSERT_EQ(Languages(), 3);
  constexpr int kRows = 120;
  ReportGrid grid;
  grid.decimalSeparator = '.';
  for (int r = 0; r <= kRows + 4; ++r) {
    QStringList cells;
    for (int c = 0; c < 5 + kParamCount; ++c)
      cells << (r == 0 ? QStringLiteral("P%1").arg(c) : QStringLiteral("%1.5").arg(c));
    grid.rows.push_back(cells);
  }
  std::vector<bool> selection(kRows, false);
  selection[kRows - 1] = true;
  std::array<int, kParamCount> decimals{}, digits{};
  decimals.fill(1);
  digits.fill(3);
  for (int row = 0; row < Languages(); ++row) {
    const std::string language = Apply(row);
    TimeReportForm->Layout();
    TimeReportForm->SetRowColours(std::vector<std::uint32_t>(kRows, 0x0000FFu));
    TimeReportForm->SetHeaderValues(LongHeaderValues());
    TimeReportForm->SetOptions(1, 1, 1, 0);
    TimeReportForm->ComputeStatistics(grid, selection, decimals, digits);
    for (int p = 0; p < 5; ++p) TimeReportForm->LayoutPage(p);
    TimeReportForm->QRCompRepAddReports();
    ExpectApart(TimeReportForm->QuickRep1.title.items, language + " summary title band");
    ExpectApart(TimeReportForm->QuickRep1.detail.items, language + " summary");
    report::Report& table = TimeReportForm->QuickRep2;
    table.beforePrint();
    ASSERT_TRUE(table.needData(table));  // the column titles
    ASSERT_TRUE(table.needData(table));  // the selected row, number 120
    EXPECT_EQ(TimeReportForm->rowNumberLabel.text, QString::number(kRows));
    // The number stands on its marker; the marker keeps apart from the columns.
    ExpectApart(table.detail.items, language + " table record", {&TimeReportForm->rowNumberLabel});
    for (const Placed& p : Covered(table.detail.items))
      EXPECT_LE(p.box.bottom(), table.detail.height) << language << ": " << Where(p);
  }
}

}  // namespace
