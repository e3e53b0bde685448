// The chart layer paints with the program's one colour conversion (0x00BBGGRR <-> QColor).
#pragma once

#include "platform/ui/colour.h"

namespace chart {

using ui::FromQColor;
using ui::ToQColor;

}  // namespace chart
