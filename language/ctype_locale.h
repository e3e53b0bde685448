// The C run time's character-type locale, which the language manager's narrow conversions use.
#pragma once

// Makes the locale named by key the character-type locale. A name the C run time refuses (the
// Windows-style keys of the language files, such as "English_United States", are refused here)
// gives C.UTF-8, so narrow text stays UTF-8 and every character converts.
void SetCtypeLocale(const char* key);
