/*
 * Turns a language file's key into a QLocale and installs the toolkit's translation catalogue for
 * that locale. LocaleOfLanguageKey first matches a Windows-style name (language, bracketed script
 * qualifier, territory) against the toolkit's English names. If that fails, it parses the key as a
 * POSIX name. InstallToolkitTranslation holds at most one translator at a time, in a
 * function-local QPointer, and removes the previous one before loading the next.
 */
#include "language/toolkit_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

// The translation catalogue of the toolkit's widgets and dialogs.
constexpr char kToolkitCatalogue[] = "qtbase";

QLocale::Language LanguageNamed(const QString& name) {
  // A linear, case-insensitive scan over every QLocale language. AnyLanguage means no match, which
  // the caller takes as "not a Windows name".
  for (int l = QLocale::AnyLanguage + 1; l <= QLocale::LastLanguage; ++l) {
    const auto language = static_cast<QLocale::Language>(l);
    if (QLocale::languageToString(language).compare(name, Qt::CaseInsensitive) == 0)
      return language;
  }
  return QLocale::AnyLanguage;
}

QLocale::Territory TerritoryNamed(const QString& name) {
  // An empty territory means the key gave none. AnyTerritory then leaves QLocale to pick the
  // language's default territory.
  if (name.isEmpty()) return QLocale::AnyTerritory;
  for (int t = QLocale::AnyTerritory + 1; t <= QLocale::LastTerritory; ++t) {
    const auto territory = static_cast<QLocale::Territory>(t);
    if (QLocale::territoryToString(territory).compare(name, Qt::CaseInsensitive) == 0)
      return territory;
  }
  return QLocale::AnyTerritory;
}

// The Windows names qualify Chinese by its script: "Chinese (Traditional)".
QLocale::Script ScriptNamed(const QString& qualifier) {
  if (qualifier.contains(QStringLiteral("Traditional"), Qt::CaseInsensitive)) {
    return QLocale::TraditionalHanScript;
  }
  if (qualifier.contains(QStringLiteral("Simplified"), Qt::CaseInsensitive)) {
    return QLocale::SimplifiedHanScript;
  }
  return QLocale::AnyScript;
}

QPointer<QTranslator>& InstalledTranslator() {
  // A QPointer becomes null if the translator is deleted elsewhere, for example together with the
  // application that parents it.
  static QPointer<QTranslator> translator;
  return translator;
}

}  // namespace

QLocale LocaleOfLanguageKey(const QString& key) {
  // Example: "Chinese (Traditional)_Taiwan" gives language "Chinese (Traditional)" and territory
  // "Taiwan". The bracket then gives qualifier "Traditional", and the trimmed language is
  // "Chinese".
  const QString name = key.section(QLatin1Char('.'), 0, 0).trimmed();
  const int underscore = name.lastIndexOf(QLatin1Char('_'));
  QString language = underscore >= 0 ? name.left(underscore) : name;
  const QString territory = underscore >= 0 ? name.mid(underscore + 1).trimmed() : QString();
  QString qualifier;
  const int open = language.indexOf(QLatin1Char('('));
  if (open >= 0) {
    qualifier = language.mid(open + 1).section(QLatin1Char(')'), 0, 0);
    language = language.left(open);
  }
  const QLocale::Language named = LanguageNamed(language.trimmed());
  if (named != QLocale::AnyLanguage) {
    return QLocale(named, ScriptNamed(qualifier), TerritoryNamed(territory));
  }
  // Not a Windows name: a POSIX one, or nothing the toolkit knows (which gives the C locale).
  const QLocale posix(key.section(QLatin1Char('.'), 0, 0).trimmed());
  // Both C and AnyLanguage become QLocale::c(), so the caller has a single "no language" value to
  // test.
  return posix.language() == QLocale::C || posix.language() == QLocale::AnyLanguage ? QLocale::c()
                                                                                    : posix;
}

bool InstallToolkitTranslation(const QString& key) {
  QPointer<QTranslator>& installed = InstalledTranslator();
  // The old translator is removed before anything can fail. A failed load below therefore leaves
  // none installed, and the toolkit's English texts show.
  if (installed != nullptr) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
  }
  const QLocale locale = LocaleOfLanguageKey(key);
  if (locale.language() == QLocale::C) return false;
  // Parented to the application, so it is freed with it if it is never replaced.
  auto* translator = new QTranslator(QCoreApplication::instance());
  // Looks in the toolkit's translations folder for "qtbase_" followed by the locale's names,
  // falling back to less specific ones.
  if (!translator->load(locale, QString::fromLatin1(kToolkitCatalogue), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
  return true;
}
