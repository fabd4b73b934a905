/*
 * Reads and writes the ResultStore section. Read trims every text and maps the kind name
 * case-insensitively. It falls back to port 5432 when the stored port is not valid. Write stores
 * every key, and the kind is always written in lower case. stationName substitutes the host name
 * for a blank station.
 */
#include "settings/ResultStoreSettings.h"

#include "settings/IniFile.h"

#include <QSysInfo>

namespace qs {

namespace {
const QString LocalKind = QStringLiteral("local");
const QString PostgreSqlKind = QStringLiteral("postgresql");
} // namespace

QString ResultStoreSettings::SectionName() {
    return QStringLiteral("ResultStore");
}

QString ResultStoreSettings::stationName() const {
    const QString station = Station.trimmed();
    // A station of only whitespace also falls back to the host name.
    return station.isEmpty() ? QSysInfo::machineHostName() : station;
}

ResultStoreSettings ResultStoreSettings::Read(const IniFile& ini) {
    const QString section = SectionName();
    ResultStoreSettings s;
    // A missing Kind key reads as "local".
    const QString kind = ini.readRawString(section, QStringLiteral("Kind"), LocalKind).trimmed();
    // Anything but the shared store's name keeps the results local: a typo loses nothing.
    s.kind = kind.compare(PostgreSqlKind, Qt::CaseInsensitive) == 0 ? Kind::PostgreSql : Kind::Local;
    s.Host = ini.readRawString(section, QStringLiteral("Host"), QString()).trimmed();
    s.Port = ini.readInteger(section, QStringLiteral("Port"), 5432);
    // Port 0 or 70000 falls back to 5432.
    if (s.Port <= 0 || s.Port > 65535)
        s.Port = 5432;
    s.Database = ini.readRawString(section, QStringLiteral("Database"), QString()).trimmed();
    s.User = ini.readRawString(section, QStringLiteral("User"), QString()).trimmed();
    s.Station = ini.readRawString(section, QStringLiteral("Station"), QString()).trimmed();
    s.SslMode = ini.readRawString(section, QStringLiteral("SslMode"), QString()).trimmed();
    return s;
}

void ResultStoreSettings::Write(IniFile& ini) const {
    const QString section = SectionName();
    // A kind read as "PostgreSQL" is written back as "postgresql".
    ini.writeString(section, QStringLiteral("Kind"), isShared() ? PostgreSqlKind : LocalKind);
    ini.writeString(section, QStringLiteral("Host"), Host);
    ini.writeInteger(section, QStringLiteral("Port"), Port);
    ini.writeString(section, QStringLiteral("Database"), Database);
    ini.writeString(section, QStringLiteral("User"), User);
    // An empty station is written as empty, so the host name is looked up on each run and not
    // fixed in the file.
    ini.writeString(section, QStringLiteral("Station"), Station);
    ini.writeString(section, QStringLiteral("SslMode"), SslMode);
}

} // namespace qs
