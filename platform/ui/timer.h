// A window timer: an interval, an enabled switch and one handler, run on the GUI thread.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace ui {

class TTimer : public QObject {
 public:
  explicit TTimer(QObject* owner = nullptr, int intervalMs = 1000);

  void SetInterval(int ms);
  int Interval() const { return timer_.interval(); }
  // Enabling an enabled timer leaves its count running; disabling stops it.
  void SetEnabled(bool enabled);
  bool Enabled() const { return timer_.isActive(); }

  std::function<void()> onTimer;

 private:
  QTimer timer_;
};

}  // namespace ui
