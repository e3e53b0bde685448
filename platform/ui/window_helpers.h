// Small helpers of the program's windows that ask the window system: the folder chooser and the
// size of the screen.
#pragma once

#include <string>

class QWidget;

// Shows the folder chooser with the title, owned by owner. When the user picks a folder whose
// path is not empty, stores it in *path and returns true; otherwise returns false and leaves
// *path alone.
bool BrowseForFolder(const std::string& title, QWidget* owner, std::u16string* path);

// True when the primary screen, or the main window on it, is narrower than 900 pixels.
bool IsSmallScreen();
