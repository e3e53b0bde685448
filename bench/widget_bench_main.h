// The main of a benchmark that builds Qt widgets: an offscreen application around the runs.
#pragma once

#include <QApplication>
#include <QByteArray>

#include "bench/run_benchmarks.h"

inline int RunWidgetBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return bench::RunBenchmarks(argc, argv);
}
