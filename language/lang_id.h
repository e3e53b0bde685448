// The user's default language as a Windows language identifier (1033 English, United States;
// 1028 Chinese, Taiwan; 2052 Chinese, China; ...), from the system locale. The welcome window
// preselects its language by it.
#pragma once

#include <QString>
#include <functional>

// The identifier of a locale name such as "zh_TW" or "en_US"; 0 (language neutral) for a locale
// the table does not know.
int LangIdFromLocaleName(const QString& name);

// The identifier of the system locale, or of the source a test set.
int GetUserDefaultLangID();

// Tests stand in for the system locale; an empty function restores it.
void SetUserLangIdSourceForTest(std::function<int()> source);
