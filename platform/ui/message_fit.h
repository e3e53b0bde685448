// Message boxes whose text may be longer than the room they have: a list of files, an error
// holding a long path. A text with more lines than fit keeps its first lines and ends in a line
// that counts the lines left out ("… (+12)", the same in every language), so the box and its
// buttons stay on the screen whatever it says.
#pragma once

#include <QMessageBox>
#include <QString>

class QFont;
class QShowEvent;

namespace ui {

// The first `kept` lines of text (at least one), then a line counting the lines left out; the
// text itself when it has no more than kept + 1 lines, since the count would only take the
// place of the last line.
QString FirstLinesAndCountOfRest(const QString& text, int kept);

// The text as a label of width x height shows it in font (wrapped at word boundaries when wrap
// is set): whole when it fits, otherwise as many first lines with the count of the rest as fit,
// and the first line with the count where not even that fits.
QString TextWithinHeight(const QString& text, const QFont& font, int width, bool wrap, int height);

// The platform's standard message box, kept with its frame on the screen's free area: a text
// taller than the area holds is shown as its first lines and the count of the rest, as many
// lines as leave the box's buttons on the area, and the box is placed on the area.
class ScreenFittedMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QString wholeText_;  // the text as given, before any cut
  QString shownText_;  // the text as last shown, cut or not
};

}  // namespace ui
