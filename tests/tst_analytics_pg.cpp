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
    void initTestCase() {
        QVERIFY(superuser(QStringLiteral("DROP TABLE IF EXISTS qs500_results")));
        SharedResultStore store(sharedStoreSettings());
        QVERIFY2(store.Open(), qPrintable(store.lastError()));
        for (const FixtureRun& run : fixtureRuns() + retryRuns())
            QVERIFY2(store.RecordRun(StoredRun{NewRunId(), run.station, QStringLiteral("Line"), run.records}),
                     qPrintable(store.lastError()));
    }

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
        filter.scheme = QStringLiteral("Line");
        filter.station = QStringLiteral("B");
        LineAnalysis result;
        QVERIFY2(store.Analyse(filter, &result), qPrintable(store.lastError()));
        QCOMPARE(result.firstPass.units, 3);
        QCOMPARE(result.firstPass.passed, 2);
    }

    // What the window offers to narrow by: digests, database names, stations, operators; and the
    // analysis on a connection of its own.
    void choicesAndOwnConnection() {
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
        keys.sort();
        QCOMPARE(keys, (QStringList{"D1", "D2", "Line"}));
        QCOMPARE(choices.stations, (QStringList{"A", "B"}));
        QCOMPARE(choices.operators, (QStringList{"alice", "bob"}));
        LineAnalysis result;
        QVERIFY2(LineAnalytics::Analyse(source, fixtureFilter(), &result, &error), qPrintable(error));
        verifyFixtureAnalysis(result);
    }

    void unreachableServer() {
        ResultStoreSettings settings = sharedStoreSettings();
        settings.Host = QStringLiteral("127.0.0.1");
        settings.Port = 1;
        SharedResultStore store(settings);
        LineAnalysis result;
        QVERIFY(!store.Analyse(fixtureFilter(), &result));
        QCOMPARE(store.problem(), StoreProblem::HostUnreachable);
    }
};

QTEST_GUILESS_MAIN(TestAnalyticsPg)
#include "tst_analytics_pg.moc"
