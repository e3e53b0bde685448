// Number text for the whole program: reading numbers that users, meters and files write, and
// writing numbers the way the data set stores and exports them. The decimal separator is always
// passed in (the program takes it from the system locale), so nothing here depends on the C
// run-time locale and both "." and "," can be tested side by side.
#pragma once

#include <string>
#include <string_view>

// Reads the whole text as a decimal number written with the given separator: optional white
// space (blanks and control characters), an optional sign, digits with at most one separator
// (".5" and "5." are numbers), an optional exponent ("e" or "E", optional sign, digits), optional
// white space. Nothing else may be in the text: no thousands separators, no other decimal
// separator, no "inf" or "nan", no hexadecimal. A value outside the range of a double is not a
// number. Returns false and leaves *value alone when the text is not a number.
bool ReadNumber(std::string_view text, char decimalSeparator, double* value);
bool ReadNumber(std::u16string_view text, char decimalSeparator, double* value);

// The number the text reads as, or fallback when it is not one.
double ReadNumberOr(std::string_view text, char decimalSeparator, double fallback);
double ReadNumberOr(std::u16string_view text, char decimalSeparator, double fallback);

// Makes decimal text that may have been written with "." readable with the given separator:
// the first "." becomes the separator, then the first ".." that remains loses one of its dots.
// Nothing else changes, so a "," in the text stays a ",". The narrow form first trims blanks and
// control characters from both ends; the wide form keeps them.
std::string NormalizeDecimal(std::string_view text, char decimalSeparator);
std::u16string NormalizeDecimal(std::u16string_view text, char decimalSeparator);

// General format with 15 significant digits, the form the data set stores and exports numbers in.
// The value is rounded to 15 significant digits and trailing zeros are dropped. With d.ddd x 10^e
// the rounded value, the text is plain decimal when -5 <= e < 15 ("0.00001", "123.5",
// "123456789012345") and otherwise d.ddd followed by "E", a "-" for a negative exponent and the
// exponent without leading zeros ("1E-6", "1.5E15", "-2.25E20"). Zero is "0"; not-a-number is
// "NAN" and the infinities "INF" and "-INF".
std::string FormatGeneral15(double value, char decimalSeparator);

// General format with 6 significant digits, used for wavelengths and spectral values: the C
// "%.6g" rule (plain when -4 <= e < 6, else scientific with a sign and at least two exponent
// digits: "1e-05", "1.23457e+06"), with the given decimal separator.
std::string FormatGeneral6(double value, char decimalSeparator);

// A measured value as the grid, the charts and the reports show it: rounded half away from zero,
// on the float's exact value, to `decimals` places. When the rounded integer part needs more
// than decimals + digits digits, the value is written in the general form of FormatGeneral15
// with decimals + digits significant digits instead ("1.2346E5"). The missing value -999 is an
// empty text, a value that rounds to zero carries no minus sign, and not-a-number and the
// infinities are "NAN", "INF" and "-INF".
std::string FormatValue(float value, int decimals, int digits, char decimalSeparator);

// Decimals and integer digits of each ParamId (0..56) for FormatValue; {0, 3} outside.
struct ValueFormat {
  int decimals;
  int digits;
};
ValueFormat ParamValueFormat(int paramId);
