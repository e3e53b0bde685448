// The application object: its title, and the last resort for errors. An exception that
// reaches the event loop from a handler is shown in the error box and the loop goes on.
#pragma once

#include <QApplication>
#include <exception>

namespace ui {

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);

  void SetTitle(const QString& title);
  const QString& Title() const { return title_; }

  // The error box for an exception, captioned with the title.
  void ShowException(const std::exception& error);
  // Exceptions shown so far.
  int ShownExceptions() const { return shown_; }

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  QString title_;
  int shown_ = 0;
};

}  // namespace ui
