/*
 * Forwards the owned QTimer's timeouts to onTimer, when one is set, and keeps a running timer
 * running when its interval changes.
 */
#include "platform/ui/timer.h"

namespace ui {

TTimer::TTimer(QObject* owner, int intervalMs) : QObject(owner) {
  timer_.setInterval(intervalMs);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (onTimer) onTimer();
  });
}

void TTimer::SetInterval(int ms) {
  const bool running = timer_.isActive();
  timer_.setInterval(ms);
  // Starting again begins a full new interval at the new length.
  if (running) timer_.start();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled && !timer_.isActive()) {
    timer_.start();
  } else if (!enabled) {
    timer_.stop();
  }
}

}  // namespace ui
