// Line figures from the shared store, counted by the PostgreSQL server (the test runs under
// pg_virtualenv): the same runs and figures as the local file, and a server that cannot be reached.
#include "analyticsfixture.h"
#include "pgtesting.h"

#include "results/SharedResultStore.h"

#include <QtTest>

using namespace qs;
using namespace qs::analytics;

class TestAnalyticsPg : public QObject {
    Q_OBJECT

private slots:
    // Drops the table as superuser so every run starts empty; the later RecordRun calls need it
    // back, so opening the store must bring the table back. The drop also restores the
    // stored-number column that storeWithoutStoredNumbers removes.
    void initTestCase() {
        QVERIFY(superuser(QStringLiteral("DROP TABLE IF EXISTS qs500_results")));
        SharedResultStore store(sharedStoreSettings());
        QVERIFY2(store.Open(), qPrintable(store.lastError()));
        // Both sets of runs go in under the scheme "Line", each with a fresh run id, so
        // fixtureFilter and retryFilter can later pick them apart from one shared table.
        for (const FixtureRun& run : fixtureRuns() + retryRuns())
            QVERIFY2(store.RecordRun(StoredRun{NewRunId(), run.station, QStringLiteral("Line"), run.records}),
                     qPrintable(store.lastError()));
    }

    // The server's counting must give exactly what verifyFixtureAnalysis checks for the local
    // file; lastError goes into the message so a failing query shows the server's reason.
    void figuresOfKnownRuns() {
        SharedResultStore store(sharedStoreSettings());
        LineAnalysis result;
        QVERIFY2(store.Analyse(fixtureFilter(), &result), qPrintable(store.lastError()));
        verifyFixtureAnalysis(result);
    }

    void retriedSteps() {
        SharedResultStore store(sharedStoreSettings());
        LineAnalysis result;
        QVERIFY2(store.Analyse(retryFilter(), &result), qPrintable(store.lastError()));
        verifyRetryAnalysis(result);
    }

    // The database name picks records too; a station narrows them.
    void filters() {
        SharedResultStore store(sharedStoreSettings());
        AnalyticsFilter filter = fixtureFilter();
        // "Line" is the scheme the runs were recorded under, so this keeps every fixture record;
        // the station then narrows them to B.
        filter.scheme = QStringLiteral("Line");
        filter.station = QStringLiteral("B");
        LineAnalysis result;
        QVERIFY2(store.Analyse(filter, &result), qPrintable(store.lastError()));
        // Station B's fixture units: three in all, two passing the first time.
        QCOMPARE(result.firstPass.units, 3);
        QCOMPARE(result.firstPass.passed, 2);
    }

    // What the window offers to narrow by: digests, database names, stations, operators; and the
    // analysis on a connection of its own.
    void choicesAndOwnConnection() {
        // Only the shared settings are set, so LineAnalytics has to open and close its own
        // connection rather than use a store object.
        LineSource source;
        source.shared = sharedStoreSettings();
        LineChoices choices;
        QString error;
        QVERIFY2(LineAnalytics::ReadChoices(source, QStringLiteral("2026-03-01"), QStringLiteral("2026-03-03"),
                                            &choices, &error),
                 qPrintable(error));
        QStringList keys;
        for (const LineChoices::Scheme& scheme : choices.schemes)
            keys << scheme.key;
        // The order of the scheme entries is not checked, so they are sorted first; stations and
        // operators are compared as returned, so they must already come back sorted.
        keys.sort();
        // The two digests and the database name the runs were recorded under.
        QCOMPARE(keys, (QStringList{"D1", "D2", "Line"}));
        QCOMPARE(choices.stations, (QStringList{"A", "B"}));
        QCOMPARE(choices.operators, (QStringList{"alice", "bob"}));
        LineAnalysis result;
        QVERIFY2(LineAnalytics::Analyse(source, fixtureFilter(), &result, &error), qPrintable(error));
        verifyFixtureAnalysis(result);
    }

    // The server reads a value's text as the local files do, and a value no double holds is left
    // out rather than failing its run's insert or the analysis.
    void numbersOnTheServer() {
        for (const NumberText& c : numberTexts()) {
            QString text = c.text;
            // Doubling each single quote keeps the text one SQL string literal inside VALUES,
            // however it is written.
            text.replace(QLatin1Char('\''), QStringLiteral("''"));
            // FigureSql builds the server expression over column t; COALESCE turns the NULL it
            // gives for a non-number into 'none', so exactly one row always comes back.
            const QStringList rows =
                psqlRows(QStringLiteral("SELECT COALESCE(CAST(%1 AS text), 'none') FROM (VALUES ('%2')) v(t)")
                             .arg(FigureSql(QStringLiteral("t")), text));
            QCOMPARE(rows.size(), 1);
            // A figure must appear exactly when the case says the text is a number; the message
            // shows the text and the server's answer.
            QVERIFY2((rows[0] != QStringLiteral("none")) == c.number,
                     qPrintable(c.text + QStringLiteral(": ") + rows[0]));
            if (c.number)
                QCOMPARE(rows[0].toDouble(), c.value);
        }
        SharedResultStore store(sharedStoreSettings());
        // 400 nines make an integer far past the largest double (about 1.8e308), so the server
        // cannot hold it as a number.
        const QString huge = QString(400, QLatin1Char('9'));
        QVector<TestRecord> records;
        // Three readings of one step with equal limits: the huge one, 5.0 and 4.8.
        for (const QString& value : {huge, QStringLiteral("5.0"), QStringLiteral("4.8")})
            records << step(QStringLiteral("2026-05-01 08:00:00"), QStringLiteral("SN9"),
                            QStringLiteral("bob"), QStringLiteral("A"), QStringLiteral("V"),
                            QStringLiteral("5.0000"), value, QStringLiteral("5.1000"),
                            QStringLiteral("4.9000"), QStringLiteral("Pass"), QStringLiteral("X1"));
        // The insert must succeed even though one value cannot be a double.
        QVERIFY2(store.RecordRun(StoredRun{NewRunId(), QStringLiteral("A"), QStringLiteral("Line"), records}),
                 qPrintable(store.lastError()));
        LineAnalysis result;
        QVERIFY2(store.Analyse(daysFilter(QStringLiteral("2026-05-01"), QStringLiteral("2026-05-01"),
                                          QStringLiteral("X1")),
                               &result),
                 qPrintable(store.lastError()));
        // One step, counted from the two readable values with the huge one left out; 5.0 is the
        // maximum because the huge value never takes part.
        QCOMPARE(result.steps.size(), 1);
        QCOMPARE(result.steps[0].count, 2);
        QCOMPARE(result.steps[0].leftOut, 1);
        QCOMPARE(*result.steps[0].maximum, 5.0);
    }

    // A station whose role may not alter the table works without the stored number, with the same
    // figures; the table's owner adds it when next connecting.
    void storeWithoutStoredNumbers() {
        const QString column = SharedResultStore::FigureColumnName();
        // Dropping the column as superuser makes the table look like one created without the
        // stored number.
        QVERIFY(superuser(QStringLiteral("ALTER TABLE qs500_results DROP COLUMN %1").arg(column)));
        // Dropping any earlier clerk first lets the test run again on the same server.
        QVERIFY(superuser(QStringLiteral("DROP ROLE IF EXISTS clerk")));
        // The clerk may read and insert, and use the id sequence that inserts draw from, but does
        // not own the table and so cannot alter it. It logs in with the same PGPASSWORD as the
        // other connections.
        QVERIFY(
            superuser(QStringLiteral("CREATE ROLE clerk LOGIN PASSWORD '%1'; GRANT SELECT, INSERT ON "
                                     "qs500_results TO clerk; GRANT USAGE ON SEQUENCE qs500_results_id_seq "
                                     "TO clerk")
                          .arg(qEnvironmentVariable("PGPASSWORD"))));
        // Counts the stored-number column in the catalogue: "0" while absent, "1" once added.
        const QString present =
            QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_name = "
                           "'qs500_results' AND column_name = '%1'")
                .arg(column);
        {
            ResultStoreSettings settings = sharedStoreSettings();
            settings.User = QStringLiteral("clerk");
            SharedResultStore store(settings);
            LineAnalysis result;
            QVERIFY2(store.Analyse(fixtureFilter(), &result), qPrintable(store.lastError()));
            verifyFixtureAnalysis(result);
            QVERIFY2(store.Analyse(retryFilter(), &result), qPrintable(store.lastError()));
            verifyRetryAnalysis(result);
            // After the clerk's two analyses the column is still absent: it worked without it and
            // did not add it.
            QCOMPARE(psqlRows(present), QStringList{QStringLiteral("0")});
        }
        // The clerk's store is gone at the end of the block above, so this connection, as the
        // table's owner, is the one that adds the column.
        SharedResultStore owner(sharedStoreSettings());
        LineAnalysis result;
        QVERIFY2(owner.Analyse(fixtureFilter(), &result), qPrintable(owner.lastError()));
        verifyFixtureAnalysis(result);
        QCOMPARE(psqlRows(present), QStringList{QStringLiteral("1")});
    }

    void unreachableServer() {
        ResultStoreSettings settings = sharedStoreSettings();
        // Port 1 on the loopback has no server behind it, so connecting fails and the store must
        // class that as an unreachable host.
        settings.Host = QStringLiteral("127.0.0.1");
        settings.Port = 1;
        SharedResultStore store(settings);
        LineAnalysis result;
        QVERIFY(!store.Analyse(fixtureFilter(), &result));
        QCOMPARE(store.problem(), StoreProblem::HostUnreachable);
    }
};

// A core application without widgets suffices, since only the store and the server are exercised.
QTEST_GUILESS_MAIN(TestAnalyticsPg)
#include "tst_analytics_pg.moc"
