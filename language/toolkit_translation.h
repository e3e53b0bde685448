// The toolkit's own dialogs (file, print, preview, colour) take their texts from the toolkit's
// translations, not from the language files; the one for the chosen language is installed when
// a language is applied.
#pragma once

#include <QLocale>
#include <QString>

// The locale a language file's key names. The shipped files carry Windows-style names
// ("Chinese (Traditional)_Taiwan", "English_United States", optionally with ".codepage"); a
// POSIX name ("zh_CN.UTF-8") is taken as it is. The C locale when the key names no language.
QLocale LocaleOfLanguageKey(const QString& key);

// Replaces the toolkit translation installed before with the one for key's locale. Returns
// false, leaving the toolkit's English texts, when the key names no language or there is no
// translation for it.
bool InstallToolkitTranslation(const QString& key);
