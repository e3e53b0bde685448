// Helpers of the data set that need the window system. They are declared here, next to the other
// shared helpers, and defined in the program's Qt layer, so that this library stays free of Qt.
#pragma once

#include <string>

class QWidget;

// Shows the folder chooser with the title, owned by owner. When the user picks a folder whose
// path is not empty, stores it in *path and returns true; otherwise returns false and leaves
// *path alone.
bool BrowseForFolder(const std::string& title, QWidget* owner, std::u16string* path);

// True when the primary screen, or the main window on it, is narrower than 900 pixels.
bool IsSmallScreen();
