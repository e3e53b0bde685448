// Applying a language to every form, as OK on the welcome window and the options command do:
// the English file loaded and every applier run.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QListWidget>
#include <filesystem>

#include "app/core/program_paths.h"
#include "app/forms/forms.h"
#include "app/main_window/History.h"
#include "app/program/startup.h"
#include "bench/run_benchmarks.h"
#include "language/LanguageChoose.h"
#include "platform/ui/application.h"

namespace {

void BM_ApplyEnglishToEveryForm(benchmark::State& state) {
  // The program finds its language files beside itself; the bench stands in for it there.
  SetProgramFolderForTest(std::filesystem::path(DOVO_PROGRAM_DIR));
  StartProgram();
  const auto english =
      LanguageForm->ListBoxShow->findItems(QStringLiteral("English"), Qt::MatchExactly);
  if (english.isEmpty()) {
    state.SkipWithError("the English language file is missing");
    EndProgram();
    return;
  }
  LanguageForm->ListBox1->setCurrentRow(LanguageForm->ListBoxShow->row(english.front()));
  for (auto _ : state) {
    LanguageForm->ApplyLanguage();
    benchmark::DoNotOptimize(HistoryForm->uiTexts[0].size());
  }
  EndProgram();
}
BENCHMARK(BM_ApplyEnglishToEveryForm)->Unit(benchmark::kMillisecond);

}  // namespace

// The one application object lives on main's stack, so it goes before the toolkit's statics.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ui::TApplication application(argc, argv);
  return bench::RunBenchmarks(argc, argv);
}
