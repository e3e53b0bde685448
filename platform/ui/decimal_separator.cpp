#include "platform/ui/decimal_separator.h"

namespace ui {

char DecimalSeparatorOf(const QLocale& locale) {
  const QString point = locale.decimalPoint();
  if (point.size() != 1) return '.';
  const char16_t unit = point.at(0).unicode();
  // Printable ASCII other than a digit, a sign or a blank.
  const bool usable =
      unit > 0x20 && unit < 0x7F && !(unit >= u'0' && unit <= u'9') && unit != u'+' && unit != u'-';
  return usable ? static_cast<char>(unit) : '.';
}

char DecimalSeparator() { return DecimalSeparatorOf(QLocale::system()); }

}  // namespace ui
