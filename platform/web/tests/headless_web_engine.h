// Running the web engine map view without a screen, for the map tests and benchmarks: the
// process settings it needs before the application starts, and waiting on its asynchronous
// answers with the event loop running.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QtGlobal>

// Call before the application object is made: an offscreen platform, no sandbox (it needs user
// namespaces the test machines may not offer) and no GPU or proxy lookups.
inline void PrepareHeadlessWebEngine() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-proxy-server");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// Runs the event loop in slices of sliceMs until done() holds or timeoutMs have passed; whether
// it holds at the end.
template <typename F>
bool WaitUntil(F done, int timeoutMs = 20000, int sliceMs = 20) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, sliceMs);
  }
  return done();
}
