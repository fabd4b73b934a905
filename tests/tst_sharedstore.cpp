// The result store a line of stations shares, against a real PostgreSQL server: the test runs
// under pg_virtualenv, which starts a throwaway cluster and sets PGHOST, PGPORT, PGUSER,
// PGPASSWORD and PGDATABASE for libpq.

#include "pgtesting.h"
#include "results/ResultOutbox.h"
#include "results/ResultRecorder.h"
#include "results/SharedResultStore.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace qs;

namespace {

// Fills the first nine fields by position, with the set voltage also used as the real value and
// fixed current, option, limits and delay; the members after those nine are value-initialized,
// which is why unitRecord sets them afterwards.
TestRecord record(const QString& at, const QString& setVoltage,
                  const QString& pass = QStringLiteral("Pass")) {
    return TestRecord{at,
                      setVoltage,
                      QStringLiteral("1.000"),
                      QStringLiteral("V"),
                      setVoltage,
                      QStringLiteral("30.0000"),
                      QStringLiteral("0.0000"),
                      QStringLiteral("0.500"),
                      pass};
}

// Every step of the run carries the same stamp `at`, and step n gets set voltage "n.0000": steps =
// 3 gives 1.0000, 2.0000, 3.0000. The select tests read the set voltage to see the step order.
StoredRun run(const QString& station, const QString& name, const QString& at, int steps) {
    StoredRun stored{NewRunId(), station, name, {}};
    for (int step = 1; step <= steps; ++step)
        stored.records << record(at, QString::number(step) + QStringLiteral(".0000"));
    return stored;
}

// A record of a unit, as the tester writes them now.
TestRecord unitRecord(const QString& at, const QString& serial, const QString& station) {
    // Every unit field gets a fixed value except the serial and station, so a test can rebuild the
    // exact expected record from those two and compare whole value lists.
    TestRecord r = record(at, QStringLiteral("5.0000"));
    r.SerialNo = serial;
    r.Operator = QStringLiteral("Ana");
    r.Station = station;
    r.SchemeName = QStringLiteral("psu5v.Gng");
    r.TableDigest = QString(64, QLatin1Char('c'));
    r.RunVerdict = QStringLiteral("Pass");
    return r;
}

// The table as the program made it before records named their unit.
const QString OldTable = QStringLiteral(
    "CREATE TABLE qs500_results (id bigserial PRIMARY KEY, run_id text NOT NULL, step integer NOT NULL, "
    "station text NOT NULL, test_db_name text NOT NULL, datetimestr text, setvoltage text, setcurrent text, "
    "testoption text, realvalue text, maxvalue text, minvalue text, delay text, pass text, UNIQUE (run_id, "
    "step))");
// One record in the old shape, from station bench-0, so that after the table is extended the test
// can check that its new fields read back empty.
const QString OldRow = QStringLiteral(
    "INSERT INTO qs500_results (run_id, step, station, test_db_name, datetimestr, setvoltage, setcurrent, "
    "testoption, realvalue, maxvalue, minvalue, delay, pass) VALUES ('old-run', 1, 'bench-0', 'LineA', "
    "'2026-12-04 08:00:00', '1.0000', '1.000', 'V', '1.0000', '30.0000', '0.0000', '0.500', 'Pass')");

} // namespace

// QtTest calls init before each test function and each data row, so no test sees a table left by
// an earlier one.
class TestSharedStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void recordListSelectDelete();
    void aRunSentTwiceIsStoredOnce();
    void problemsInPlainWords_data();
    void problemsInPlainWords();
    void oldTableIsExtendedByStationsAtOnce();
    void oldOutboxStillGoesOut();
};

void TestSharedStore::initTestCase() {
    if (qEnvironmentVariableIsEmpty("PGHOST"))
        QFAIL("no PostgreSQL server: run this test under pg_virtualenv (ctest does)");
    // Checks that the Qt PostgreSQL driver is installed before any test talks to the server, so a
    // missing driver fails here with a clear reason.
    QVERIFY(QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")));
}

void TestSharedStore::init() {
    // Each test starts with no results table: either the store creates it, or the test first
    // builds the table it wants the store to meet.
    QVERIFY(superuser(QStringLiteral("DROP TABLE IF EXISTS qs500_results")));
}

void TestSharedStore::recordListSelectDelete() {
    SharedResultStore store(sharedStoreSettings());
    QVERIFY2(store.Open(), qPrintable(store.lastError()));
    // Three runs: bench-1's run under LineA with 3 steps at 08:00, bench-2's under LineA with 2
    // steps at 09:00, and bench-2's under beta with 1 step at 08:30.
    const StoredRun early = run(QStringLiteral("bench-1"), QStringLiteral("LineA"), "2026-12-01 08:00:00", 3);
    const StoredRun late = run(QStringLiteral("bench-2"), QStringLiteral("LineA"), "2026-12-01 09:00:00", 2);
    const StoredRun other = run(QStringLiteral("bench-2"), QStringLiteral("beta"), "2026-12-01 08:30:00", 1);
    // In code-point order "LineA" would come before "beta"; the expected list asks for the names
    // ordered without regard to case.
    for (const StoredRun& stored : {early, late, other})
        QVERIFY2(store.RecordRun(stored), qPrintable(store.lastError()));
    // Names as a user reads them.
    QCOMPARE(store.ListDatabaseNames(), (QStringList{"beta", "LineA"}));

    // Both ends included; the newest run first, its steps in order; the station last.
    QVector<QStringList> rows;
    // The window runs from 08:00:00 to 09:00:00 and takes both LineA runs, 3 + 2 = 5 rows. The
    // beta run at 08:30 lies inside the window but has another name.
    QVERIFY(
        store.SelectRecords(QStringLiteral("LineA"), "2026-12-01 08:00:00", "2026-12-01 09:00:00", &rows));
    QCOMPARE(rows.size(), 5);
    QStringList setVoltages;
    for (const QStringList& row : rows) {
        // Each row is the record key followed by the record's values, so row[2] is the second
        // value, the set voltage.
        QCOMPARE(row.size(), 1 + TestRecordColumnNames().size());
        setVoltages << row[2];
    }
    // 1, 2 is the 09:00 run and 1, 2, 3 is the 08:00 run: newest run first, each run's steps
    // ascending.
    QCOMPARE(setVoltages, (QStringList{"1.0000", "2.0000", "1.0000", "2.0000", "3.0000"}));
    // The run's station is the record's.
    QCOMPARE(TestRecordFromValues(rows[0].mid(1)).Station, QStringLiteral("bench-2"));
    // rows[4] is the last step of the 08:00 run, which bench-1 recorded.
    QCOMPARE(TestRecordFromValues(rows[4].mid(1)).Station, QStringLiteral("bench-1"));
    // Moving each end in by one second leaves out both LineA runs, so the window must return no
    // rows. This shows both ends are compared inclusively.
    QVERIFY(
        store.SelectRecords(QStringLiteral("LineA"), "2026-12-01 08:00:01", "2026-12-01 08:59:59", &rows));
    QCOMPARE(rows.size(), 0);

    // Exactly the listed keys go.
    QVERIFY(
        store.SelectRecords(QStringLiteral("LineA"), "2026-12-01 09:00:00", "2026-12-01 09:00:00", &rows));
    // Only the 09:00 run lies in this one-second window, so the keys are its two rows, taken from
    // column 0.
    QVector<qint64> keys;
    for (const QStringList& row : rows)
        keys << row[0].toLongLong();
    QVERIFY(store.DeleteRecords(keys));
    QVERIFY(
        store.SelectRecords(QStringLiteral("LineA"), "2026-01-01 00:00:00", "2026-12-31 23:59:59", &rows));
    // After the delete, only the 08:00 run's 3 rows remain under LineA, and the beta run is
    // untouched.
    QCOMPARE(rows.size(), 3);
    QVERIFY(store.SelectRecords(QStringLiteral("beta"), "2026-01-01 00:00:00", "2026-12-31 23:59:59", &rows));
    QCOMPARE(rows.size(), 1);
}

// A forward that was cut off after the server committed is sent again: nothing doubles.
void TestSharedStore::aRunSentTwiceIsStoredOnce() {
    SharedResultStore store(sharedStoreSettings());
    const StoredRun stored =
        run(QStringLiteral("bench-1"), QStringLiteral("LineA"), "2026-12-02 10:00:00", 4);
    QVERIFY2(store.RecordRun(stored), qPrintable(store.lastError()));
    // A second store instance sends the same run id and steps again. The call must still report
    // success, and the count of 4 rather than 8 shows the rows were kept once.
    SharedResultStore again(sharedStoreSettings());
    QVERIFY2(again.RecordRun(stored), qPrintable(again.lastError()));
    QVector<QStringList> rows;
    QVERIFY(
        again.SelectRecords(QStringLiteral("LineA"), "2026-12-02 00:00:00", "2026-12-02 23:59:59", &rows));
    QCOMPARE(rows.size(), 4);
}

void TestSharedStore::problemsInPlainWords_data() {
    QTest::addColumn<QString>("problem");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("told");
    // The expected problem is stored as an int, so the data column needs no enum type registered
    // with the meta-type system.
    QTest::newRow("wrong password") << "password" << int(StoreProblem::WrongPassword)
                                    << "refused the user or the password";
    QTest::newRow("missing database")
        << "database" << int(StoreProblem::DatabaseMissing) << "no database of that name";
    QTest::newRow("foreign table") << "table" << int(StoreProblem::ForeignTable) << "has other columns";
    QTest::newRow("nobody listening") << "host" << int(StoreProblem::HostUnreachable) << "cannot be reached";
}

void TestSharedStore::problemsInPlainWords() {
    QFETCH(QString, problem);
    QFETCH(int, expected);
    QFETCH(QString, told);
    ResultStoreSettings settings = sharedStoreSettings();
    // qputenv changes the environment of the whole process, so the real password is saved here and
    // put back before any check below.
    const QByteArray password = qgetenv("PGPASSWORD");
    if (problem == QLatin1String("password")) {
        qputenv("PGPASSWORD", "not-the-password");
    } else if (problem == QLatin1String("database")) {
        settings.Database = QStringLiteral("no_such_results");
    } else if (problem == QLatin1String("table")) {
        // A table with the store's name but other columns.
        QVERIFY(superuser(QStringLiteral("CREATE TABLE qs500_results (id serial PRIMARY KEY, note text)")));
    } else {
        settings.Host = QStringLiteral("127.0.0.1");
        settings.Port = 1; // nothing listens there
    }
    SharedResultStore store(settings);
    // RecordRun is tried even after Open has failed, and both calls must fail with the same
    // classified problem.
    const bool opened = store.Open();
    const bool recorded =
        store.RecordRun(run(QStringLiteral("bench-1"), QStringLiteral("LineA"), "2026-12-03 10:00:00", 1));
    // This restore comes before the QVERIFYs because a failing check returns from the function,
    // which would leave the wrong password for the rows that follow.
    qputenv("PGPASSWORD", password);
    QVERIFY(!opened);
    QVERIFY(!recorded);
    QCOMPARE(int(store.problem()), expected);
    const QString message = StoreProblemText(store.problem(), store.lastError(), EnglishLanguage);
    QVERIFY2(message.contains(told), qPrintable(message));
    // For Chinese only a non-empty text is required; the wording is checked in English.
    QVERIFY(!StoreProblemText(store.problem(), store.lastError(), ChineseLanguage).isEmpty());
}

// Two stations meet a table from before the unit's columns at the same moment: both add what is
// missing, both runs land, the old record stays with its new fields empty.
void TestSharedStore::oldTableIsExtendedByStationsAtOnce() {
    QVERIFY(superuser(OldTable));
    QVERIFY(superuser(OldRow));
    QVector<StoredRun> runs;
    for (const QString& station : {QStringLiteral("bench-1"), QStringLiteral("bench-2")})
        runs << StoredRun{NewRunId(),
                          station,
                          QStringLiteral("LineA"),
                          {unitRecord("2026-12-04 09:00:00", "SN-" + station, station)}};
    // A start barrier: each thread builds its store, counts itself in, then spins until both have
    // arrived. That way the two RecordRun calls meet the old table's missing columns as close
    // together as possible.
    QAtomicInt started = 0;
    // Each thread writes only its own slot; the main thread reads the slots only after wait() has
    // returned for both threads.
    bool recorded[2] = {false, false};
    QString errors[2];
    QVector<QThread*> stations;
    for (int i = 0; i < 2; ++i) {
        // The loop index is captured by value because i changes before the thread runs; everything
        // else is shared by reference.
        stations << QThread::create([&, i] {
            SharedResultStore store(sharedStoreSettings(runs[i].station));
            started.fetchAndAddOrdered(1);
            while (started.loadAcquire() < 2)
                QThread::yieldCurrentThread();
            recorded[i] = store.RecordRun(runs[i]);
            errors[i] = store.lastError();
        });
        stations.last()->start();
    }
    for (QThread* station : stations) {
        QVERIFY(station->wait(60000));
        delete station;
    }
    QVERIFY2(recorded[0], qPrintable(errors[0]));
    QVERIFY2(recorded[1], qPrintable(errors[1]));

    // Unquoted column names are folded to lower case. All five unit columns must exist after both
    // stations have extended the table.
    QCOMPARE(
        psqlRows(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_name = "
                                "'qs500_results' AND column_name IN ('serialno', 'operator', 'schemename', "
                                "'tabledigest', 'runverdict')")),
        QStringList{"5"});
    SharedResultStore store(sharedStoreSettings());
    QVector<QStringList> rows;
    QVERIFY2(
        store.SelectRecords(QStringLiteral("LineA"), "2026-12-04 00:00:00", "2026-12-04 23:59:59", &rows),
        qPrintable(store.lastError()));
    // The two new records plus the record from OldRow.
    QCOMPARE(rows.size(), 3);
    QStringList serials;
    for (const QStringList& row : rows) {
        const TestRecord r = TestRecordFromValues(row.mid(1));
        serials << r.SerialNo;
        // Only new records carry a serial; each one must read back field for field as it was
        // built.
        if (!r.SerialNo.isEmpty())
            QCOMPARE(TestRecordValues(r),
                     TestRecordValues(unitRecord("2026-12-04 09:00:00", r.SerialNo, r.Station)));
    }
    serials.sort();
    // The empty serial sorts first: it is the old record's.
    QCOMPARE(serials, (QStringList{"", "SN-bench-1", "SN-bench-2"}));
    // The old record was stamped 08:00, earlier than the 09:00 runs, and the store returns the
    // newest first, so it comes last.
    const TestRecord old = TestRecordFromValues(rows.last().mid(1));
    QCOMPARE(old.Station, QStringLiteral("bench-0"));
    // Past the original nine fields only the station is filled, and it comes from the old row's
    // station column; the other unit fields are empty.
    QCOMPARE(TestRecordValues(old).mid(TestRecordOriginalColumns),
             (QStringList{"", "", "bench-0", "", "", "", ""}));
}

// A run that waited in an outbox from before the unit's columns still goes out, its new fields
// empty; the same outbox then keeps a new run whole.
void TestSharedStore::oldOutboxStillGoesOut() {
    // An outbox file built by hand in the layout used before the unit columns, with one run
    // waiting in it.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString connection = QStringLiteral("old-outbox");
    {
        // A named connection leaves Qt's default connection alone. The block ends before
        // removeDatabase so that no QSqlDatabase or QSqlQuery still uses the connection when it is
        // removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(folder.filePath(QStringLiteral("ResultOutbox.db")));
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral(
            "CREATE TABLE outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, run_id TEXT NOT NULL, step INTEGER "
            "NOT "
            "NULL, station TEXT, test_db_name TEXT, DateTimeStr TEXT, SetVoltage TEXT, SetCurrent TEXT, "
            "TestOption TEXT, RealValue TEXT, MaxValue TEXT, MinValue TEXT, Delay TEXT, Pass TEXT)")));
        QVERIFY(query.exec(QStringLiteral(
            "INSERT INTO outbox (run_id, step, station, test_db_name, DateTimeStr, SetVoltage, SetCurrent, "
            "TestOption, RealValue, MaxValue, MinValue, Delay, Pass) VALUES ('waiting-run', 1, 'bench-5', "
            "'LineB', '2026-12-05 07:00:00', '2.0000', '1.000', 'V', '2.0000', '30.0000', '0.0000', '0.500', "
            "'Pass')")));
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);

    // A new run waits behind the old one in the same outbox.
    ResultOutbox outbox(folder.path());
    // The new-shape run must go into the old-shape outbox file and be queued behind the waiting
    // run.
    QVERIFY2(outbox.Append({NewRunId(),
                            QStringLiteral("bench-5"),
                            QStringLiteral("LineB"),
                            {unitRecord("2026-12-05 08:00:00", "SN-9", "bench-5")}}),
             qPrintable(outbox.lastError()));
    QCOMPARE(outbox.WaitingRuns().size(), 2);

    const ResultStoreSettings settings = sharedStoreSettings(QStringLiteral("bench-5"));
    ResultRecorder recorder(settings, folder.path(), folder.path());
    // The rows read back below are what show both runs reached the server.
    QCOMPARE(recorder.ForwardOutbox(), 0);
    SharedResultStore store(settings);
    QVector<QStringList> rows;
    QVERIFY(
        store.SelectRecords(QStringLiteral("LineB"), "2026-12-05 00:00:00", "2026-12-05 23:59:59", &rows));
    // rows[0] is the 08:00 new run and rows[1] is the 07:00 old run, newest first.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(TestRecordValues(TestRecordFromValues(rows[0].mid(1))),
             TestRecordValues(unitRecord("2026-12-05 08:00:00", "SN-9", "bench-5")));
    const TestRecord old = TestRecordFromValues(rows[1].mid(1));
    // The old run's nine original fields pass through the outbox and the server unchanged.
    QCOMPARE(TestRecordValues(old).mid(0, TestRecordOriginalColumns),
             (QStringList{"2026-12-05 07:00:00", "2.0000", "1.000", "V", "2.0000", "30.0000", "0.0000",
                          "0.500", "Pass"}));
    // The station is filled from the outbox row's station column; the other unit fields are empty.
    QCOMPARE(TestRecordValues(old).mid(TestRecordOriginalColumns),
             (QStringList{"", "", "bench-5", "", "", "", ""}));
}

// A QCoreApplication is enough here because these tests open no windows.
QTEST_GUILESS_MAIN(TestSharedStore)
#include "tst_sharedstore.moc"
