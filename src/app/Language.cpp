#include "app/Language.h"

#include "settings/IniFile.h"
#include "settings/SystemPara.h"

namespace qs {

QString LanguageIdOf(const QLocale& locale) {
    if (locale.language() != QLocale::Chinese)
        return QString();
    switch (locale.territory()) {
    case QLocale::China:
        return QStringLiteral("0804");
    case QLocale::Taiwan:
        return QStringLiteral("0404");
    case QLocale::HongKong:
        return QStringLiteral("0C04");
    default:
        return QString();
    }
}

UiLanguage GetSysLanguage(SystemSettings& settings, const QLocale& systemLocale) {
    const IniFile ini(settings.ConfigFilePath);
    const QString section = QStringLiteral("SystemPara");
    settings.Para.AutoDetectLanguage =
        (ini.readInteger(section, QStringLiteral("AutoDetectLanguage"), 1) & 0xFF) != 0;
    settings.Para.ManualLanguage = ini.readInteger(section, QStringLiteral("ManualLanguage"), 0);
    if (settings.Para.AutoDetectLanguage)
        return LanguageIdOf(systemLocale) == QLatin1String("0804") ? ChineseLanguage : EnglishLanguage;
    return settings.Para.ManualLanguage != 0 ? EnglishLanguage : ChineseLanguage;
}

} // namespace qs
