// Windows of one size: a dialog laid out for a fixed client area.
#pragma once

class QWidget;

// Gives window the fixed client size width x height, with a title bar and a close button but
// no maximise button, which would do nothing on a window that cannot grow.
void FixWindowSize(QWidget* window, int width, int height);
