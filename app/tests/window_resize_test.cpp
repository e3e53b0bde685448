// The main window at the sizes a user gives it, started as the program starts it: every chart
// bar's title stands clear of the bar's buttons at every width the window can take, in the
// shipped languages, and a window made smaller and maximised again is laid out exactly as at a
// fresh start.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/tests/started_program.h"
#include "components/TCommonBar.h"
#include "platform/ui/click_label.h"
#include "platform/ui/speed_button.h"

namespace {

using app_test::kEnglish;
using app_test::kSimplifiedChinese;
using app_test::kTraditionalChinese;
using app_test::StartedProgram;

using app_test::RectText;
using app_test::SizeName;

// The rectangle, in the bar's coordinates, that the bar's title label draws its text in.
QRect DrawnTitle(const TCommonBar& bar) {
  const QLabel& title = *bar.TitleLabel();
  if (title.text().isEmpty() || !title.isVisibleTo(&bar)) return {};
  return title.style()
      ->itemTextRect(QFontMetrics(title.font()), title.contentsRect(), title.alignment(), true,
                     title.text())
      .translated(title.pos());
}

// The buttons a bar shows: its tool buttons and its view buttons.
std::vector<const ui::TSpeedButton*> ShownButtons(const TCommonBar& bar) {
  std::vector<const ui::TSpeedButton*> shown;
  for (const ui::TSpeedButton* b :
       {bar.SaveButton(), bar.ZoomButton(), bar.PointerButton(), bar.SpecialButton()}) {
    if (b->isVisibleTo(&bar)) shown.push_back(b);
  }
  for (int k = 0; k < 4; ++k) {
    if (bar.ViewButton(k)->isVisibleTo(&bar)) shown.push_back(bar.ViewButton(k));
  }
  return shown;
}

struct TitleCase {
  QSize screen;
  QSize window;  // empty: maximised, as the program starts
  const char* language;
};

void PrintTo(const TitleCase& c, std::ostream* out) {
  *out << "screen " << SizeName(c.screen) << ", window " << SizeName(c.window) << ", "
       << c.language;
}

class ChartBarTitle : public app_test::StartedProgramTest<TitleCase> {};

TEST_P(ChartBarTitle, NoButtonCoversItsBarsTitle) {
  if (!GetParam().window.isEmpty()) {
    ASSERT_EQ(SizeName(HistoryForm->size()), SizeName(GetParam().window));
  }
  for (int index = 0; index < THistoryForm::kChartBarCount; ++index) {
    SCOPED_TRACE("chart bar " + std::to_string(index));
    const TCommonBar& bar = *HistoryForm->chartBars[static_cast<size_t>(index)];
    ASSERT_TRUE(bar.isVisibleTo(HistoryForm));
    const QRect title = DrawnTitle(bar);
    if (index == THistoryForm::kTm30Bar) {
      // The whole title, drawn whole on its label.
      EXPECT_EQ(bar.TitleLabel()->text(), "TM30-18");
      ASSERT_FALSE(title.isEmpty());
      EXPECT_TRUE(bar.TitleLabel()->geometry().contains(title))
          << "title " << RectText(title) << " on a label at "
          << RectText(bar.TitleLabel()->geometry());
    }
    const std::vector<const ui::TSpeedButton*> buttons = ShownButtons(bar);
    EXPECT_FALSE(buttons.empty());
    for (const ui::TSpeedButton* button : buttons) {
      EXPECT_FALSE(button->geometry().intersects(title))
          << "button at " << RectText(button->geometry()) << " over the title at "
          << RectText(title) << " on a bar " << bar.width() << " wide";
    }
  }
}

std::vector<TitleCase> TitleCases() {
  struct Window {
    QSize screen, window;
  };
  const Window windows[] = {
      // A window on a 1366-pixel screen made as narrow as it goes, some widths between, and
      // maximised.
      {QSize(1366, 768), QSize(800, 600)},
      {QSize(1366, 768), QSize(860, 600)},
      {QSize(1366, 768), QSize(920, 650)},
      {QSize(1366, 768), QSize(1024, 700)},
      {QSize(1366, 768), QSize(1200, 700)},
      {QSize(1366, 768), QSize()},
      // Screens of those widths, the window maximised on them.
      {QSize(800, 600), QSize()},
      {QSize(1024, 768), QSize()},
      // A wide screen and the narrowest window.
      {QSize(1920, 1080), QSize(800, 600)},
  };
  std::vector<TitleCase> cases;
  for (const char* language : {kEnglish, kTraditionalChinese, kSimplifiedChinese}) {
    for (const Window& w : windows) cases.push_back({w.screen, w.window, language});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(WidthsAndLanguages, ChartBarTitle, ::testing::ValuesIn(TitleCases()),
                         [](const ::testing::TestParamInfo<TitleCase>& info) {
                           const TitleCase& c = info.param;
                           return "screen" + SizeName(c.screen) + "_" +
                                  (c.window.isEmpty() ? std::string("maximised")
                                                      : "window" + SizeName(c.window)) +
                                  "_" + app_test::LanguageTestName(c.language);
                         });

// Every widget of the main window, by a name that stays the same from one start to the next,
// with where it stands on the window, or that it is hidden.
class LayoutRecord {
 public:
  LayoutRecord() {
    THistoryForm* f = HistoryForm;
    const std::pair<const QWidget*, const char*> panels[] = {
        {f->Panel_ToolBar, "Panel_ToolBar"},
        {f->Panel5, "Panel5"},
        {f->versionCheck_lab, "versionCheck_lab"},
        {f->zoomPanel, "zoomPanel"},
        {f->FrontPanel, "FrontPanel"},
        {f->TopPanel, "TopPanel"},
        {f->MainPanel, "MainPanel"},
        {f->Panel2, "Panel2"},
        {f->DataGrid, "DataGrid"},
        {f->Splitter1, "Splitter1"},
        {f->BotPanel, "BotPanel"},
        {f->SpectrumPanel, "SpectrumPanel"},
        {f->SpectrumPanelInside, "SpectrumPanelInside"},
        {f->CCTPanel, "CCTPanel"},
        {f->CCTPanelInside, "CCTPanelInside"},
        {f->CRIPanel, "CRIPanel"},
        {f->CRIPanelInside, "CRIPanelInside"},
        {f->CIEChartPanel, "CIEChartPanel"},
        {f->CIEPanelInside, "CIEPanelInside"},
        {f->TM30Panel, "TM30Panel"},
        {f->TM30PanelInside, "TM30PanelInside"},
        {f->lab_general, "lab_general"},
        {f->lab_cri, "lab_cri"},
        {f->lab_cqs, "lab_cqs"},
        {f->lab_special, "lab_special"},
        {f->lab_onedata, "lab_onedata"},
        {f->lab_multi, "lab_multi"},
    };
    for (const auto& [widget, name] : panels) names_[widget] = name;
    for (int index = 0; index < THistoryForm::kChartBarCount; ++index) {
      const TCommonBar* bar = f->chartBars[static_cast<size_t>(index)];
      const std::string name = "chartBars[" + std::to_string(index) + "]";
      names_[bar] = name;
      names_[bar->TitleLabel()] = name + ".title";
      names_[bar->SaveButton()] = name + ".save";
      names_[bar->ZoomButton()] = name + ".zoom";
      names_[bar->PointerButton()] = name + ".pointer";
      names_[bar->SpecialButton()] = name + ".special";
      for (int k = 0; k < 4; ++k) names_[bar->ViewButton(k)] = name + ".view" + std::to_string(k);
    }
    for (std::size_t tag = 0; tag < f->toolButtons.size(); ++tag)
      names_[f->toolButtons[tag]] = "toolButtons[" + std::to_string(tag) + "]";
    Add(*f, "HistoryForm");
  }

  const std::map<std::string, std::string>& Places() const { return places_; }

 private:
  void Add(const QWidget& widget, const std::string& name) {
    places_[name] = widget.isVisibleTo(HistoryForm)
                        ? RectText(QRect(widget.mapTo(HistoryForm, QPoint(0, 0)), widget.size()))
                        : "hidden";
    std::map<std::string, int> seen;
    for (const QObject* child : widget.children()) {
      const auto* w = qobject_cast<const QWidget*>(child);
      if (w == nullptr || w->isWindow()) continue;
      const auto named = names_.find(w);
      const std::string kind = w->metaObject()->className();
      Add(*w, named != names_.end() ? named->second
                                    : name + "/" + kind + "#" + std::to_string(seen[kind]++));
    }
  }

  std::map<const QWidget*, std::string> names_;
  std::map<std::string, std::string> places_;
};

struct ReturnCase {
  QSize screen;
  QSize window;  // the size the maximised window is made before it is maximised again
  const char* language = kEnglish;
};

void PrintTo(const ReturnCase& c, std::ostream* out) {
  *out << "screen " << SizeName(c.screen) << ", window " << SizeName(c.window) << ", "
       << c.language;
}

class WindowBroughtBack : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(WindowBroughtBack, IsLaidOutAsAtAFreshStart) {
  const ReturnCase& c = GetParam();
  std::map<std::string, std::string> fresh;
  {
    const StartedProgram program(c.screen, c.language);
    ASSERT_TRUE(program.LanguageChosen());
    fresh = LayoutRecord().Places();
  }
  const StartedProgram program(c.screen, c.language);
  ASSERT_TRUE(program.LanguageChosen());
  const QSize maximised = HistoryForm->size();
  StartedProgram::RestoreTo(c.window);
  ASSERT_EQ(SizeName(HistoryForm->size()), SizeName(c.window));
  StartedProgram::Maximise();
  ASSERT_EQ(SizeName(HistoryForm->size()), SizeName(maximised));
  const std::map<std::string, std::string> back = LayoutRecord().Places();
  EXPECT_EQ(back.size(), fresh.size());
  for (const auto& [name, place] : fresh) {
    const auto found = back.find(name);
    ASSERT_NE(found, back.end()) << name;
    EXPECT_EQ(found->second, place) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowBroughtBack,
                         ::testing::Values(ReturnCase{QSize(1366, 768), QSize(800, 600)},
                                           ReturnCase{QSize(1366, 768), QSize(1024, 700)},
                                           ReturnCase{QSize(1366, 768), QSize(1100, 740)},
                                           ReturnCase{QSize(1366, 768), QSize(1340, 600)},
                                           ReturnCase{QSize(1366, 768), QSize(800, 600),
                                                      kTraditionalChinese},
                                           ReturnCase{QSize(1920, 1080), QSize(800, 600)},
                                           ReturnCase{QSize(1920, 1080), QSize(1366, 768)},
                                           ReturnCase{QSize(1024, 768), QSize(800, 600)}),
                         [](const ::testing::TestParamInfo<ReturnCase>& info) {
                           return "screen" + SizeName(info.param.screen) + "_window" +
                                  SizeName(info.param.window) + "_" +
                                  app_test::LanguageTestName(info.param.language);
                         });

// On the smallest screen the tabs are packed for their captions; at a fresh start they are packed
// for those of the chosen language, so laying them out again, as any resize does, moves nothing.
class TabsAtAFreshStart : public ::testing::TestWithParam<const char*> {};

TEST_P(TabsAtAFreshStart, AreFittedToTheChosenLanguagesCaptions) {
  const StartedProgram program(QSize(800, 600), GetParam());
  ASSERT_TRUE(program.LanguageChosen());
  const std::map<std::string, std::string> fresh = LayoutRecord().Places();
  HistoryForm->FitTabLabels();
  const std::map<std::string, std::string> again = LayoutRecord().Places();
  for (const auto& [name, place] : fresh) {
    const auto found = again.find(name);
    ASSERT_NE(found, again.end()) << name;
    EXPECT_EQ(found->second, place) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TabsAtAFreshStart,
                         ::testing::Values(kEnglish, kTraditionalChinese, kSimplifiedChinese),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return app_test::LanguageTestName(info.param);
                         });

}  // namespace
