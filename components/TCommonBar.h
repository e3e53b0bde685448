// The tool strip across the top of a chart panel: a title over three background pictures, up
// to four tool buttons at the right end (save the chart as a bitmap, zoom the chart to the whole
// window, pointer read-out, special function) and up to four view buttons left of them in two
// groups. The bar handles save and zoom itself and keeps the on/off state and the pictures of
// the pointer and special buttons; its owner attaches handlers to the view buttons and may
// replace those of the pointer and special buttons.
#pragma once

#include <QPixmap>
#include <QString>
#include <array>
#include <vector>

#include "platform/ui/align_panel.h"

class QLabel;

namespace chart {
class TChart;
}
namespace ui {
class TImage;
class TSpeedButton;
}  // namespace ui

// Two pictures per view button: 2k off, 2k + 1 on.
using TImageList = std::vector<QPixmap>;

class TCommonBar : public ui::TPanel {
 public:
  explicit TCommonBar(QWidget* owner);
  ~TCommonBar() override;

  void SetPanel(ui::TPanel* inside, ui::TPanel* zoomPanel, ui::TPanel* front,
                ui::TPanel* chartPanel, chart::TChart* chart);
  void SetImage(const QPixmap& left, const QPixmap& middle, const QPixmap& right);
  // Pictures 1 to 8: save (active), save, zoom out, zoom in, pointer on, pointer off, special
  // state 1, special state 0.
  void SetBtnImage(const std::array<QPixmap, 8>& pictures);
  // Hints 1 to 8: save, (kept), zoom while not zoomed, zoom while zoomed, pointer off, pointer
  // on, special in state 0, special in state 1.
  void SetBtnHint(const std::array<QString, 8>& hints);
  void SetShowBtnImage(const TImageList& list, int width, int height, int count);
  void SetspShowBtnImage(const TImageList& list, int width, int height, int count);
  void SetShowMode(bool save, bool zoom, bool pointer, bool special);
  void SetShowBtnStatus(bool f0, bool f1, bool f2, bool f3);
  void SetTitle(const QString& title);
  void SetTag(int tag);
  int Tag() const { return tag_; }
  int GetSpecialMode() const { return specialState_; }

  void saveImageClick(QObject* sender);
  void zoomChartClick(QObject* sender);
  void pointerSeriesClick(QObject* sender);
  void specialFunctionClick(QObject* sender);

  void zoomChartAction();
  void SetSpeedBtnPos();
  void SetChartForm();

  ui::TSpeedButton* SaveButton() const { return saveBtn_; }
  ui::TSpeedButton* ZoomButton() const { return zoomBtn_; }
  ui::TSpeedButton* PointerButton() const { return pointerBtn_; }
  ui::TSpeedButton* SpecialButton() const { return specialBtn_; }
  // View button k, 0 to 3: group 1 first, then group 2.
  ui::TSpeedButton* ViewButton(int k) const { return viewBtns_[static_cast<size_t>(k)]; }
  // The label shows the title, shortened where the room left of the buttons cannot hold it.
  QLabel* TitleLabel() const { return title_; }
  const QPixmap& ButtonPicture(int n) const { return pictures_[static_cast<size_t>(n - 1)]; }
  const QString& ButtonHint(int n) const { return hints_[static_cast<size_t>(n - 1)]; }
  int ZoomState() const { return zoomState_; }
  int PointerState() const { return pointerState_; }
  float Scale() const { return scale_; }
  int GroupCount(int group) const { return groups_[static_cast<size_t>(group - 1)].count; }

 private:
  struct Group {
    TImageList list;
    int width = 0;
    int height = 0;
    int count = 0;
  };
  void SetGroup(int group, const TImageList& list, int width, int height, int count);
  void PlaceViewButtons(int left, int top);
  void ShowViewGlyphs();
  void PlaceTitle();
  void ComputeScale();

  ui::TImage* leftImage_;
  ui::TImage* middleImage_;
  ui::TImage* rightImage_;
  QLabel* title_;
  QString titleText_;
  std::array<QPixmap, 8> pictures_;
  std::array<QString, 8> hints_;
  ui::TSpeedButton* saveBtn_;
  ui::TSpeedButton* zoomBtn_;
  ui::TSpeedButton* pointerBtn_;
  ui::TSpeedButton* specialBtn_;
  std::array<ui::TSpeedButton*, 4> viewBtns_{};
  std::array<Group, 2> groups_;
  // Which view buttons show their on picture, as SetShowBtnStatus last set them.
  std::array<bool, 4> viewOn_{};
  ui::TPanel* inside_ = nullptr;
  ui::TPanel* zoomPanel_ = nullptr;
  ui::TPanel* front_ = nullptr;
  ui::TPanel* chartPanel_ = nullptr;
  chart::TChart* chart_ = nullptr;
  int zoomState_ = 0;
  int pointerState_ = 0;
  int specialState_ = 1;
  int tag_ = 0;
  float scale_ = 1.0f;
};
