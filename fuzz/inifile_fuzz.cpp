// Reads any bytes as a settings file, reads every section and key it names, writes one key and
// saves. The key written must read back after a reload.

#include "settings/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("syscfg.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }

    qs::IniFile ini(path);
    // Section and key names as a reader of the file would see them.
    QString firstSection;
    QString section;
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            const qsizetype end = trimmed.indexOf(QLatin1Char(']'));
            section = trimmed.mid(1, end < 0 ? -1 : end - 1).trimmed();
            if (firstSection.isEmpty())
                firstSection = section;
            if (!ini.hasSection(section))
                std::abort();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        if (ini.readString(section, key, QString()).size() > 29)
            std::abort();
        ini.readInteger(section, key, -7);
        ini.readRawString(section, key, QString());
    }

    if (firstSection.isEmpty())
        firstSection = QStringLiteral("FuzzSection");
    const QString value = QStringLiteral("fuzz value 1.5");
    ini.writeString(firstSection, QStringLiteral("FuzzKey"), value);
    if (ini.readRawString(firstSection, QStringLiteral("FuzzKey"), QString()) != value)
        std::abort();
    if (!ini.save())
        std::abort();
    const qs::IniFile reloaded(path);
    if (reloaded.readRawString(firstSection, QStringLiteral("FuzzKey"), QString()) != value)
        std::abort();
    return 0;
}
