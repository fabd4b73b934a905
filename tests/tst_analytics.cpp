// Line figures from a local result file: yields, step statistics, histograms and the failing
// steps, counted by SQLite from a file of known runs.
#include "analyticsfixture.h"

#include "results/LineAnalytics.h"
#include "results/ResultDatabase.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace qs;
using namespace qs::analytics;

class TestAnalytics : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(ResultDatabase::CreateTemplate(m_dir.filePath(QStringLiteral("sysdb.dll"))));
        ResultDatabase db(m_dir.path());
        QVERIFY(db.OpenResultDatabase(QStringLiteral("Line")));
        for (const FixtureRun& run : fixtureRuns())
            QVERIFY2(db.AppendTestRecords(run.records), qPrintable(db.lastError()));
        m_path = db.DatabasePath(QStringLiteral("Line"));
    }

    void figuresOfKnownRuns() {
        LineAnalysis result;
        QString error;
        QVERIFY2(LineAnalytics::AnalyseLocalFile(m_path, fixtureFilter(), &result, &error),
                 qPrintable(error));
        verifyFixtureAnalysis(result);
    }

    // Station, operator and scheme name narrow the records; an empty range gives no figures.
    void filters_data() {
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("passed");
        QTest::newRow("station B") << "B"
                                   << ""
                                   << "D1"
                                   << "2026-03-02 23:59:59" << 3 << 2;
        QTest::newRow("operator bob") << ""
                                      << "bob"
                                      << "D1"
                                      << "2026-03-02 23:59:59" << 1 << 0;
        QTest::newRow("scheme name") << ""
                                     << ""
                                     << "Board"
                                     << "2026-03-02 23:59:59" << 5 << 2;
        QTest::newRow("all schemes, whole range") << ""
                                                  << ""
                                                  << ""
                                                  << "2026-03-09" << 6 << 2;
        QTest::newRow("nothing in range") << ""
                                          << ""
                                          << "D1"
                                          << "2026-01-01" << 0 << 0;
    }
    void filters() {
        QFETCH(QString, station);
        QFETCH(QString, op);
        QFETCH(QString, scheme);
        QFETCH(QString, end);
        QFETCH(int, units);
        QFETCH(int, passed);
        AnalyticsFilter filter = fixtureFilter();
        filter.station = station;
        filter.operatorName = op;
        filter.scheme = scheme;
        filter.end = end;
        LineAnalysis result;
        QString error;
        QVERIFY2(LineAnalytics::AnalyseLocalFile(m_path, filter, &result, &error), qPrintable(error));
        QCOMPARE(result.firstPass.units, units);
        QCOMPARE(result.firstPass.passed, passed);
        if (units == 0) {
            QVERIFY(!result.firstPass.yield());
            QVERIFY(result.steps.isEmpty());
        }
    }

    // A file of the original nine columns: everything is one scheme-less unit per run.
    void olderLayout() {
        const QString path = m_dir.filePath(QStringLiteral("old.mdb"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(
                q.exec(QStringLiteral("CREATE TABLE TestZeVO (AUTOINC INTEGER PRIMARY KEY, DateTimeStr TEXT, "
                                      "SetVoltage TEXT, SetCurrent TEXT, TestOption TEXT, RealValue TEXT, "
                                      "MaxValue TEXT, MinValue TEXT, Delay TEXT, Pass TEXT)")));
            QVERIFY(
                q.exec(QStringLiteral("INSERT INTO TestZeVO VALUES (1, '2026-03-01 08:00:00', '5', '1', 'V', "
                                      "'5.0', '5.1', '4.9', '0.5', 'Pass'), (2, '2026-03-01 09:00:00', '5', "
                                      "'1', 'V', '5.05', '5.1', '4.9', '0.5', 'Fail')")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("old"));
        AnalyticsFilter filter = fixtureFilter();
        filter.scheme.clear();
        LineAnalysis result;
        QString error;
        QVERIFY2(LineAnalytics::AnalyseLocalFile(path, filter, &result, &error), qPrintable(error));
        QCOMPARE(result.firstPass.units, 2);
        QCOMPARE(result.firstPass.passed, 1);
        QCOMPARE(result.steps.size(), 1);
        QVERIFY(std::abs(*result.steps[0].mean - 5.025) < 1e-9);
    }

    // Not a database, or no file at all: a message, never figures.
    void badFiles() {
        const QString garbage = m_dir.filePath(QStringLiteral("garbage.mdb"));
        QFile file(garbage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a database at all, just some text");
        file.close();
        for (const QString& path : {garbage, m_dir.filePath(QStringLiteral("missing.mdb")), m_dir.path()}) {
            LineAnalysis result;
            QString error;
            QVERIFY(!LineAnalytics::AnalyseLocalFile(path, fixtureFilter(), &result, &error));
            QVERIFY2(!error.isEmpty(), qPrintable(path));
        }
    }
};

QTEST_GUILESS_MAIN(TestAnalytics)
#include "tst_analytics.moc"
