// The program's own message box: a body, a caption and one or two buttons. The result is the
// tag of the button pressed (1 the confirming button on the right, 0 the other), or -1 when
// the box was closed without a button.
#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;
class TCustBtn;
namespace ui {
class TImage;
}

class TMessageForm : public QDialog {
 public:
  explicit TMessageForm(QWidget* owner = nullptr);

  // Button 0 is hidden while its title is empty. Clears the result. A line naming a file in a
  // folder too long for the label shows the file's name with the folder shortened in its middle;
  // a body with more lines than the label shows is shown as its first lines and a count of the
  // rest.
  void SetMessage(const QString& body, const QString& caption, const QString& title1,
                  const QString& title0);
  int GetResult() const { return result_; }
  void ButtonClick(QObject* titleLabel);

  QLabel* messageLabel;
  ui::TImage* img_Blue;
  TCustBtn* button0;
  TCustBtn* button1;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int result_ = -1;
};
