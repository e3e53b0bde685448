// A picture control: shows its picture stretched over its rectangle, or at its natural size
// from the top left.
#pragma once

#include <QPixmap>
#include <QRect>
#include <QWidget>

namespace ui {

class TImage : public QWidget {
 public:
  explicit TImage(QWidget* parent = nullptr);

  void SetPicture(const QPixmap& picture);
  const QPixmap& Picture() const { return picture_; }
  void SetStretch(bool stretch);
  bool Stretch() const { return stretch_; }
  // Resizes the control to its picture's size.
  void SizeToPicture();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap picture_;
  bool stretch_ = false;
};

// A picture stretched over place, shown, or hidden as a mere holder of its picture.
TImage* StretchedPicture(QWidget* parent, const QRect& place, const QPixmap& picture, bool shown);

}  // namespace ui
