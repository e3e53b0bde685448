// The dark colour of the program's theme, shared by the main window and every dialog.
#pragma once

#include <cstdint>

// 0x00BBGGRR (red 35, green 37, blue 38): the grids' cells, the dialogs' panels and memo fields,
// and the colour a row number takes on a light marker.
inline constexpr std::uint32_t kThemeDark = 0x262523;
