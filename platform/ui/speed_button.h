// A flat picture button as tool bars use it: a glyph, an optional caption above the glyph, a
// tag, and a hint shown as a tool tip while hints are on.
#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <functional>

namespace ui {

class TSpeedButton : public QAbstractButton {
 public:
  explicit TSpeedButton(QWidget* parent = nullptr);

  void SetGlyph(const QPixmap& glyph);
  const QPixmap& Glyph() const { return glyph_; }
  // Glyph margin -1 centres the glyph; a larger value keeps that distance from the edge.
  void SetMargin(int margin) {
    margin_ = margin;
    update();
  }
  int Margin() const { return margin_; }
  void SetGlyphBelowCaption(bool below) {
    glyphBelow_ = below;
    update();
  }
  bool GlyphBelowCaption() const { return glyphBelow_; }
  void SetFlat(bool flat) {
    flat_ = flat;
    update();
  }
  bool Flat() const { return flat_; }

  void SetTag(int tag) { tag_ = tag; }
  int Tag() const { return tag_; }

  void SetHint(const QString& hint);
  const QString& Hint() const { return hint_; }
  void SetShowHint(bool show);
  bool ShowHint() const { return showHint_; }

  // Click handler; the sender is the button.
  std::function<void(QObject* sender)> onClick;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void UpdateToolTip();

  QPixmap glyph_;
  int margin_ = -1;
  bool glyphBelow_ = false;
  bool flat_ = true;
  int tag_ = 0;
  QString hint_;
  bool showHint_ = false;
};

}  // namespace ui
