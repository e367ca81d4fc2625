#pragma once
// The program's translations and Qt's own, in the user's language.

#include <QString>
#include <QStringList>

namespace trawl {

// The language of the program's own translation for the first of the
// user's languages (QLocale::uiLanguages() order) that the program speaks:
// "de", "pt_BR", ...; empty for English, which is the source and wins where
// it comes first, and for a list with no language the program has.
QString chooseTranslation(const QStringList& uiLanguages);

// Installs the program's translation for `uiLanguages` and Qt's own for the
// same language (the edit menu, the file dialog, the command line's errors),
// so that the two match; Qt's for a language the program does not speak
// would give windows of two languages. Needs the application object. Returns
// the language chosen, as chooseTranslation() does.
QString installTranslations(const QStringList& uiLanguages);

}  // namespace trawl
