// Message boxes whose text may be longer than the room they have: a list of files, an error
// holding a long path. A line naming a file in a folder too long for the box keeps the file's
// name and shortens the folder in its middle; a text with more lines than fit keeps its first
// lines and ends in a line that counts the lines left out ("… (+12)", the same in every
// language), so the box and its buttons stay on the screen whatever it says.
#pragma once

#include <QMessageBox>
#include <QString>

class QEvent;
class QFont;
class QFontMetrics;
class QLabel;
class QShowEvent;

namespace ui {

// The line as it fits width pixels in metrics' font. A line naming a file by its path (one starting
// with "/" at the line's start or after a blank) that is wider has the folder part of the path
// shortened in its middle as far as needed ("/home/me/lam…/2024/lamp1.txt: cannot be opened"),
// so that the file's own name and what follows it stay whole; where not even "/…/" and the
// name fit, that much is kept all the same: the name is never cut. The folder part ends at the
// path's last "/" before the first ": " that follows it (where a reason starts), or at the line's
// last "/" where none follows. Other lines come back as they are.
QString PathLineWithinWidth(const QString& line, const QFontMetrics& metrics, int width);

// Each line of text so, in font.
QString PathLinesWithinWidth(const QString& text, const QFont& font, int width);

// The first `kept` lines of text (at least one), then a line counting the lines left out; the
// text itself when it has no more than kept + 1 lines, since the count would only take the
// place of the last line.
QString FirstLinesAndCountOfRest(const QString& text, int kept);

// The text as a label of width x height shows it in font (wrapped at word boundaries when wrap
// is set): whole when it fits, otherwise as many first lines with the count of the rest as fit,
// and the first line with the count where not even that fits.
QString TextWithinHeight(const QString& text, const QFont& font, int width, bool wrap, int height);

// The platform's standard message box, kept with its frame on the screen's free area: no wider
// than the room the area leaves beside its frame, its lines naming files shortened to that width
// as PathLineWithinWidth does and each shown on one row; a text taller than the area holds is shown
// as its first lines and the count of the rest, as many lines as leave the box's buttons on the
// area; and the box is placed on the area. It is fitted as it is shown, and again when the window
// manager has framed it with a frame other than the one estimated as it was shown.
class ScreenFittedMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  // The box's window is exposed once the window manager has framed it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fit(bool showing);
  // Gives the box width and the height its content takes at that width.
  void SetWidth(int width);
  QLabel* TextLabel() const;

  QString wholeText_;  // the text as given, before any cut
  QString shownText_;  // the text as last shown, cut or not
  QSize fittedRoom_;   // the client room the box was last fitted to
  bool fitting_ = false;
};

}  // namespace ui
