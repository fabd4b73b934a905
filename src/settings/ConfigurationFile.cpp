/*
 * Copies configuration files to and from the settings file as raw bytes, and builds the bilingual
 * messages and file dialog texts. Opening first checks that the source is text holding a section
 * the program knows. Both directions read the whole source before handing it to
 * WriteFileAtomically, so a read failure is reported before the target is touched.
 */
#include "settings/ConfigurationFile.h"

#include "settings/IniFile.h"
#include "settings/SharedTexts.h"

#include <QDir>
#include <QFile>

namespace qs {

namespace {

// The sections a settings file of this program may hold; one of them makes it one.
const char* const KnownSections[] = {"SystemPara", "HotKeyPara",  "VoltSweepPara", "ProgramPara",
                                     "TestPara",   "ResultStore", "Automation",    "TripRules"};

bool readAll(const QString& path, QByteArray* bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool isSettingsText(const QString& path, const QByteArray& bytes) {
    // A binary file may still hold a line that looks like a section.
    if (bytes.contains('\0'))
        return false;
    // IniFile reads the file again from its path. Any one known section, matched
    // case-insensitively, is enough to accept it.
    const IniFile ini(path);
    for (const char* section : KnownSections) {
        if (ini.hasSection(QString::fromLatin1(section)))
            return true;
    }
    return false;
}

} // namespace

ConfigCopyOutcome SaveConfigurationFile(const QString& settingsFile, const QString& target) {
    QByteArray bytes;
    if (!readAll(settingsFile, &bytes))
        return ConfigCopyOutcome::SourceUnreadable;
    // Saving skips the content check: the settings file is copied exactly as it stands.
    return WriteFileAtomically(target, bytes) ? ConfigCopyOutcome::Copied : ConfigCopyOutcome::WriteFailed;
}

ConfigCopyOutcome OpenConfigurationFile(const QString& source, const QString& settingsFile) {
    QByteArray bytes;
    if (!readAll(source, &bytes))
        return ConfigCopyOutcome::SourceUnreadable;
    if (!isSettingsText(source, bytes))
        return ConfigCopyOutcome::NotASettingsFile;
    return WriteFileAtomically(settingsFile, bytes) ? ConfigCopyOutcome::Copied
                                                    : ConfigCopyOutcome::WriteFailed;
}

QString ConfigCopyFailedText(ConfigCopyOutcome outcome, const QString& path, UiLanguage language) {
    // The neutral "%1" text is used only if an outcome leaves the switch without setting its own
    // text. Each listed outcome either returns or replaces it.
    BilingualText text{"%1", "%1"};
    switch (outcome) {
    case ConfigCopyOutcome::Copied:
        return QString();
    case ConfigCopyOutcome::SourceUnreadable:
        text = {"无法读取文件：\n%1\n设置保持不变。",
                "The file could not be read:\n%1\nThe settings were left as they were."};
        break;
    case ConfigCopyOutcome::NotASettingsFile:
        text = {"这不是QS500的配置文件：\n%1\n设置保持不变。",
                "This is not a QS500 configuration file:\n%1\nThe settings were left as they were."};
        break;
    case ConfigCopyOutcome::WriteFailed:
        // A write failure reuses the shared save-failure text and puts the chosen path on its own
        // line, in native separators.
        return FileSaveFailedText(language) + QLatin1Char('\n') + QDir::toNativeSeparators(path);
    }
    return text.in(language).arg(QDir::toNativeSeparators(path));
}

QString ConfigurationFileSuffix() {
    return QStringLiteral("Par");
}

QString ConfigurationFileFilter() {
    return QStringLiteral("Param files (*.Par)");
}

QString SaveConfigurationTitle(UiLanguage language) {
    return BilingualText{"系统配置另存为", "Save System Config As"}.in(language);
}

QString OpenConfigurationTitle(UiLanguage language) {
    return BilingualText{"打开配置文件", "Open System Config File"}.in(language);
}

} // namespace qs
