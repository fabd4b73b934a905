// The tester's result database at full size: 1,000,000 records over 1,000 days.
// Prints the time to record a 200-step run (open, append, close, as the program does it) and to
// select one day's records with the query window's query, reading every value.
// Usage: bench_resultdb [folder]  (a temporary folder by default; the folder's sysdb.dll and
// DB/bench.mdb are made anew each time)

#include "resultfill.h"
#include "results/ResultDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qs;

namespace {

// 1,000 days of 1,000 records give the 1,000,000 records.
constexpr int kDays = 1000;
constexpr int kPerDay = 1000;
constexpr int kRunSteps = 200;
constexpr int kRepeats = 20;
const QString kName = QStringLiteral("bench");
// The bounds are compared as text, so they match the date order only for stamps written the same
// way, date first; rows with the same stamp follow AUTOINC.
const QString kSelect = QStringLiteral("select * from TestZeVO where DateTimeStr>=? and DateTimeStr<=? "
                                       "order by DateTimeStr desc,AUTOINC");

// Day 0 is 2020-01-01; because 2020 is a leap year, day 366 is 2021-01-01.
QDate dayDate(int day) {
    return QDate(2020, 1, 1).addDays(day);
}

// Values cycle every 20 steps: step 3 gives "8.000" in both the second and fifth fields, then
// "8.100" and "7.900".
TestRecord record(const QString& stamp, int step) {
    const QString volts = QString::number(5 + step % 20) + QStringLiteral(".000");
    return {stamp,
            volts,
            QStringLiteral("1.000"),
            QStringLiteral("V"),
            volts,
            QString::number(5 + step % 20) + QStringLiteral(".100"),
            QString::number(4 + step % 20) + QStringLiteral(".900"),
            QStringLiteral("0.5"),
            QStringLiteral("PASS")};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    QDir().mkpath(folder);
    ResultDatabase setup(folder);
    // Both files are removed, so a folder given as an argument also starts fresh each time.
    QFile::remove(setup.TemplatePath());
    QFile::remove(setup.DatabasePath(kName));
    QString error;
    if (!ResultDatabase::CreateTemplate(setup.TemplatePath(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The template has no index, like an old database: the first open adds it.
    QDir(folder).mkpath(QStringLiteral("DB"));
    QFile::copy(setup.TemplatePath(), setup.DatabasePath(kName));

    QElapsedTimer clock;
    clock.start();
    if (!bench::FillResultDatabase(setup.DatabasePath(kName), dayDate(0), kDays, kPerDay, 1))
        return 1;
    std::printf("filled %d records over %d days in one statement: %.1f s, file %.0f MB\n", kDays * kPerDay,
                kDays, clock.elapsed() / 1000.0, QFileInfo(setup.DatabasePath(kName)).size() / 1e6);
    clock.restart();
    // Timed apart from the runs below, so the one-time index build is not in their figures.
    if (!setup.OpenResultDatabase(kName)) {
        std::fprintf(stderr, "%s\n", qPrintable(setup.lastError()));
        return 1;
    }
    setup.Close();
    std::printf("first open of the old file, adding the DateTimeStr index: %.0f ms\n",
                double(clock.elapsed()));

    // Open and append are printed apart too: under disk load it is the commit's flushes that grow.
    std::vector<double> record200;
    std::vector<double> openOnly;
    std::vector<double> appendOnly;
    // Each run uses a new ResultDatabase, as a recording does, and one clock marks three points:
    // after the open, after the append and after the close.
    for (int run = 0; run < kRepeats; ++run) {
        QVector<TestRecord> steps;
        // All 200 steps share one stamp, the current time, which is later than every filled day.
        const QString stamp = TestDateTimeText(QDateTime::currentDateTime());
        for (int i = 0; i < kRunSteps; ++i)
            steps << record(stamp, i);
        clock.restart();
        ResultDatabase db(folder);
        bool ok = db.OpenResultDatabase(kName);
        const qint64 opened = clock.nsecsElapsed();
        ok = ok && db.AppendTestRecords(steps);
        const qint64 appended = clock.nsecsElapsed();
        db.Close();
        record200.push_back(clock.nsecsElapsed() / 1e6);
        openOnly.push_back(opened / 1e6);
        // The append's share is a difference: opened at 3 ms and appended at 45 ms give 42 ms.
        appendOnly.push_back((appended - opened) / 1e6);
        // Checked only after Close, so the database is closed before the program exits on a
        // failure.
        if (!ok) {
            std::fprintf(stderr, "recording failed: %s\n", qPrintable(db.lastError()));
            return 1;
        }
    }
    bench::PrintFigures("record a 200-step run (open+append+close):", record200, 20);
    bench::PrintFigures("  of which open:", openOnly);
    bench::PrintFigures("  of which append (one transaction):", appendOnly);

    {
        // A named connection: removeDatabase below has to name it. It is called only after the
        // block ends, so no QSqlDatabase or QSqlQuery still refers to the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("select"));
        db.setDatabaseName(setup.DatabasePath(kName));
        if (!db.open())
            return 1;
        {
            QSqlQuery plan(db);
            // Empty bind values are enough, because the plan depends on the statement, not on the
            // values. In SQLite's plan rows, column 3 holds the detail text.
            plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + kSelect);
            plan.addBindValue(QString());
            plan.addBindValue(QString());
            plan.exec();
            while (plan.next())
                std::printf("  plan: %s\n", qPrintable(plan.value(3).toString()));
        }
        // Forward-only is what a window filling its grid once needs; Qt's default caches every row.
        for (const bool forwardOnly : {true, false}) {
            std::vector<double> select;
            qint64 rows = 0;
            for (int run = 0; run < kRepeats; ++run) {
                // run 0 selects day 11, run 1 selects day 48 and run 2 selects day 85. Because 37
                // and 1,000 share no factor, none of the 20 runs repeats a day.
                const QString day = dayDate((run * 37 + 11) % kDays).toString(Qt::ISODate);
                clock.restart();
                QSqlQuery query(db);
                query.setForwardOnly(forwardOnly);
                query.prepare(kSelect);
                query.addBindValue(day + QStringLiteral(" 00:00:00"));
                query.addBindValue(day + QStringLiteral(" 23:59:59"));
                if (!query.exec()) {
                    std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
                    return 1;
                }
                qsizetype chars = 0;
                while (query.next()) {
                    // Every one of the 10 columns is turned into text, so the time includes
                    // fetching each value. A result with no characters at all counts as a failure.
                    for (int column = 0; column < 10; ++column)
                        chars += query.value(column).toString().size();
                    ++rows;
                }
                select.push_back(clock.nsecsElapsed() / 1e6);
                if (chars == 0)
                    return 1;
            }
            // rows is summed over all the runs of this mode, so dividing by kRepeats gives the
            // rows of one day, about 1,000.
            const QByteArray what = QByteArray("select one day (") + QByteArray::number(rows / kRepeats) +
                                    (forwardOnly ? " rows, forward-only):" : " rows, cached):");
            bench::PrintFigures(what.constData(), select, 30);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("select"));
    return 0;
}
