// Pieces the program's forms build themselves from: the dialogs' dark stretched background, the
// hidden picture holders the painted controls take their faces from, white plain-text labels and
// the tabs above the parameter lists.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "platform/ui/click_label.h"
#include "platform/ui/image.h"

// The dialogs' background picture over the whole client area of width x height.
ui::TImage* DialogBackdrop(QWidget* dialog, int width, int height);
// A hidden image that only holds a picture for the painted controls.
ui::TImage* HiddenPicture(QWidget* parent, const QPixmap& picture);
// A plain-text click label in white at (x, y).
ui::TClickLabel* WhiteLabel(QWidget* parent, int x, int y);
// A plain-text caption in white at (x, y).
QLabel* WhiteCaption(QWidget* parent, const QString& text, int x, int y);
// One of the 90 x 48 tabs above the parameter lists (General, CRI, ..., One Data) at x, with
// its tag.
ui::TClickLabel* GroupTabLabel(QWidget* parent, const char* caption, int tag, int x);
// The platform's box that refuses a number typed into a dialog ("數值輸入錯誤" as text and
// caption).
void ShowInputError(QWidget* owner);
