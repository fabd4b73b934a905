#pragma once

// What the tests against the throwaway PostgreSQL server share. They run under pg_virtualenv,
// which sets PGHOST, PGPORT, PGUSER, PGPASSWORD and PGDATABASE for libpq and for psql.

#include "settings/ResultStoreSettings.h"

#include <QProcess>
#include <QStringList>

namespace qs {

// The shared store with every connection field left to libpq's environment.
inline ResultStoreSettings sharedStoreSettings(const QString& station = QString()) {
    ResultStoreSettings settings;
    settings.kind = ResultStoreSettings::Kind::PostgreSql;
    settings.Station = station;
    return settings;
}

// SQL run by psql as the server's superuser, outside the program's own connections; false on
// any error.
inline bool superuser(const QString& sql, const QString& database = QString()) {
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-qc"),
                          sql};
    if (!database.isEmpty())
        arguments << QStringLiteral("-d") << database;
    QProcess psql;
    psql.start(QStringLiteral("psql"), arguments);
    return psql.waitForFinished(30000) && psql.exitStatus() == QProcess::NormalExit && psql.exitCode() == 0;
}

// The rows of `sql`, one a line; on an error a single row that says so.
inline QStringList psqlRows(const QString& sql) {
    QProcess psql;
    psql.start(QStringLiteral("psql"),
               {QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-Atqc"), sql});
    if (!psql.waitForFinished(30000) || psql.exitCode() != 0)
        return {QStringLiteral("psql failed: ") + QString::fromUtf8(psql.readAllStandardError())};
    return QString::fromUtf8(psql.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace qs
