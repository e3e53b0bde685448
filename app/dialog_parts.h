// Pieces the options, folder picker and print setup dialogs build themselves from: the dark
// stretched background, the hidden picture holders the painted controls take their faces from,
// and the white plain-text click labels.
#pragma once

#include <QPixmap>
#include <QWidget>

#include "platform/ui/click_label.h"
#include "platform/ui/image.h"

// The dialogs' background picture over the whole client area of width x height.
ui::TImage* DialogBackdrop(QWidget* dialog, int width, int height);
// A hidden image that only holds a picture for the painted controls.
ui::TImage* HiddenPicture(QWidget* parent, const QPixmap& picture);
// A plain-text click label in white at (x, y).
ui::TClickLabel* WhiteLabel(QWidget* parent, int x, int y);
