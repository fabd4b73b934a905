// A charge's summary on the shared PostgreSQL store (run under pg_virtualenv): the same columns
// as the local file, and through the outbox when the server cannot be reached.
#include "chargerig.h"
#include "pgtesting.h"
#include "results/SharedResultStore.h"

#include <QtTest>

using namespace qs;

class TestChargePg : public QObject {
    Q_OBJECT
private slots:
    void summaryGoesToTheServerOrWaitsInTheOutbox();
};

void TestChargePg::summaryGoesToTheServerOrWaitsInTheOutbox() {
    // A table from an older layout gets the columns it lacks.
    QVERIFY(superuser(
        QStringLiteral("CREATE TABLE %1 (id bigserial PRIMARY KEY, run_id text UNIQUE, end_reason text)")
            .arg(SharedResultStore::ChargeTableName())));
    ChargeRig rig(QStringLiteral("[ResultStore]\nKind=postgresql\nStation=Bench-7\n"));
    QVERIFY(rig.bringUp());
    ChargeSettings settings = guardedCharge();
    settings.maxSeconds = 1;
    QVERIFY(rig.start(settings));
    QVERIFY(rig.ended());
    QCOMPARE(rig.run->lastOutcome(), ResultRecorder::Outcome::Stored);
    const QString table = SharedResultStore::ChargeTableName();
    QCOMPARE(psqlRows(QStringLiteral(
                          "SELECT end_reason, station, test_db_name, set_voltage, taper_current FROM %1")
                          .arg(table)),
             QStringList{"Time|Bench-7|ZeVO|5|"});
    QCOMPARE(psqlRows(QStringLiteral("SELECT end_utc FROM %1").arg(table)),
             QStringList{ChargeTimeText(rig.run->lastSummary()->end)});

    // The server out of reach: the summary waits, then goes once it answers again.
    ResultStoreSettings& store = rig.svc().settings().ResultStore;
    const ResultStoreSettings reachable = store;
    store.Host = QStringLiteral("127.0.0.1");
    store.Port = 1;
    rig.run->NoteTrip(QStringLiteral("not running: kept nowhere"));
    QVERIFY(rig.start(guardedCharge()));
    rig.run->Stop(QStringLiteral("user"));
    QCOMPARE(rig.run->lastOutcome(), ResultRecorder::Outcome::Waiting);
    QCOMPARE(rig.svc().results().WaitingRuns(), 1);
    QCOMPARE(psqlRows(QStringLiteral("SELECT count(*) FROM %1").arg(table)), QStringList{"1"});
    store = reachable;
    QCOMPARE(rig.svc().results().ForwardOutbox(), 0);
    QCOMPARE(psqlRows(QStringLiteral("SELECT end_reason, detail FROM %1 ORDER BY id").arg(table)),
             (QStringList{"Time|", "Stopped|user"}));
    // Sent again, it is kept once.
    QCOMPARE(rig.svc().results().ForwardOutbox(), 0);
    QCOMPARE(psqlRows(QStringLiteral("SELECT count(*) FROM %1").arg(table)), QStringList{"2"});
}

QTEST_MAIN(TestChargePg)
#include "tst_charge_pg.moc"
