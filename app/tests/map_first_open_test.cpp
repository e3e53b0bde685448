// The map's first opening under a window manager, with the real web engine: the main window
// stays as the user left it (its state, its place and size, every chart bar's chosen views).
#include <gtest/gtest.h>

#include <unistd.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <optional>
#include <ostream>
#include <vector>

#include "app/core/history_slots.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/tests/started_program.h"
#include "components/TCommonBar.h"
#include "platform/ui/screen.h"
#include "platform/ui/speed_button.h"
#include "platform/web/hosted_map_view.h"
#include "platform/web/map_view_loader.h"
#include "platform/web/tests/headless_web_engine.h"
#include "platform/web/web_engine_environment.h"
#include "testing/temp_folder.h"

// The engine's own code frees some objects through a base without a virtual destructor.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

namespace {

using app_test::StartedProgram;

// What the user sees of the main window: whether it is maximised, where its frame stands, and
// the picture of every view button of every chart bar (a chosen view's is marked).
struct WindowLook {
  Qt::WindowStates state;
  QRect frame;
  QRect client;
  std::vector<QImage> viewButtons;
};

WindowLook Look() {
  WindowLook look{
      HistoryForm->windowState(), HistoryForm->frameGeometry(), HistoryForm->geometry(), {}};
  for (TCommonBar* bar : HistoryForm->chartBars) {
    for (int k = 0; k < 4; ++k) look.viewButtons.push_back(bar->ViewButton(k)->Glyph().toImage());
  }
  return look;
}

void ExpectSameLook(const WindowLook& before, const WindowLook& after) {
  EXPECT_EQ(after.state, before.state);
  EXPECT_EQ(after.frame, before.frame);
  EXPECT_EQ(after.client, before.client);
  ASSERT_EQ(after.viewButtons.size(), before.viewButtons.size());
  for (size_t i = 0; i < before.viewButtons.size(); ++i) {
    EXPECT_TRUE(after.viewButtons[i] == before.viewButtons[i]) << "view button " << i;
  }
}

// The page's background colour, as the engine computes it.
QColor PageBackground(QWebEngineView* view) {
  std::optional<QVariant> result;
  view->page()->runJavaScript(QStringLiteral("getComputedStyle(document.body).backgroundColor"),
                              [&](const QVariant& v) { result = v; });
  WaitUntil([&] { return result.has_value(); });
  // "rgb(r, g, b)"
  const QStringList parts =
      result.value_or(QVariant()).toString().section('(', 1).section(')', 0, 0).split(',');
  if (parts.size() != 3) return {};
  return QColor(parts[0].trimmed().toInt(), parts[1].trimmed().toInt(), parts[2].trimmed().toInt());
}

// The colour the screen shows at the centre of widget.
QColor ScreenColourAtCentreOf(const QWidget* widget) {
  const QPoint centre = widget->mapToGlobal(widget->rect().center());
  const QImage shot =
      QGuiApplication::primaryScreen()->grabWindow(0, centre.x(), centre.y(), 1, 1).toImage();
  return shot.isNull() ? QColor() : QColor(shot.pixel(0, 0));
}

// Lets the window manager and the engine answer what a click started.
void Settle() {
  constexpr int kSettleMs = 1500;
  WaitUntil([] { return false; }, kSettleMs);
}

struct FirstOpening {
  const char* name;
  bool maximised;  // otherwise restored to a smaller window, placed by the window manager
  bool module;     // the map view module stands beside the program
};

void PrintTo(const FirstOpening& c, std::ostream* out) { *out << c.name; }

class MapFirstOpening : public ::testing::TestWithParam<FirstOpening> {};

TEST_P(MapFirstOpening, KeepsTheWindowAsItWas) {
  const FirstOpening& c = GetParam();
  ASSERT_TRUE(StartedProgram::UnderWindowManager());
  web::PrepareWebEngineEnvironment(::geteuid());
  StartedProgram program(QSize(), app_test::kEnglish);
  ASSERT_TRUE(program.LanguageChosen());
  ASSERT_TRUE(HistoryForm->isMaximized());
  ASSERT_EQ(HistoryForm->frameGeometry(), ui::AvailableScreenArea());
  if (!c.maximised) {
    StartedProgram::RestoreTo(ui::AvailableScreenArea().size() * 3 / 4);
    ASSERT_TRUE(WaitUntil([] { return !HistoryForm->isMaximized(); }));
  }
  const test_support::TempFolder noModule("dovo-no-map-module");
  if (!c.module) {
    HistoryForm->mapViewFactory = [&](QWidget* parent) {
      return web::LoadMapView(parent, QString::fromStdString(noModule.path()));
    };
  }
  // With rows the chart bars mark the views they show.
  program.LoadRows(2);
  Settle();
  const WindowLook before = Look();

  StartedProgram::Press(kMapButton);
  Settle();
  ASSERT_NE(HistoryForm->WebPanel, nullptr);
  EXPECT_TRUE(HistoryForm->WebPanel->isVisible());
  {
    SCOPED_TRACE("map on");
    ExpectSameLook(before, Look());
  }
  auto* hosted = dynamic_cast<web::HostedMapView*>(HistoryForm->tWebBrowser);
  EXPECT_EQ(hosted != nullptr, c.module);
  if (hosted != nullptr) {
    // The engine draws its page on the screen where the map panel stands.
    ASSERT_TRUE(WaitUntil([] { return HistoryForm->mapDocument != nullptr; }));
    QColor page;
    ASSERT_TRUE(WaitUntil([&] {
      page = PageBackground(hosted->EngineView());
      return page.isValid();
    }));
    EXPECT_TRUE(WaitUntil([&] { return ScreenColourAtCentreOf(HistoryForm->WebPanel) == page; }))
        << ScreenColourAtCentreOf(HistoryForm->WebPanel).name().toStdString() << " on the screen, "
        << page.name().toStdString() << " in the page";
  }

  StartedProgram::Press(kMapButton);
  Settle();
  SCOPED_TRACE("map off again");
  ExpectSameLook(before, Look());
}

INSTANTIATE_TEST_SUITE_P(WindowsAndModules, MapFirstOpening,
                         ::testing::Values(FirstOpening{"Maximised", true, true},
                                           FirstOpening{"Restored", false, true},
                                           FirstOpening{"MaximisedWithoutTheModule", true, false}),
                         [](const ::testing::TestParamInfo<FirstOpening>& info) {
                           return info.param.name;
                         });

}  // namespace
