// The caption at the top right of the two rendering charts (the radar and the bars): its box
// takes the size of its text, so no value is cut, and stands a few pixels from the chart's right
// edge. It is yellow over the screen's dark picture and dark on the white paper of the reports.
#pragma once

#include <cstdint>

#include "platform/chart/chart_label.h"

namespace rendering_caption {

inline constexpr int kTop = 4;
inline constexpr int kRightGap = 4;
inline constexpr int kFontPixels = 15;
inline constexpr std::uint32_t kOverPicture = 0x00FFFF;  // yellow
inline constexpr std::uint32_t kOnPaper = 0x262523;      // near black

// Sizes the box to the text and puts its right edge kRightGap from the chart's right edge.
void Place(chart::ChartLabel& caption, int chartWidth);

}  // namespace rendering_caption
