// The about box: product line, version and the change log.
#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;
class QPlainTextEdit;
namespace ui {
class TClickLabel;
}

class TAboutForm : public QDialog {
 public:
  explicit TAboutForm(QWidget* owner = nullptr);

  // The program's version text: three numbers, such as "3.1.1".
  static QString VersionText();
  void lab_okClick(QObject* sender);

  QLabel* lab_about1;
  QLabel* lab_about2;
  QLabel* lab_about3;
  QPlainTextEdit* changelogMemo;
  ui::TClickLabel* lab_ok;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
