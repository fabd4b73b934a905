#pragma once

// What the result database benchmarks share: a database filled at full size, and the figures.

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace qs::bench {

// Fills the result database at `path` with `days` days from `firstDay`, `perDay` records a day
// in runs of `stepsPerRun` (a run's steps share their time stamp), in one statement (one
// transaction): SQLite makes the rows itself, without a bind per value.
inline bool FillResultDatabase(const QString& path, const QDate& firstDay, int days, int perDay,
                               int stepsPerRun) {
    const int runsPerDay = perDay / stepsPerRun;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery insert(db);
            ok = insert.exec(
                QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                    "INSERT INTO TestZeVO (DateTimeStr, SetVoltage, SetCurrent, TestOption, RealValue, "
                    "MaxValue, MinValue, Delay, Pass) "
                    "SELECT strftime('%Y-%m-%d %H:%M:%S', '%2', '+' || (i / %3) || ' days', "
                    "'+' || (i % %3 / %4 * 86400 / %5) || ' seconds'), "
                    "(5 + i % 20) || '.0000', '1.0000', 'V', (5 + i % 20) || '.0000', (5 + i % 20) || "
                    "'.1000', "
                    "(4 + i % 20) || '.9000', '0.500', 'Pass' FROM n")
                    .arg(days * perDay - 1)
                    .arg(firstDay.toString(Qt::ISODate))
                    .arg(perDay)
                    .arg(stepsPerRun)
                    .arg(runsPerDay));
            if (!ok)
                std::fprintf(stderr, "fill: %s\n", qPrintable(insert.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return ok;
}

// Goal 0: a share of another figure, with no goal of its own.
inline void PrintFigures(const char* what, std::vector<double> ms, double goal = 0) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-46s min %7.2f  median %7.2f  max %7.2f ms  (%zu runs", what, ms.front(), ms[ms.size() / 2],
                ms.back(), ms.size());
    if (goal > 0)
        std::printf(", goal <= %.0f ms", goal);
    std::printf(")\n");
}

} // namespace qs::bench
