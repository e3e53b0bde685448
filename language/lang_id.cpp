/*
 * Maps locale names to Windows language identifiers through a fixed table of 22 locales.
 * GetUserDefaultLangID asks a stored test function first and reads the system locale only when
 * none is set. SetUserLangIdSourceForTest fills or empties that function, so tests must reset it
 * to restore the system lookup.
 */
#include "language/lang_id.h"

#include <QLocale>
#include <array>
#include <utility>

namespace {

// A function-local static, so the test source and the lookup that reads it share one object
// whichever is called first.
std::function<int()>& TestSource() {
  static std::function<int()> source;
  return source;
}

struct KnownLocale {
  const char* name;
  int langId;
};

// The locales of the shipped languages and their near neighbours.
constexpr std::array<KnownLocale, 22> kKnownLocales = {{
    {"zh_TW", 1028}, {"zh_CN", 2052}, {"zh_HK", 3076}, {"zh_SG", 4100}, {"zh_MO", 5124},
    {"en_US", 1033}, {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"en_NZ", 5129},
    {"en_IE", 6153}, {"de_DE", 1031}, {"fr_FR", 1036}, {"it_IT", 1040}, {"ja_JP", 1041},
    {"ko_KR", 1042}, {"nl_NL", 1043}, {"pl_PL", 1045}, {"pt_BR", 1046}, {"ru_RU", 1049},
    {"es_ES", 3082}, {"es_MX", 2058},
}};

}  // namespace

int LangIdFromLocaleName(const QString& name) {
  // "zh_TW.UTF-8" and "zh-TW" name the same locale as "zh_TW".
  QString key = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
  key.replace(QLatin1Char('-'), QLatin1Char('_'));
  // The comparison is case-sensitive, so "zh_tw" matches nothing.
  for (const KnownLocale& known : kKnownLocales) {
    if (key == QLatin1String(known.name)) return known.langId;
  }
  // Any name the table lacks, such as "C" or an empty name, gives 0.
  return 0;
}

int GetUserDefaultLangID() {
  if (TestSource()) return TestSource()();
  return LangIdFromLocaleName(QLocale::system().name());
}

void SetUserLangIdSourceForTest(std::function<int()> source) { TestSource() = std::move(source); }
