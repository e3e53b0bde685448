// How the appliers put a language text on a control. Language files are outside input: a text
// that happens to look like markup must show as written, so every target takes it as plain text.
#pragma once

#include <QString>
#include <cstdint>

class QAction;
class QLabel;
class QWidget;

namespace texts {

void SetLabelText(QLabel* label, const QString& text);
// For a label placed by its position only: it takes the size of its text.
void SetAutoSizeText(QLabel* label, const QString& text);
// A tool tip is shown as rich text when it looks like markup; such a text is escaped.
void SetHint(QWidget* widget, const QString& text);
// Menu items take '&' as the mark of a shortcut key; it is doubled so it shows.
void SetMenuText(QAction* action, const QString& text);
// Background (window and item area) and text colour, as 0x00BBGGRR.
void SetColours(QWidget* widget, std::uint32_t background, std::uint32_t font);
void SetBackground(QWidget* widget, std::uint32_t background);

}  // namespace texts
