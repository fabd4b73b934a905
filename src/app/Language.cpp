/*
 * Maps a locale to a four-digit language identifier, reads the language keys from the settings
 * file to choose Chinese or English, and installs Qt's own Chinese catalogues on the application.
 * The installed translators, and the language they were installed for, live in one function-local
 * record that persists across calls. ApplyQtTranslations compares each request with that record,
 * so repeated calls do nothing unless the language changes or the Chinese catalogues are missing.
 */
#include "app/Language.h"

#include "settings/IniFile.h"
#include "settings/SystemPara.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <QVector>

namespace qs {

namespace {

// The Qt modules whose texts the windows show: widgets and dialogs, and the serial port's errors.
const char* const QtCatalogues[] = {"qtbase_zh_CN", "qtserialport_zh_CN"};

// Holds QPointer entries, so a translator deleted elsewhere turns null and is pruned before each
// comparison. It starts as English with an empty list, which matches "no catalogues installed".
struct QtTranslations {
    QVector<QPointer<QTranslator>> installed;
    UiLanguage language = EnglishLanguage;
};

QtTranslations& qtTranslations() {
    static QtTranslations translations;
    return translations;
}

} // namespace

QString LanguageIdOf(const QLocale& locale) {
    // Any non-Chinese language, or a Chinese locale outside the three territories (Singapore, for
    // example), gets the empty identifier.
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
    // A manual value of 0 means Chinese; any other value, such as 1 or 7, means English.
    return settings.Para.ManualLanguage != 0 ? EnglishLanguage : ChineseLanguage;
}

bool ApplyQtTranslations(UiLanguage language) {
    QCoreApplication* app = QCoreApplication::instance();
    // Translators can only be installed on an existing application, so a call made before one
    // exists installs nothing.
    if (!app)
        return false;
    QtTranslations& state = qtTranslations();
    const bool chinese = language == ChineseLanguage;
    // Installing or removing one retranslates every window: only a real change does it.
    state.installed.removeAll(nullptr);
    // Skips the work when the language is unchanged. For Chinese, it also needs at least one live
    // translator, so a repeat Chinese request after failed loads tries loading again.
    if (chinese == (state.language == ChineseLanguage) && (!chinese || !state.installed.isEmpty()))
        return true;
    for (const QPointer<QTranslator>& translator : std::as_const(state.installed)) {
        // Removed from the application before deletion, so the application keeps no reference to a
        // freed translator.
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    state.installed.clear();
    // Recorded before loading, so a Chinese request whose catalogues all fail still counts as
    // Chinese; the empty list makes the next Chinese call retry.
    state.language = language;
    if (!chinese)
        return true;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogue : QtCatalogues) {
        // Parented to the application, so any translator that is never removed is freed along with
        // it.
        auto* translator = new QTranslator(app);
        if (translator->load(QLatin1String(catalogue), folder) &&
            QCoreApplication::installTranslator(translator))
            state.installed << translator;
        else
            delete translator;
    }
    // True when at least one of the two catalogues loaded and installed.
    return !state.installed.isEmpty();
}

} // namespace qs
