/*
 * Reads and writes the Recorder section and resolves the recording folder. Read starts from the
 * defaults, trims the folder and resets an out-of-range rotation size. A blank folder resolves to
 * Recordings inside the data folder.
 */
#include "settings/RecorderSettings.h"

#include "settings/IniFile.h"

#include <QDir>

namespace qs {

QString RecorderSettings::SectionName() {
    return QStringLiteral("Recorder");
}

QString RecorderSettings::DefaultFolder(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("Recordings"));
}

QString RecorderSettings::EffectiveFolder(const QString& dataFolder) const {
    // A folder of only whitespace counts as empty.
    return Folder.trimmed().isEmpty() ? DefaultFolder(dataFolder) : Folder.trimmed();
}

RecorderSettings RecorderSettings::Read(const IniFile& ini) {
    const QString section = SectionName();
    RecorderSettings s;
    // A folder may be far longer than a short text read.
    s.Folder = ini.readRawString(section, QStringLiteral("Folder"), QString()).trimmed();
    s.RotateSizeMB = ini.readInteger(section, QStringLiteral("RotateSizeMB"), DefaultRotateSizeMB);
    // An out-of-range value such as 0 or 5000 returns to 100 rather than to the nearest bound.
    if (s.RotateSizeMB < MinRotateSizeMB || s.RotateSizeMB > MaxRotateSizeMB)
        s.RotateSizeMB = DefaultRotateSizeMB;
    // Only exactly 1 switches recording on; a stored 2 reads as off.
    s.Recording = ini.readInteger(section, QStringLiteral("Recording"), 0) == 1;
    return s;
}

void RecorderSettings::Write(IniFile& ini) const {
    const QString section = SectionName();
    ini.writeString(section, QStringLiteral("Folder"), Folder);
    ini.writeInteger(section, QStringLiteral("RotateSizeMB"), RotateSizeMB);
    ini.writeInteger(section, QStringLiteral("Recording"), Recording ? 1 : 0);
}

} // namespace qs
