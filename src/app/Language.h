#pragma once

#include "settings/UiLanguage.h"

#include <QLocale>
#include <QString>

namespace qs {

class SystemSettings;

// The language identifier of a locale as four hexadecimal digits ("0804" for Chinese in the
// PRC, "0404" Taiwan, "0C04" Hong Kong); empty for locales the program has no identifier for.
QString LanguageIdOf(const QLocale& locale);

// Reads the two language keys into the record, then picks Chinese or English: from the system
// locale in automatic mode (Chinese only for "0804"), else from the manual choice.
UiLanguage GetSysLanguage(SystemSettings& settings, const QLocale& systemLocale = QLocale::system());

// Qt's own texts (the standard buttons, the file and print dialogs, the edit menus) follow the
// program's language: Qt's Chinese catalogues are installed on the application for Chinese,
// none for English. False when Chinese was asked for and Qt has no catalogue for it here.
bool ApplyQtTranslations(UiLanguage language);

} // namespace qs
