// The dark colour of the program's theme, shared by the main window, every dialog and the map
// view that stands among the main window's panels. It is written here only: the map pages take it
// from this line when the build makes them (app/CMakeLists.txt), as a web colour.
#pragma once

#include <cstdint>

// 0x00BBGGRR (red 35, green 37, blue 38; the web colour #232526): the grids' cells, the dialogs'
// panels and memo fields, the map page's background, and the colour a row number takes on a light
// marker.
inline constexpr std::uint32_t kThemeDark = 0x262523;
