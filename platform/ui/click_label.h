// A label that reports clicks, with a tag for handlers shared by several labels.
#pragma once

#include <QLabel>
#include <functional>

namespace ui {

class TClickLabel : public QLabel {
 public:
  explicit TClickLabel(QWidget* parent = nullptr);

  void SetTag(int tag) { tag_ = tag; }
  int Tag() const { return tag_; }
  // Text colour (0x00BBGGRR).
  void SetFontColor(std::uint32_t colour);
  std::uint32_t FontColor() const { return fontColour_; }
  // Lets the parent show through (the default) or fills with the palette's window colour.
  void SetTransparent(bool transparent);

  // Runs the click handler as a left click would.
  void Click();

  std::function<void(QObject* sender)> onClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int tag_ = 0;
  std::uint32_t fontColour_ = 0;
};

}  // namespace ui
