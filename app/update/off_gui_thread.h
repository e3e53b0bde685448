// Runs blocking work on a worker thread while the calling (GUI) thread goes on handling events,
// so windows repaint and timers fire; returns the work's result.
#pragma once

#include <QEventLoop>
#include <QThread>
#include <memory>
#include <optional>
#include <utility>

namespace update {

template <typename Work>
auto RunOffGuiThread(Work&& work, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents)
    -> decltype(work()) {
  std::optional<decltype(work())> result;
  QEventLoop loop;
  std::unique_ptr<QThread> thread(QThread::create([&] { result.emplace(work()); }));
  // Queued to this thread, so a worker that ends before exec() still ends the loop.
  QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit,
                   Qt::QueuedConnection);
  thread->start();
  loop.exec(flags);
  thread->wait();
  return std::move(*result);
}

}  // namespace update
