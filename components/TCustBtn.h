// The picture button of the dialogs: a face picture stretched over the button's rectangle and
// a centred title label lying over it. Clicks arrive at the title label, to which the owner
// attaches its handler.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <cstdint>

#include "platform/ui/click_label.h"
#include "platform/ui/image.h"

class TCustBtn : public ui::TImage {
 public:
  explicit TCustBtn(QWidget* owner);
  ~TCustBtn() override;

  // The owner sets the button's parent first.
  void Init(int left, int top, int width, int height, const QPixmap& picture, const QString& title,
            int fontSize, std::uint32_t fontColour);
  // The title label moves to the button's parent and covers the button exactly.
  void SetTitle(const QString& title, int fontSize, std::uint32_t fontColour);
  // These move the picture only; the title follows at the next SetTitle.
  void SetSize(int width, int height);
  void SetPos(int left, int top);

  ui::TClickLabel* titleLabel() const { return titleLabel_; }

 private:
  QPointer<ui::TClickLabel> titleLabel_;
};
