/*
 * Sizes the caption's box to its text and places it kTop from the top and kRightGap in from the
 * chart's right edge.
 */
#include "components/rendering_caption.h"

#include "platform/chart/tchart.h"

namespace rendering_caption {

void Place(chart::ChartLabel& caption, int chartWidth) {
  const QSize text = chart::TChart::LabelTextSize(caption);
  caption.bounds = QRect(chartWidth - kRightGap - text.width(), kTop, text.width(), text.height());
}

}  // namespace rendering_caption
