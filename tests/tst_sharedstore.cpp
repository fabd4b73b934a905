// The result store a line of stations shares, against a real PostgreSQL server: the test runs
// under pg_virtualenv, which starts a throwaway cluster and sets PGHOST, PGPORT, PGUSER,
// PGPASSWORD and PGDATABASE for libpq.

#include "autotest/SharedResultStore.h"
#include "pgtesting.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace qs;

namespace {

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

StoredRun run(const QString& station, const QString& name, const QString& at, int steps) {
    StoredRun stored{NewRunId(), station, name, {}};
    for (int step = 1; step <= steps; ++step)
        stored.records << record(at, QString::number(step) + QStringLiteral(".0000"));
    return stored;
}

} // namespace

class TestSharedStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void recordListSelectDelete();
    void aRunSentTwiceIsStoredOnce();
    void problemsInPlainWords_data();
    void problemsInPlainWords();
};

void TestSharedStore::initTestCase() {
    if (qEnvironmentVariableIsEmpty("PGHOST"))
        QFAIL("no PostgreSQL server: run this test under pg_virtualenv (ctest does)");
    QVERIFY(QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")));
}

void TestSharedStore::init() {
    QVERIFY(superuser(QStringLiteral("DROP TABLE IF EXISTS qs500_results")));
}

void TestSharedStore::recordListSelectDelete() {
    SharedResultStore store(sharedStoreSettings());
    QVERIFY2(store.Open(), qPrintable(store.lastError()));
    const StoredRun early = run(QStringLiteral("bench-1"), QStringLiteral("LineA"), "2026-12-01 08:00:00", 3);
    const StoredRun late = run(QStringLiteral("bench-2"), QStringLiteral("LineA"), "2026-12-01 09:00:00", 2);
    const StoredRun other = run(QStringLiteral("bench-2"), QStringLiteral("beta"), "2026-12-01 08:30:00", 1);
    for (const StoredRun& stored : {early, late, other})
        QVERIFY2(store.RecordRun(stored), qPrintable(store.lastError()));
    // Names as a user reads them.
    QCOMPARE(store.ListDatabaseNames(), (QStringList{"beta", "LineA"}));

    // Both ends included; the newest run first, its steps in order; the station last.
    QVector<QStringList> rows;
    QVERIFY(
        store.SelectRecords(QStringLiteral("LineA"), "2026-12-01 08:00:00", "2026-12-01 09:00:00", &rows));
    QCOMPARE(rows.size(), 5);
    QStringList setVoltages;
    for (const QStringList& row : rows) {
        QCOMPARE(row.size(), 11);
        setVoltages << row[2];
    }
    QCOMPARE(setVoltages, (QStringList{"1.0000", "2.0000", "1.0000", "2.0000", "3.0000"}));
    QCOMPARE(rows[0].last(), QStringLiteral("bench-2"));
    QCOMPARE(rows[4].last(), QStringLiteral("bench-1"));
    QVERIFY(
        store.SelectRecords(QStringLiteral("LineA"), "2026-12-01 08:00:01", "2026-12-01 08:59:59", &rows));
    QCOMPARE(rows.size(), 0);

    // Exactly the listed keys go.
    QVERIFY(
        store.SelectRecords(QStringLiteral("LineA"), "2026-12-01 09:00:00", "2026-12-01 09:00:00", &rows));
    QVector<qint64> keys;
    for (const QStringList& row : rows)
        keys << row[0].toLongLong();
    QVERIFY(store.DeleteRecords(keys));
    QVERIFY(
        store.SelectRecords(QStringLiteral("LineA"), "2026-01-01 00:00:00", "2026-12-31 23:59:59", &rows));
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
    const QByteArray password = qgetenv("PGPASSWORD");
    if (problem == QLatin1String("password")) {
        qputenv("PGPASSWORD", "not-the-password");
    } else if (problem == QLatin1String("database")) {
        settings.Database = QStringLiteral("no_such_results");
    } else if (problem == QLatin1String("table")) {
        QVERIFY(superuser(QStringLiteral("CREATE TABLE qs500_results (id serial PRIMARY KEY, note text)")));
    } else {
        settings.Host = QStringLiteral("127.0.0.1");
        settings.Port = 1; // nothing listens there
    }
    SharedResultStore store(settings);
    const bool opened = store.Open();
    const bool recorded =
        store.RecordRun(run(QStringLiteral("bench-1"), QStringLiteral("LineA"), "2026-12-03 10:00:00", 1));
    qputenv("PGPASSWORD", password);
    QVERIFY(!opened);
    QVERIFY(!recorded);
    QCOMPARE(int(store.problem()), expected);
    const QString message = StoreProblemText(store.problem(), store.lastError(), EnglishLanguage);
    QVERIFY2(message.contains(told), qPrintable(message));
    QVERIFY(!StoreProblemText(store.problem(), store.lastError(), ChineseLanguage).isEmpty());
}

QTEST_GUILESS_MAIN(TestSharedStore)
#include "tst_sharedstore.moc"
