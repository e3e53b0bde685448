// The coordinate read-out shared by the charts that follow the pointer.
#pragma once

#include <QString>

#include "platform/chart/tchart.h"

// "( a , b)" with each number in the general format of the given significant digits.
QString ReadoutText(double a, int digitsA, double b, int digitsB);

// True when the value lies above the value axis while the position lies inside the bottom
// axis' range: the pointer is over the chart's top margin, where no read-out is made.
bool AboveValueAxis(const chart::TChart& chart, double position, double value);

// Truncates toward zero into the int range (NaN gives 0), for pixel sizes made from values.
int TruncateToInt(double value);
