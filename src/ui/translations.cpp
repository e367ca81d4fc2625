#include "ui/translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace trawl {
namespace {

// Where the build embeds the compiled translations (src/ui/CMakeLists.txt).
QString translationFile(const QString& language) {
  return QStringLiteral(":/i18n/trawlmark_%1.qm").arg(language);
}

void install(QTranslator* translator) {
  translator->setParent(QCoreApplication::instance());
  QCoreApplication::installTranslator(translator);
}

}  // namespace

QString chooseTranslation(const QStringList& uiLanguages) {
  for (const QString& name : uiLanguages) {
    // QLocale completes a bare language with its main territory ("pt" is
    // pt_BR, "zh-Hans" zh_CN), so a translation for one territory is found
    // from either form, and "zh-TW" never finds the simplified script.
    const QLocale locale(name);
    if (locale.language() == QLocale::English || locale.language() == QLocale::C) return {};
    const QString full = locale.name();
    const QString language = full.section(QLatin1Char('_'), 0, 0);
    for (const QString& candidate : {full, language})
      if (QFile::exists(translationFile(candidate))) return candidate;
  }
  return {};
}

QString installTranslations(const QStringList& uiLanguages) {
  const QString language = chooseTranslation(uiLanguages);
  if (language.isEmpty()) return {};
  auto* ours = new QTranslator;
  if (!ours->load(translationFile(language))) {
    delete ours;
    return {};
  }
  install(ours);
  // load() tries qtbase_pt_BR.qm, then qtbase_pt.qm.
  auto* qt = new QTranslator;
  if (qt->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    install(qt);
  else
    delete qt;
  return language;
}

}  // namespace trawl
