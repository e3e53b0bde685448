// The decimal separator of the user's locale, as the number texts and files carry it: one
// 8-bit character.
#pragma once

#include <QLocale>

namespace ui {

// The locale's separator when it is an ASCII character; "." otherwise (the Arabic decimal
// separator, for one, has no 8-bit form, and a zero byte in its place would end up inside
// every number text the program writes).
char DecimalSeparatorOf(const QLocale& locale);
// Of QLocale::system().
char DecimalSeparator();

}  // namespace ui
