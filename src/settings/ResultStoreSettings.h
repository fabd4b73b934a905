#pragma once

#include <QString>

namespace qs {

class IniFile;

// Where the tester's results go: the local result files (the default: a single bench needs
// nothing else) or one PostgreSQL server shared by the stations of a line. The password never
// lives here: libpq takes it from ~/.pgpass or PGPASSWORD.
struct ResultStoreSettings {
    enum class Kind { Local, PostgreSql };

    Kind kind = Kind::Local;
    QString Host;
    int Port = 5432;
    QString Database;
    QString User;
    QString Station; // empty in the file: the machine's host name
    QString SslMode; // libpq's sslmode; empty: libpq's default

    bool isShared() const { return kind == Kind::PostgreSql; }
    bool operator==(const ResultStoreSettings& other) const {
        return kind == other.kind && Host == other.Host && Port == other.Port && Database == other.Database &&
               User == other.User && Station == other.Station && SslMode == other.SslMode;
    }
    bool operator!=(const ResultStoreSettings& other) const { return !(*this == other); }
    // The station's name as it is recorded: the setting, else the host name.
    QString stationName() const;

    static QString SectionName();
    static ResultStoreSettings Read(const IniFile& ini);
    void Write(IniFile& ini) const;
};

} // namespace qs
