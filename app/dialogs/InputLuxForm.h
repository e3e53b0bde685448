// Asks for one whole-number illuminance value. The result is 1 when the value was confirmed
// during the current showing, else 0; the lux value keeps the last confirmed one.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class TCustBtn;
namespace ui {
class TImage;
}

class TInputLux : public QDialog {
 public:
  explicit TInputLux(QWidget* owner = nullptr);

  void SetButtonTitles();
  int GetResult() const { return result_; }
  int GetLux() const { return lux_; }
  void lab_exitClick(QObject* sender);
  void lab_okClick(QObject* sender);

  QLabel* TntLabel1;
  QLineEdit* luxValue_Edit;
  ui::TImage* img_Black;
  ui::TImage* img_Blue;
  TCustBtn* button0;
  TCustBtn* button1;
  // Written by the language layer: the confirm title (tag Enter) and the cancel title (Exit).
  QString confirmTitle;
  QString cancelTitle;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int result_ = 0;
  int lux_ = 0;
  float sx_ = 1;
  float sy_ = 1;
};
