// Holds the map page's provider choice: 0 none, 1 the first provider's page, 2 the second's.
// It is laid out like a chart bar but the main window never gives it a visible parent.
#pragma once

#include "platform/ui/align_panel.h"

class QLabel;
namespace ui {
class TImage;
class TSpeedButton;
}  // namespace ui

class TMapBar : public ui::TPanel {
 public:
  explicit TMapBar(QWidget* owner);

  void googleMapClick(QObject* sender);
  void baiduMapClick(QObject* sender);
  void SetMapMode(int mode) { mapMode_ = mode; }
  int GetMapMode() const { return mapMode_; }
  void SetSpeedBtnPos();
  void SetChartForm();

  ui::TSpeedButton* GoogleButton() const { return googleBtn_; }
  ui::TSpeedButton* ZoomButton() const { return zoomBtn_; }
  ui::TSpeedButton* BaiduButton() const { return baiduBtn_; }

 private:
  int mapMode_ = 0;
  ui::TSpeedButton* googleBtn_;
  ui::TSpeedButton* zoomBtn_;
  ui::TSpeedButton* baiduBtn_;
  QLabel* title_;
  ui::TImage* leftImage_;
  ui::TImage* middleImage_;
  ui::TImage* rightImage_;
};
