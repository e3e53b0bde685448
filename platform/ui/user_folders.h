// The user's own folders, where the program puts what it makes when no folder was chosen.
#pragma once

#include <filesystem>

// The user's documents folder as the desktop names it; empty when the system names none.
std::filesystem::path DocumentsFolderPath();

// The user's documents folder, made with its parents when missing: a fresh account may have none
// yet, and a folder the program chose itself is made rather than reported missing. Empty when the
// system names none.
std::filesystem::path MakeDocumentsFolder();
