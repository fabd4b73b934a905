// Line figures (yields, step statistics, histograms, failing steps) over 1,000,000 records: 100
// runs of 200 steps a day for 50 days, in a local result file and, when a PostgreSQL server is
// there, in the shared store. Prints seconds per analysis. For the server part run it under
// pg_virtualenv, e.g.
//   pg_virtualenv build/bench/bench_analytics

#include "resultfill.h"
#include "results/LineAnalytics.h"
#include "results/ResultDatabase.h"
#include "results/SharedResultStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <vector>

using namespace qs;

namespace {

// Records comes to 50 × 100 × 200 = 1,000,000, and the fills number the rows i = 0 … Records − 1.
// That is why each fill's first argument is Records − 1.
constexpr int Days = 50;
constexpr int RunsPerDay = 100;
constexpr int StepsPerRun = 200;
constexpr int Records = Days * RunsPerDay * StepsPerRun;
// Each analysis runs this many times. measure reports the fastest time and the middle of the
// sorted times, which is index 3 / 2 = 1.
constexpr int Repeats = 3;

// A step's value wanders up to 0.01 from its set point, a few just beyond the window of +-0.01.
const QString LocalFill = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1), "
    "v AS (SELECT i, i / %2 AS day, i % %2 / %3 AS run, i % %3 AS step, "
    "((i * 7919) % 10007 - 5003) / 500000.0 AS noise FROM n) "
    "INSERT INTO TestZeVO (DateTimeStr, SetVoltage, SetCurrent, TestOption, RealValue, MaxValue, MinValue, "
    "Delay, Pass, SerialNo, Operator, Station, SchemeName, TableDigest, RunVerdict) "
    "SELECT strftime('%Y-%m-%d %H:%M:%S', '2026-01-01', '+' || day || ' days', '+' || (run * 600) || "
    "' seconds'), printf('%.4f', 1 + step * 0.1), '1.0000', 'V', printf('%.6f', 1 + step * 0.1 + noise), "
    "printf('%.4f', 1.01 + step * 0.1), printf('%.4f', 0.99 + step * 0.1), '0.100', "
    "CASE WHEN abs(noise) <= 0.01 THEN 'Pass' ELSE 'Fail' END, 'SN' || (day * %4 + run), 'op' || (run % 5), "
    "'st' || (run % 4), 'Board', 'D1', '' FROM v");

// The arguments are %1 = 999,999, %2 = 20,000 steps a day and %3 = 200 steps a run. Row i = 25,401
// traces to day 1, run 27 of that day (run_id r127, serial SN127), station st3 (27 % 4), step 2
// (1-based here), and 16,200 s into the day. The term (i·7919) % 10007 − 5003 lies in −5003 …
// 5003, so noise reaches at most 5003 / 500000 ≈ 0.010006. Only values beyond ±5000 fail. The
// bigint cast keeps i·7919, up to about 7.9 billion, clear of 32-bit overflow.
const QString SharedFill = QStringLiteral(
    "INSERT INTO qs500_results (run_id, step, station, test_db_name, datetimestr, setvoltage, setcurrent, "
    "testoption, realvalue, maxvalue, minvalue, delay, pass, serialno, operator, schemename, tabledigest, "
    "runverdict) "
    "SELECT 'r' || (i / %3), i % %3 + 1, 'st' || (i % %2 / %3 % 4), 'Line', "
    "to_char(timestamp '2026-01-01' + (i / %2) * interval '1 day' + (i % %2 / %3 * 600) * interval '1 "
    "second', "
    "'YYYY-MM-DD HH24:MI:SS'), to_char(1 + (i % %3) * 0.1, 'FM990.0000'), '1.0000', 'V', "
    "to_char(1 + (i % %3) * 0.1 + noise, 'FM990.000000'), to_char(1.01 + (i % %3) * 0.1, 'FM990.0000'), "
    "to_char(0.99 + (i % %3) * 0.1, 'FM990.0000'), '0.100', "
    "CASE WHEN abs(noise) <= 0.01 THEN 'Pass' ELSE 'Fail' END, 'SN' || (i / %3), 'op' || (i % %2 / %3 % 5), "
    "'Board', 'D1', '' FROM (SELECT i, ((i::bigint * 7919) % 10007 - 5003) / 500000.0 AS noise "
    "FROM generate_series(0, %1) AS i) s");

// Runs one SQL command through the psql client, which finds its server from the PG environment
// variables. ON_ERROR_STOP makes a failing statement end psql with a non-zero code. -q, -A and -t
// leave only the bare values, so after trimming a count comes back as "1000000". It waits without
// a time limit. On failure it prints psql's error but still returns whatever output there was.
QString psql(const QString& sql) {
    QProcess process;
    process.start(QStringLiteral("psql"),
                  {QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-qAtc"), sql});
    process.waitForFinished(-1);
    if (process.exitCode() != 0)
        std::fprintf(stderr, "psql: %s\n", process.readAllStandardError().constData());
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// The range takes in all 50 filled days. Station "st1" picks the runs with run % 4 == 1 in both
// fills, which is a quarter of them.
AnalyticsFilter wholeRange(const QString& station = QString()) {
    AnalyticsFilter filter;
    filter.begin = QStringLiteral("2026-01-01 00:00:00");
    filter.end = QStringLiteral("2026-12-31 23:59:59");
    filter.scheme = QStringLiteral("D1");
    filter.station = station;
    return filter;
}

// This process's processor time: on a busy machine the wall clock says more about the others.
double cpuSeconds() {
    // Sums user and system time. The two microsecond parts may add up past a second, which the
    // division into seconds absorbs.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs `analyse` Repeats times into the same result. It prints the minimum and median wall time
// and the median processor time. The step count and first-pass figures come from the last run. A
// failing run ends the case at once with FAILED and no figures.
template <typename Analyse> void measure(const char* what, Analyse analyse) {
    std::vector<double> seconds, cpu;
    LineAnalysis result;
    for (int i = 0; i < Repeats; ++i) {
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = cpuSeconds();
        if (!analyse(&result)) {
            std::printf("%-40s FAILED\n", what);
            return;
        }
        seconds.push_back(clock.nsecsElapsed() / 1e9);
        cpu.push_back(cpuSeconds() - cpuBefore);
    }
    std::sort(seconds.begin(), seconds.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-40s min %6.2f  median %6.2f s per analysis, this process's CPU %5.2f s (%d runs; %d steps, "
                "first pass %lld/%lld)\n",
                what, seconds.front(), seconds[seconds.size() / 2], cpu[cpu.size() / 2], Repeats,
                int(result.steps.size()), result.firstPass.passed, result.firstPass.units);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Figures show as they come, also into a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Line.mdb"));
    if (!ResultDatabase::CreateTemplate(path))
        return 1;
    QElapsedTimer clock;
    clock.start();
    {
        // The connection, database handle and query live in this block so that all are gone before
        // removeDatabase below. Otherwise Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(path);
        QSqlQuery insert(db);
        // The arguments fill %1 to %4 in order: 999,999 as the last i, 20,000 steps a day, 200
        // steps a run, and 100 runs a day for the serial numbers.
        if (!db.open() ||
            !insert.exec(
                LocalFill.arg(Records - 1).arg(RunsPerDay * StepsPerRun).arg(StepsPerRun).arg(RunsPerDay))) {
            std::fprintf(stderr, "fill: %s\n", qPrintable(insert.lastError().text()));
            return 1;
        }
        // The date index is built after the fill, so the million inserts do not have to maintain
        // it.
        insert.exec(QStringLiteral("CREATE INDEX TestZeVO_DateTimeStr ON TestZeVO(DateTimeStr)"));
        insert.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    // The time shown also covers building the index.
    std::printf("local file: %d records filled in %.1f s\n", Records, clock.elapsed() / 1000.0);
    measure("local file, whole range", [&](LineAnalysis* result) {
        QString error;
        const bool ok = LineAnalytics::AnalyseLocalFile(path, wholeRange(), result, &error);
        if (!ok)
            std::fprintf(stderr, "%s\n", qPrintable(error));
        return ok;
    });
    measure("local file, one station", [&](LineAnalysis* result) {
        return LineAnalytics::AnalyseLocalFile(path, wholeRange(QStringLiteral("st1")), result);
    });

    // Without PGHOST, the local figures are all this run gives.
    if (qEnvironmentVariableIsEmpty("PGHOST")) {
        std::printf("shared store: skipped, no PostgreSQL server (run under pg_virtualenv)\n");
        return 0;
    }
    // Dropping the table first means the fill, the count and the timings cover only this run's
    // rows.
    psql(QStringLiteral("DROP TABLE IF EXISTS qs500_results"));
    ResultStoreSettings settings;
    settings.kind = ResultStoreSettings::Kind::PostgreSql;
    SharedResultStore store(settings);
    if (!store.Open()) {
        std::fprintf(stderr, "%s\n", qPrintable(store.lastError()));
        return 1;
    }
    clock.restart();
    // The fill follows Open because the table was just dropped and the fill inserts into it. Its
    // arguments are 999,999, 20,000 and 200.
    psql(SharedFill.arg(Records - 1).arg(RunsPerDay * StepsPerRun).arg(StepsPerRun));
    // ANALYZE refreshes PostgreSQL's planner statistics, so the timed queries are planned knowing
    // the million rows.
    psql(QStringLiteral("ANALYZE qs500_results"));
    std::printf("shared store: %s records filled in %.1f s\n",
                qPrintable(psql(QStringLiteral("SELECT count(*) FROM qs500_results"))),
                clock.elapsed() / 1000.0);
    measure("shared store, whole range",
            [&](LineAnalysis* result) { return store.Analyse(wholeRange(), result); });
    measure("shared store, one station",
            [&](LineAnalysis* result) { return store.Analyse(wholeRange(QStringLiteral("st1")), result); });
    // A store whose stations may not alter the table has no stored numbers: the texts are matched
    // on each look. The open connection does not check the table again.
    psql(QStringLiteral("ALTER TABLE qs500_results DROP COLUMN %1")
             .arg(SharedResultStore::FigureColumnName()));
    measure("shared store, no stored numbers",
            [&](LineAnalysis* result) { return store.Analyse(wholeRange(), result); });
    // A store made by an older program gets them when a station first connects.
    clock.restart();
    SharedResultStore upgraded(settings);
    if (!upgraded.Open()) {
        std::fprintf(stderr, "%s\n", qPrintable(upgraded.lastError()));
        return 1;
    }
    std::printf("shared store: numbers stored beside %d records in %.1f s on first connecting\n", Records,
                clock.elapsed() / 1000.0);
    return 0;
}
