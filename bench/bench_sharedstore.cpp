// The shared result store under a line's load: ten stations record 200-step runs as fast as they
// can (runs per second in all, the slowest recording, the table's size), then one day's query
// over 1,000,000 records. Needs a PostgreSQL server: run it under pg_virtualenv, e.g.
//   pg_virtualenv build/bench/bench_sharedstore [seconds, default 60]

#include "results/SharedResultStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace qs;

namespace {

constexpr int Stations = 10;
constexpr int StepsPerRun = 200;

// For example, station 3 gets the name "bench-3".
ResultStoreSettings station(int number) {
    ResultStoreSettings settings;
    settings.kind = ResultStoreSettings::Kind::PostgreSql;
    settings.Station = QStringLiteral("bench-%1").arg(number);
    return settings;
}

// -q, -A, -t and -c make psql print only the bare value, such as "1000000". The wait has no
// time-out. Only standard output is read, so errors come back as empty text.
QString psql(const QString& sql) {
    QProcess process;
    process.start(QStringLiteral("psql"), {QStringLiteral("-qAtc"), sql});
    process.waitForFinished(-1);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// Each thread writes only its own entry, and the entries are read only after every join.
struct StationFigures {
    int runs = 0;
    qint64 slowestMs = 0;
    bool failed = false;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and the max raises that to 1 second.
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    if (qEnvironmentVariableIsEmpty("PGHOST")) {
        std::fprintf(stderr, "no PostgreSQL server: run under pg_virtualenv\n");
        return 2;
    }
    // The table is dropped so every start begins empty. One store is then opened in its own block
    // before any thread starts, and a failed open stops the benchmark.
    psql(QStringLiteral("DROP TABLE IF EXISTS qs500_results"));
    {
        SharedResultStore first(station(0));
        if (!first.Open()) {
            std::fprintf(stderr, "%s\n", qPrintable(first.lastError()));
            return 1;
        }
    }

    std::vector<StationFigures> figures(Stations);
    std::vector<std::thread> threads;
    QElapsedTimer wall;
    wall.start();
    for (int number = 0; number < Stations; ++number) {
        // number and seconds are captured by value because the loop variable moves on. figures is
        // captured by reference and outlives the threads, since they are all joined below.
        threads.emplace_back([number, seconds, &figures] {
            // A connection belongs to the thread that made it.
            SharedResultStore store(station(number));
            QElapsedTimer clock;
            clock.start();
            StationFigures& mine = figures[number];
            // Each thread checks its own clock before starting a run, so a run begun just before
            // the limit still finishes, and the total can exceed seconds by one recording.
            while (clock.elapsed() < seconds * 1000LL) {
                StoredRun run{NewRunId(), station(number).Station, QStringLiteral("Line"), {}};
                // Station n records on day 10 + n % 10 of December: station 3 writes "2026-12-13
                // 10:00:00".
                const QString at =
                    QStringLiteral("2026-12-%1 10:00:00").arg(10 + number % 10, 2, 10, QLatin1Char('0'));
                for (int step = 1; step <= StepsPerRun; ++step)
                    run.records << TestRecord{at,
                                              QStringLiteral("5.0000"),
                                              QStringLiteral("1.0000"),
                                              QStringLiteral("V"),
                                              QStringLiteral("5.0010"),
                                              QStringLiteral("5.1000"),
                                              QStringLiteral("4.9000"),
                                              QStringLiteral("0.100"),
                                              QStringLiteral("Pass")};
                QElapsedTimer one;
                one.start();
                // A failed recording ends only this station's loop; the others go on, and the exit
                // code becomes 1.
                if (!store.RecordRun(run)) {
                    mine.failed = true;
                    break;
                }
                // The slowest time covers RecordRun alone, not building the 200 records.
                mine.slowestMs = std::max(mine.slowestMs, one.elapsed());
                ++mine.runs;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const double elapsed = wall.elapsed() / 1000.0;
    int runs = 0;
    qint64 slowest = 0;
    bool failed = false;
    for (const StationFigures& f : figures) {
        runs += f.runs;
        slowest = std::max(slowest, f.slowestMs);
        failed = failed || f.failed;
    }
    // Records per second are runs × 200 / elapsed: 600 runs in 60 s give 2,000 records/s.
    std::printf(
        "%d stations, %d-step runs, %.1f s: %d runs, %.1f runs/s in all (%.0f records/s), slowest recording "
        "%lld ms%s\n",
        Stations, StepsPerRun, elapsed, runs, runs / elapsed, runs * StepsPerRun / elapsed,
        static_cast<long long>(slowest), failed ? " (a recording FAILED)" : "");
    std::printf(
        "table: %s records, %s on disk\n",
        qPrintable(psql(QStringLiteral("SELECT count(*) FROM qs500_results"))),
        qPrintable(psql(QStringLiteral("SELECT pg_size_pretty(pg_total_relation_size('qs500_results'))"))));

    // One million records over 50 days under one name: 100 runs of 200 steps a day.
    psql(QStringLiteral("TRUNCATE qs500_results"));
    // Row i is step i % 200 + 1 of run i / 200. Runs are 864 s apart, so a day holds 100 runs
    // (86,400 / 864), and 5,000 runs fill 50 days from 2026-01-01.
    psql(QStringLiteral(
        "INSERT INTO qs500_results (run_id, step, station, test_db_name, datetimestr, setvoltage, "
        "setcurrent, "
        "testoption, realvalue, maxvalue, minvalue, delay, pass) "
        "SELECT 'run-' || (i / 200), i % 200 + 1, 'bench-' || (i % 10), 'Line', "
        "to_char(timestamp '2026-01-01' + (i / 200) * interval '864 seconds', 'YYYY-MM-DD HH24:MI:SS'), "
        "'5.0000', '1.0000', 'V', '5.0010', '5.1000', '4.9000', '0.100', 'Pass' "
        "FROM generate_series(0, 999999) AS i"));
    // Refreshes the planner's statistics after the bulk insert, so the query is planned for the
    // full table.
    psql(QStringLiteral("ANALYZE qs500_results"));
    SharedResultStore reader(station(0));
    QVector<QStringList> rows;
    std::vector<double> times;
    // Queries 2026-02-10 through 2026-02-16, all inside the 50 filled days, each with about 20,000
    // records. The printed count comes from the last query.
    for (int repeat = 0; repeat < 7; ++repeat) {
        QElapsedTimer query;
        query.start();
        reader.SelectRecords(QStringLiteral("Line"), QStringLiteral("2026-02-1%1 00:00:00").arg(repeat),
                             QStringLiteral("2026-02-1%1 23:59:59").arg(repeat), &rows);
        times.push_back(query.nsecsElapsed() / 1e6);
    }
    // With seven sorted times, index 3 is the median, the front is the fastest and the back is the
    // slowest.
    std::sort(times.begin(), times.end());
    std::printf("one day's query over %s records: %d records, median %.1f ms (min %.1f, max %.1f)\n",
                qPrintable(psql(QStringLiteral("SELECT count(*) FROM qs500_results"))), int(rows.size()),
                times[3], times.front(), times.back());
    // The figures are printed even when a recording failed, but the exit code then reports the
    // failure.
    return failed ? 1 : 0;
}
