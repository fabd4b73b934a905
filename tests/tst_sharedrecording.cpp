// The tester recording into the store a line of stations shares, against a real PostgreSQL
// server (the test runs under pg_virtualenv): stations at once, a server that goes away and
// comes back, and a server that refuses.

#include "pgtesting.h"
#include "results/ResultOutbox.h"
#include "results/ResultRecorder.h"
#include "results/SharedResultStore.h"
#include "testrig.h"

#include <QLabel>
#include <QProcess>
#include <QtTest>

using namespace qs;

namespace {

const QStringList PassingRow = {"5.0000", "1.0000", "V", "5.1000", "4.9000", "0.050"};

// The window goes on meanwhile: a run in progress must not miss its polls while the server stops.
bool runCommand(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    SimProcess::pumpUntil([&] { return process.state() == QProcess::NotRunning; }, 60000);
    return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Stops or starts the test's cluster: the one listening on PGPORT.
bool cluster(const QString& action) {
    QProcess list;
    list.start(QStringLiteral("pg_lsclusters"), {QStringLiteral("-h")});
    if (!list.waitForFinished(30000))
        return false;
    const QString port = qEnvironmentVariable("PGPORT", QStringLiteral("5432"));
    for (const QString& line :
         QString::fromLocal8Bit(list.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        if (fields.size() >= 3 && fields[2] == port)
            return runCommand(QStringLiteral("pg_ctlcluster"), {fields[0], fields[1], action});
    }
    return false;
}

void useSharedStore(TestRig& rig, const QString& station) {
    rig.form->settings().ResultStore = sharedStoreSettings(station);
}

void fillPassingRows(TestRig& rig, int rows) {
    rig.setStepTotal(rows);
    for (int row = 1; row <= rows; ++row)
        rig.setRow(row, PassingRow);
}

bool idle(TestRig& rig) {
    return SimProcess::pumpUntil([&rig] { return rig.form->activity().IsIdle(); }, 30000);
}

// The server's records of `name`, each as the record's values (the station among them).
QVector<QStringList> serverRecords(const QString& name) {
    SharedResultStore store(sharedStoreSettings());
    QVector<QStringList> rows;
    store.SelectRecords(name, QStringLiteral("0000"), QStringLiteral("9999"), &rows);
    for (QStringList& row : rows)
        row.removeFirst();
    return rows;
}

QLabel* waitingLabel(TestRig& rig) {
    return rig.form->findChild<QLabel*>(QStringLiteral("LabelStatusBarResults"));
}

} // namespace

class TestSharedRecording : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void twoStationsAtOnce();
    void serverAwayRunsWaitAndGoOnce();
    void interruptedForwardDoublesNothing();
    void refusalsAreToldAtRecording_data();
    void refusalsAreToldAtRecording();
};

void TestSharedRecording::initTestCase() {
    if (qEnvironmentVariableIsEmpty("PGHOST"))
        QFAIL("no PostgreSQL server: run this test under pg_virtualenv (ctest does)");
}

void TestSharedRecording::init() {
    QVERIFY(superuser(QStringLiteral("DROP TABLE IF EXISTS qs500_results")));
}

// Two stations, each with its own settings file and supply, record runs at the same time.
void TestSharedRecording::twoStationsAtOnce() {
    TestRig first;
    TestRig second;
    QVERIFY(first.ready && second.ready);
    QVERIFY(first.waitWorking() && second.waitWorking());
    useSharedStore(first, QStringLiteral("bench-A"));
    useSharedStore(second, QStringLiteral("bench-B"));
    fillPassingRows(first, 6);
    fillPassingRows(second, 4);
    for (int round = 0; round < 2; ++round) {
        first.run().ButtonTestRun->click();
        second.run().ButtonTestRun->click();
        QVERIFY(idle(first) && idle(second));
    }
    // Either window's box closer may answer a box: four verdicts in all.
    QTRY_COMPARE(first.boxes + second.boxes, QStringList(4, QStringLiteral("Pass the test!")));

    const QVector<QStringList> records = serverRecords(QStringLiteral("ZeVO"));
    QCOMPARE(records.size(), 2 * 6 + 2 * 4);
    QMap<QString, QStringList> stampsOf;
    for (const QStringList& record : records)
        stampsOf[TestRecordFromValues(record).Station] << record.first();
    QCOMPARE(stampsOf.keys(), (QStringList{"bench-A", "bench-B"}));
    QCOMPARE(stampsOf["bench-A"].size(), 12);
    // Each run's records share one time stamp; a run's steps stay in table order.
    for (const QStringList& stamps : stampsOf) {
        const int perRun = stamps.size() / 2;
        QCOMPARE(stamps.mid(0, perRun), QStringList(perRun, stamps.first()));
        QCOMPARE(stamps.mid(perRun), QStringList(perRun, stamps.last()));
    }
    QVERIFY(!waitingLabel(first)->isVisible());
}

// The server stops: runs wait on the station and the status line counts them. The program is
// restarted, the server comes back: every run arrives once, in order.
void TestSharedRecording::serverAwayRunsWaitAndGoOnce() {
    TestRig rig;
    QVERIFY(rig.ready);
    QVERIFY(rig.waitWorking());
    useSharedStore(rig, QStringLiteral("bench-C"));
    QVERIFY(rig.form->settings().WriteResultStorePara());
    fillPassingRows(rig, 3);
    rig.run().ButtonTestRun->click();
    QVERIFY(idle(rig));
    QTRY_COMPARE(rig.boxes.size(), 1);
    QCOMPARE(serverRecords(QStringLiteral("ZeVO")).size(), 3);

    // The first run loses its server half way; the second starts without one.
    for (int run = 1; run <= 2; ++run) {
        rig.run().ButtonTestRun->click();
        if (run == 1) {
            // Past the run's first tick, which sets step 1 once more.
            QTest::qWait(700);
            QVERIFY(rig.page().sequencer().isRunning());
            QVERIFY(cluster(QStringLiteral("stop")));
        }
        QVERIFY(idle(rig));
        QTRY_COMPARE(rig.boxes.size(), 1 + run);
    }
    // An unreachable server is the status line's news, not a box's.
    QCOMPARE(rig.boxes, (QStringList{"Pass the test!", "Pass the test!", "Pass the test!"}));
    QVERIFY(waitingLabel(rig)->isVisible());
    QCOMPARE(waitingLabel(rig)->text(), QStringLiteral("Results waiting: 2"));

    // Restarted: the outbox is still counted.
    rig.reopen();
    QVERIFY(rig.waitWorking());
    QCOMPARE(waitingLabel(rig)->text(), QStringLiteral("Results waiting: 2"));
    ResultRecorder* recorder = &rig.form->services().results();
    QVERIFY(recorder->RetryScheduled());
    QVERIFY(cluster(QStringLiteral("start")));
    recorder->SetRetryIntervalMs(100);
    QTRY_VERIFY_WITH_TIMEOUT(!waitingLabel(rig)->isVisible(), 20000);
    const QVector<QStringList> records = serverRecords(QStringLiteral("ZeVO"));
    QCOMPARE(records.size(), 9);
    QCOMPARE(ResultOutbox(rig.dir.path()).WaitingRuns(), QStringList());
}

// The server committed a run but the station went down before it took the run out of its outbox:
// the run is sent again and the server keeps it once.
void TestSharedRecording::interruptedForwardDoublesNothing() {
    QTemporaryDir dir;
    const ResultStoreSettings settings = sharedStoreSettings(QStringLiteral("bench-D"));
    StoredRun run{NewRunId(), settings.Station, QStringLiteral("LineD"), {}};
    for (int step = 1; step <= 5; ++step)
        run.records << TestRecord{QStringLiteral("2026-12-05 10:00:00"),
                                  QString::number(step),
                                  "1",
                                  "V",
                                  "1",
                                  "2",
                                  "0",
                                  "0.1",
                                  "Pass"};
    {
        ResultOutbox outbox(dir.path());
        QVERIFY(outbox.Append(run));
    }
    SharedResultStore store(settings);
    QVERIFY2(store.RecordRun(run), qPrintable(store.lastError()));
    ResultRecorder recorder(settings, dir.path(), dir.path());
    QCOMPARE(recorder.WaitingRuns(), 1);
    QCOMPARE(recorder.ForwardOutbox(), 0);
    QCOMPARE(serverRecords(QStringLiteral("LineD")).size(), 5);
    QCOMPARE(ResultOutbox(dir.path()).WaitingRuns(), QStringList());
}

void TestSharedRecording::refusalsAreToldAtRecording_data() {
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("told");
    QTest::newRow("wrong password") << "password"
                                    << "refused the user or the password";
    QTest::newRow("missing database") << "database"
                                      << "no database of that name";
    QTest::newRow("foreign table") << "table"
                                   << "has other columns";
}

// A server that refuses needs the user: the verdict, then a box in plain words; the run waits.
void TestSharedRecording::refusalsAreToldAtRecording() {
    QFETCH(QString, problem);
    QFETCH(QString, told);
    TestRig rig;
    QVERIFY(rig.ready);
    QVERIFY(rig.waitWorking());
    useSharedStore(rig, QStringLiteral("bench-E"));
    const QByteArray password = qgetenv("PGPASSWORD");
    if (problem == QLatin1String("password"))
        qputenv("PGPASSWORD", "not-the-password");
    else if (problem == QLatin1String("database"))
        rig.form->settings().ResultStore.Database = QStringLiteral("no_such_results");
    else
        QVERIFY(superuser(QStringLiteral("CREATE TABLE qs500_results (id serial PRIMARY KEY, note text)")));
    fillPassingRows(rig, 2);
    rig.run().ButtonTestRun->click();
    const bool finished = idle(rig);
    QTRY_COMPARE(rig.boxes.size(), 2);
    qputenv("PGPASSWORD", password);
    QVERIFY(finished);
    QCOMPARE(rig.boxes.first(), QStringLiteral("Pass the test!"));
    QVERIFY2(rig.boxes.last().contains(told), qPrintable(rig.boxes.last()));
    QVERIFY(rig.boxes.last().contains(QStringLiteral("wait on this computer")));
    QCOMPARE(waitingLabel(rig)->text(), QStringLiteral("Results waiting: 1"));
}

QTEST_MAIN(TestSharedRecording)
#include "tst_sharedrecording.moc"
