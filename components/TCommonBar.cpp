/*
 * Lays out a scaled tool strip and runs its buttons. SetChartForm takes the scale from the layout
 * width, sizes the bar and its pictures, places the four tool buttons from the right edge, puts
 * the view buttons left of the leftmost shown tool button and fits the title in the room that
 * remains. SetSpeedBtnPos repeats the button and title placement on every resize and after a zoom
 * toggle. Each click handler picks from the pictures and hints of SetBtnImage and SetBtnHint by
 * its button's state, so both must be set before clicks arrive. Zooming moves the inside panel
 * between the chart panel and the zoom panel given to SetPanel, and saving renders the stored
 * chart into a BMP file.
 */
#include "components/TCommonBar.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QSaveFile>
#include <algorithm>

#include "platform/chart/tchart.h"
#include "platform/ui/dialog_runner.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/speed_button.h"

namespace {

// The bar is laid out for a 1366-pixel-wide screen and shrinks with narrower ones, and with a
// main window narrower than its screen.
constexpr double kDesignWidthInverse = 0.0007320644216691069;

// Truncates toward zero, so scaled sizes round down: 37 × 0.75 = 27.75 gives 27.
int Trunc(float v) { return static_cast<int>(v); }

}  // namespace

TCommonBar::TCommonBar(QWidget* owner) : ui::TPanel(owner) {
  leftImage_ = new ui::TImage(this);
  middleImage_ = new ui::TImage(this);
  rightImage_ = new ui::TImage(this);
  title_ = new QLabel(this);
  title_->setTextFormat(Qt::PlainText);
  auto makeButton = [this](void (TCommonBar::*handler)(QObject*)) {
    auto* b = new ui::TSpeedButton(this);
    b->onClick = [this, handler](QObject* sender) { (this->*handler)(sender); };
    return b;
  };
  saveBtn_ = makeButton(&TCommonBar::saveImageClick);
  zoomBtn_ = makeButton(&TCommonBar::zoomChartClick);
  pointerBtn_ = makeButton(&TCommonBar::pointerSeriesClick);
  specialBtn_ = makeButton(&TCommonBar::specialFunctionClick);
  // View buttons get no handler here and stay hidden until SetChartForm shows as many as the two
  // groups count.
  for (auto& v : viewBtns_) {
    v = new ui::TSpeedButton(this);
    v->hide();
  }
  zoomState_ = 0;
  pointerState_ = 0;
  // State 1 matches picture 7, which SetBtnImage puts on the special button.
  specialState_ = 1;
  ComputeScale();
  groups_[1].count = 0;
  SetChartForm();
  // The bar's width follows its chart panel, which the main window's layout may still change
  // after the window's own resize (a panel sized to its height, a splitter): the buttons are
  // placed again for every width the bar takes, so none is left beyond its right edge.
  onResize = [this] { SetSpeedBtnPos(); };
}

TCommonBar::~TCommonBar() = default;

void TCommonBar::ComputeScale() {
  // The scale is the layout width over 1366, capped at 1: a width of 1024 pixels gives 0.7496, and
  // 1366 or more gives 1.
  const float s = static_cast<float>(ui::LayoutSize().width() * kDesignWidthInverse);
  scale_ = std::min(s, 1.0f);
}

void TCommonBar::SetPanel(ui::TPanel* inside, ui::TPanel* zoomPanel, ui::TPanel* front,
                          ui::TPanel* chartPanel, chart::TChart* chart) {
  ui::MoveInto(this, inside, ui::Align::Top);
  inside_ = inside;
  zoomPanel_ = zoomPanel;
  front_ = front;
  chartPanel_ = chartPanel;
  chart_ = chart;
}

void TCommonBar::SetImage(const QPixmap& left, const QPixmap& middle, const QPixmap& right) {
  leftImage_->SetPicture(left);
  middleImage_->SetPicture(middle);
  rightImage_->SetPicture(right);
}

void TCommonBar::SetBtnImage(const std::array<QPixmap, 8>& pictures) {
  pictures_ = pictures;
  // Entry n − 1 holds picture n, so these are the idle save, zoom in, pointer off and special
  // state 1 pictures.
  saveBtn_->SetGlyph(pictures_[1]);
  zoomBtn_->SetGlyph(pictures_[3]);
  pointerBtn_->SetGlyph(pictures_[5]);
  specialBtn_->SetGlyph(pictures_[6]);
  SetChartForm();
}

void TCommonBar::SetBtnHint(const std::array<QString, 8>& hints) {
  hints_ = hints;
  for (ui::TSpeedButton* b : {saveBtn_, zoomBtn_, pointerBtn_, specialBtn_}) b->SetShowHint(true);
  saveBtn_->SetHint(hints_[0]);
  zoomBtn_->SetHint(hints_[2]);
  pointerBtn_->SetHint(hints_[4]);
  specialBtn_->SetHint(hints_[6]);
}

void TCommonBar::SetGroup(int group, const TImageList& list, int width, int height, int count) {
  // group must be 1 or 2. Sizes lose one pixel before scaling: 40 at scale 0.75 gives Trunc(29.25)
  // = 29.
  Group& g = groups_[static_cast<size_t>(group - 1)];
  g.list = list;
  g.width = Trunc(static_cast<float>(width - 1) * scale_);
  g.height = Trunc(static_cast<float>(height - 1) * scale_);
  g.count = count;
}

void TCommonBar::SetShowBtnImage(const TImageList& list, int width, int height, int count) {
  SetGroup(1, list, width, height, count);
  SetChartForm();
}

void TCommonBar::SetspShowBtnImage(const TImageList& list, int width, int height, int count) {
  SetGroup(2, list, width, height, count);
  SetChartForm();
}

void TCommonBar::SetShowMode(bool save, bool zoom, bool pointer, bool special) {
  saveBtn_->setVisible(save);
  zoomBtn_->setVisible(zoom);
  pointerBtn_->setVisible(pointer);
  specialBtn_->setVisible(special);
  // Only the title is refitted; the buttons keep their places until the next SetChartForm or
  // SetSpeedBtnPos.
  PlaceTitle();
}

void TCommonBar::SetShowBtnStatus(bool f0, bool f1, bool f2, bool f3) {
  viewOn_ = {f0, f1, f2, f3};
  ShowViewGlyphs();
}

void TCommonBar::ShowViewGlyphs() {
  const int count1 = groups_[0].count;
  // Buttons are numbered across both groups, at most four: with counts 2 and 1, button 2 is the
  // first of group 2.
  const int total = std::min(4, count1 + groups_[1].count);
  for (int k = 0; k < total; ++k) {
    const Group& g = groups_[k < count1 ? 0 : 1];
    const int i = k < count1 ? k : k - count1;
    // Picture 2i is off and 2i + 1 is on; a missing picture gives an empty glyph.
    const size_t picture = static_cast<size_t>(2 * i + (viewOn_[static_cast<size_t>(k)] ? 1 : 0));
    viewBtns_[static_cast<size_t>(k)]->SetGlyph(picture < g.list.size() ? g.list[picture]
                                                                        : QPixmap());
    viewBtns_[static_cast<size_t>(k)]->SetGlyphBelowCaption(true);
  }
}

void TCommonBar::SetTitle(const QString& title) {
  titleText_ = title;
  PlaceTitle();
}

void TCommonBar::PlaceTitle() {
  // The title keeps to the room between the left edge picture and the leftmost shown button,
  // which depends on the bar's width and scale and on the title's font: laid out over the whole
  // bar it would lie under the buttons of a narrow bar. A title wider than its room is shortened
  // rather than covered.
  int right = width() - rightImage_->width();
  for (const ui::TSpeedButton* b : {saveBtn_, zoomBtn_, pointerBtn_, specialBtn_})
    if (ui::IsShownFlag(b)) right = std::min(right, b->x());
  for (const ui::TSpeedButton* b : viewBtns_)
    if (ui::IsShownFlag(b)) right = std::min(right, b->x());
  const int left = leftImage_->width();
  const int room = std::max(0, right - left);
  title_->setGeometry(left, 0, room, height());
  title_->setText(QFontMetrics(title_->font()).elidedText(titleText_, Qt::ElideRight, room));
}

void TCommonBar::SetTag(int tag) {
  tag_ = tag;
  for (ui::TSpeedButton* b : {saveBtn_, zoomBtn_, pointerBtn_, specialBtn_}) b->SetTag(tag);
}

void TCommonBar::PlaceViewButtons(int left, int top) {
  const Group& g1 = groups_[0];
  const Group& g2 = groups_[1];
  for (int j = 0; j < g1.count && j < 4; ++j) {
    // Group 2 ends one pixel short of left, and group 1 sits left of it. With left 300, widths 29
    // and 20 and counts 2 and 1, the buttons land at x 221, 250 and 279.
    viewBtns_[static_cast<size_t>(j)]->setGeometry(
        left - (g1.count - j) * g1.width - 1 - g2.count * g2.width, top, g1.width, g1.height);
  }
  for (int r = 0; r < g2.count && g1.count + r < 4; ++r) {
    viewBtns_[static_cast<size_t>(g1.count + r)]->setGeometry(left - 1 - (r + 1) * g2.width, top,
                                                              g2.width, g2.height);
  }
}

void TCommonBar::SetChartForm() {
  ComputeScale();
  const float s = scale_;
  ui::SetHeight(this, Trunc(64 * s));
  ui::SetAlign(this, ui::Align::Top);

  QFont font = title_->font();
  font.setPointSize(11);
  title_->setFont(font);
  QPalette palette = title_->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  title_->setPalette(palette);
  title_->setAutoFillBackground(false);
  title_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  for (ui::TImage* image : {leftImage_, middleImage_, rightImage_}) image->SetStretch(true);
  leftImage_->setGeometry(0, 0, 1, Trunc(64 * s));
  middleImage_->setGeometry(1, 0, 298, Trunc(64 * s));
  rightImage_->setGeometry(299, 0, 1, Trunc(64 * s));
  // Once aligned, the edge pictures keep their width and the middle one fills the rest.
  ui::SetAlign(leftImage_, ui::Align::Left);
  ui::SetAlign(rightImage_, ui::Align::Right);
  ui::SetAlign(middleImage_, ui::Align::Client);

  // At scale 1 the tool buttons are 38 × 37 and step 39 pixels left from the right edge; the
  // 110-wide special button ends where the pointer button starts.
  const int e = Trunc(38 * s);
  const int h = Trunc(37 * s);
  const int top = Trunc(6 * s);
  const int w = width();
  saveBtn_->setGeometry(w - e - 1, top, e, h);
  zoomBtn_->setGeometry(w - 2 * e - 2, top, e, h);
  pointerBtn_->setGeometry(w - 3 * e - 3, top, e, h);
  specialBtn_->setGeometry(Trunc(static_cast<float>(w - 3 * e - 3) - 110 * s), top, Trunc(110 * s),
                           h);

  // View buttons go left of the leftmost shown tool button, falling back to the save button's
  // place even if it is hidden.
  int left = saveBtn_->x();
  if (ui::IsShownFlag(zoomBtn_)) left = zoomBtn_->x();
  if (ui::IsShownFlag(pointerBtn_)) left = pointerBtn_->x();
  if (ui::IsShownFlag(specialBtn_)) left = specialBtn_->x();
  PlaceViewButtons(left, top);
  const int count = std::min(4, groups_[0].count + groups_[1].count);
  for (int k = 0; k < count; ++k) {
    ui::TSpeedButton* b = viewBtns_[static_cast<size_t>(k)];
    b->show();
    b->SetMargin(-1);
  }
  // Laid out again (a new scale, a theme), each view button keeps the mark of its state.
  ShowViewGlyphs();
  PlaceTitle();
  for (ui::TSpeedButton* b : {saveBtn_, zoomBtn_, pointerBtn_, specialBtn_}) b->raise();
  for (ui::TSpeedButton* b : viewBtns_) b->raise();
}

void TCommonBar::SetSpeedBtnPos() {
  const float s = scale_;
  // At scale 1 the buttons step 40 pixels here and sit at y = 8, against 39 and 6 in SetChartForm.
  const int a = Trunc(39 * s) + 1;
  const int top = Trunc(8 * s);
  const int w = width();
  saveBtn_->move(w - a, top);
  zoomBtn_->move(w - 2 * a, top);
  pointerBtn_->move(w - 3 * a, top);
  specialBtn_->move(Trunc(static_cast<float>(w - 3 * a) - 110 * s), top);
  int left = saveBtn_->x();
  if (ui::IsShownFlag(zoomBtn_)) left = zoomBtn_->x();
  if (ui::IsShownFlag(pointerBtn_)) left = pointerBtn_->x();
  if (ui::IsShownFlag(specialBtn_)) left = specialBtn_->x();
  // The special button moves next to the save button, but the view buttons keep to the left
  // of its former place.
  if (!ui::IsShownFlag(zoomBtn_) && !ui::IsShownFlag(pointerBtn_)) {
    // With only save and special shown, special sits right against save: at scale 1 and width 600
    // its x is 450.
    specialBtn_->move(Trunc(static_cast<float>(w - a) - 110 * s), top);
  }
  PlaceViewButtons(left, top);
  PlaceTitle();
}

void TCommonBar::zoomChartClick(QObject*) {
  // Toggles between 0 (in the chart panel) and 1 (zoomed); the buttons are then placed again for
  // the resulting width.
  zoomState_ = (zoomState_ + 1) % 2;
  zoomChartAction();
  SetSpeedBtnPos();
}

void TCommonBar::zoomChartAction() {
  if (inside_ == nullptr || chart_ == nullptr) return;
  if (zoomState_ == 1) {
    ui::MoveInto(inside_, zoomPanel_, ui::Align::Client);
    ui::SetVisible(front_, false);
    zoomBtn_->SetGlyph(pictures_[2]);
    zoomBtn_->SetHint(hints_[3]);
    // Tag 3 lets the chart fill the zoom panel. Other tags make it square at its height and centre
    // it: an inside panel 800 wide and a chart 500 high give width 500 at left 150.
    if (tag_ == 3) {
      ui::SetAlign(chart_, ui::Align::Client);
    } else {
      ui::SetAlign(chart_, ui::Align::None);
      ui::SetWidth(chart_, chart_->height());
      ui::SetLeft(chart_, inside_->width() / 2 - chart_->width() / 2);
    }
    inside_->SetColor(0);
  } else {
    // The front panel is shown again, and the chart fills its panel whatever the tag.
    ui::SetVisible(front_, true);
    ui::MoveInto(inside_, chartPanel_, ui::Align::Client);
    zoomBtn_->SetGlyph(pictures_[3]);
    zoomBtn_->SetHint(hints_[2]);
    ui::SetAlign(chart_, ui::Align::Client);
  }
}

void TCommonBar::pointerSeriesClick(QObject*) {
  // The picture and hint follow the state after the click: going 0 → 1 shows pointer on, and 1 → 0
  // shows pointer off.
  if (pointerState_ == 0) {
    pointerBtn_->SetGlyph(pictures_[4]);
    pointerBtn_->SetHint(hints_[5]);
  } else {
    pointerBtn_->SetGlyph(pictures_[5]);
    pointerBtn_->SetHint(hints_[4]);
  }
  pointerState_ = (pointerState_ + 1) % 2;
}

void TCommonBar::specialFunctionClick(QObject*) {
  // Going 0 → 1 shows picture 7 and hint 8, and 1 → 0 shows picture 8 and hint 7; GetSpecialMode
  // returns the new state.
  if (specialState_ == 0) {
    specialBtn_->SetGlyph(pictures_[6]);
    specialBtn_->SetHint(hints_[7]);
  } else {
    specialBtn_->SetGlyph(pictures_[7]);
    specialBtn_->SetHint(hints_[6]);
  }
  specialState_ = (specialState_ + 1) % 2;
}

void TCommonBar::saveImageClick(QObject*) {
  saveBtn_->SetGlyph(pictures_[0]);
  // Repainted at once so the active picture shows before the file dialog opens.
  saveBtn_->repaint();
  const int remembered = pointerState_;
  // With the state forced to 1, the call takes its off branch, so the pointer button shows its off
  // picture and hint; the state is put back after saving.
  pointerState_ = 1;
  pointerSeriesClick(saveBtn_);
  const QString path = ui::RunSaveFileDialog(
      window(), QString(), QStringLiteral("Bitmap Files (*.bmp)|*.bmp|"), QStringLiteral("bmp"));
  if (!path.isEmpty() && chart_ != nullptr) {
    // The picture goes straight to the chosen file, through a temporary name beside it, so a
    // failed write leaves an existing file as it was.
    QSaveFile file(path);
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       chart_->RenderImage(chart_->size().isEmpty() ? QSize(1, 1) : chart_->size())
                           .save(&file, "BMP") &&
                       file.commit();
    if (!saved) {
      ui::ShowErrorBox(window(), QString(),
                       QStringLiteral("The picture could not be saved to %1.")
                           .arg(QFileInfo(path).absoluteFilePath()));
    }
  }
  // Puts back the pointer state from before the dialog and restores the idle save picture.
  pointerState_ = remembered;
  saveBtn_->SetGlyph(pictures_[1]);
  saveBtn_->repaint();
}
