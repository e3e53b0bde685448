// Number text of chart axes, read-outs and value marks.
//
// Axis labels use picture formats of the kind "#,##0.0#". The reading applied to every pattern:
//   - "," anywhere before the decimal point turns on thousands grouping;
//   - the count of "0" before the decimal point is the minimum count of integer digits;
//   - after the decimal point the count of placeholders ("0" or "#") is the most decimals shown,
//     and the position of the last "0" the fewest; decimals beyond the fewest are dropped when
//     they are trailing zeros.
// So the patterns the charts name read as:
//   kFormatTwoDecimals  "#,##0.0#"   1 or 2 decimals, grouped:        1,234.5  0.25  1.0
//   kFormatOneDecimal   "0.0"        exactly 1 decimal, no grouping:  0.1  1234.0
//   kFormatThreeDecimals"0.000"      exactly 3 decimals:              0.452
//   kFormatCct          "#,##0.##0"  exactly 3 decimals (the last "0" is the third), grouped
//   kFormatInteger      "#,##0"      whole numbers, grouped:          1,000  85
// The thousands separator is "," with "." as the decimal separator and "." with ",".
#pragma once

#include <QString>

namespace chart {

inline constexpr const char* kFormatTwoDecimals = "#,##0.0#";
inline constexpr const char* kFormatOneDecimal = "0.0";
inline constexpr const char* kFormatThreeDecimals = "0.000";
inline constexpr const char* kFormatCct = "#,##0.##0";
inline constexpr const char* kFormatInteger = "#,##0";
// Axes whose owner names no format.
inline constexpr const char* kFormatDefault = "#,##0.###";

// The value in the picture format, rounded to the most decimals; a value that rounds to zero
// has no sign. A value that is not finite gives "NAN", "INF" or "-INF".
QString FormatPicture(double value, const QString& pattern, QChar decimalSeparator = '.');

// General format with the given significant digits (1..15): plain notation unless the rounded
// value's exponent is below -5 or at least the digit count, then d.ddd "E" exponent; trailing
// zeros and a trailing separator are dropped ("12.5", "0.0001234", "1.235E5", "1E-6").
QString FormatGeneral(double value, int digits, QChar decimalSeparator = '.');

// Fixed notation with the given decimals ("-5.2", "100.0"), or the general format with precision
// significant digits when the integer part has more digits than precision.
QString FormatFixed(double value, int precision, int decimals, QChar decimalSeparator = '.');

}  // namespace chart
