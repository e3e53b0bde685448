/*
 * Formats the pointer read-out as a coordinate pair and tells when the pointer is over the top
 * margin. TruncateToInt limits values to ±1e9 before the cast, because converting an out-of-range
 * double to int is undefined.
 */
#include "components/readout_text.h"

#include <cmath>

#include "platform/chart/number_format.h"

QString ReadoutText(double a, int digitsA, double b, int digitsB) {
  return QStringLiteral("( ") + chart::FormatGeneral(a, digitsA) + QStringLiteral(" , ") +
         chart::FormatGeneral(b, digitsB) + QStringLiteral(")");
}

bool AboveValueAxis(const chart::TChart& chart, double position, double value) {
  return value > chart.LeftAxis().maximum && chart.BottomAxis().minimum <= position &&
         position <= chart.BottomAxis().maximum;
}

int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value > 1e9) return 1000000000;
  if (value < -1e9) return -1000000000;
  return static_cast<int>(value);
}
