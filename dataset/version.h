// The program's version text: the first three numbers of the CMake project version, compiled in
// by dovo_dataset. The welcome window's caption, the about box and the CSV export all show it.
#pragma once

#include <string_view>

#ifndef DOVO_VERSION_TEXT
#error "DOVO_VERSION_TEXT is defined by the dovo_dataset target from the project version"
#endif

inline constexpr std::string_view kVersionText = DOVO_VERSION_TEXT;
