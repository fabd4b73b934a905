// Line figures from a local result file: yields, step statistics, histograms and the failing
// steps, counted by SQLite from a file of known runs.
#include "analyticsfixture.h"
#include "automationtesting.h"
#include "servicesrig.h"

#include "results/LineAnalytics.h"
#include "results/ResultDatabase.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using namespace qs;
using namespace qs::analytics;

// One result file, built once in initTestCase, is shared by every test, read through m_path or
// copied.
class TestAnalytics : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the "Line" result file in m_dir, as DatabasePath reports it.
    QString m_path;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The template is made first; then the Line database is filled with the fixture runs
        // followed by the retry runs, and any failed append reports the database's last error.
        QVERIFY(ResultDatabase::CreateTemplate(m_dir.filePath(QStringLiteral("sysdb.dll"))));
        ResultDatabase db(m_dir.path());
        QVERIFY(db.OpenResultDatabase(QStringLiteral("Line")));
        for (const FixtureRun& run : fixtureRuns() + retryRuns())
            QVERIFY2(db.AppendTestRecords(run.records), qPrintable(db.lastError()));
        m_path = db.DatabasePath(QStringLiteral("Line"));
    }

    // AnalyseLocalFile must succeed under the fixture filter and give the figures
    // verifyFixtureAnalysis expects.
    void figuresOfKnownRuns() {
        LineAnalysis result;
        QString error;
        QVERIFY2(LineAnalytics::AnalyseLocalFile(m_path, fixtureFilter(), &result, &error),
                 qPrintable(error));
        verifyFixtureAnalysis(result);
    }

    void retriedSteps() {
        LineAnalysis result;
        QString error;
        // The same file under retryFilter selects the retry runs.
        QVERIFY2(LineAnalytics::AnalyseLocalFile(m_path, retryFilter(), &result, &error), qPrintable(error));
        verifyRetryAnalysis(result);
    }

    void numberTexts() {
        // Each case says whether its text is a number and, if it is, its value; ParseFigure must
        // agree on both.
        for (const NumberText& c : analytics::numberTexts()) {
            const std::optional<double> value = ParseFigure(c.text);
            QVERIFY2(value.has_value() == c.number, qPrintable(c.text));
            if (c.number)
                QCOMPARE(*value, c.value);
        }
    }

    // PROG:TEST:ANAL? on the settings' store (a local file by its name), with "." under any
    // locale; a missing argument is an error, not an answer.
    void scriptCommand() {
        // A free port so the automation server does not clash with another listener.
        const quint16 port = freePort();
        ServicesRig rig(QStringLiteral("[Automation]\nEnabled=1\nTcpPort=%1\n").arg(port));
        QVERIFY(rig.services);
        // The rig's folder gets its own template and DB/Line.mdb, so the command finds the store
        // by name there.
        QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("sysdb.dll")), rig.dir.filePath(QStringLiteral("sysdb.dll"))));
        QVERIFY(QDir(rig.dir.path()).mkpath(QStringLiteral("DB")));
        QVERIFY(QFile::copy(m_path, rig.dir.filePath(QStringLiteral("DB/Line.mdb"))));
        QVERIFY(rig.services->ServeScripts(EnglishLanguage, true));
        QTcpSocket socket;
        QVERIFY(connectTcp(socket, QHostAddress::LocalHost, port));
        // Every scheme of the range: SN7 of D2 makes five units.
        QCOMPARE(ask(socket, "PROG:TEST:ANAL? \"2026-03-01 00:00:00\",\"2026-03-02 23:59:59\",\"Line\"\n", 1),
                 QStringList{"0.400000,0.600000,3"});
        // A range with no records answers 9.91E+37 for both figures and 0 units; the database may
        // be named with or without its .mdb suffix and with or without quotes.
        QCOMPARE(ask(socket, "PROG:TEST:ANAL? \"2026-01-01\",\"2026-01-02\",Line.mdb\n", 1),
                 QStringList{"9.91E+37,9.91E+37,0"});
        // Three faulty commands are sent without waiting; each leaves one error, read back in
        // order: one argument gives -109, two arguments -224, an unknown database -250.
        socket.write("PROG:TEST:ANAL? \"2026-03-01\"\n");
        socket.write("PROG:TEST:ANAL? \"2026-03-01\",\"2026-03-09\"\n");
        socket.write("PROG:TEST:ANAL? \"2026-03-01\",\"2026-03-09\",\"Nothing\"\n");
        const QStringList errors = ask(socket, "SYST:ERR?\nSYST:ERR?\nSYST:ERR?\n", 3);
        QCOMPARE(errors.size(), 3);
        QVERIFY2(errors[0].startsWith(QLatin1String("-109")), qPrintable(errors[0]));
        QVERIFY2(errors[1].startsWith(QLatin1String("-224")), qPrintable(errors[1]));
        QVERIFY2(errors[2].startsWith(QLatin1String("-250")), qPrintable(errors[2]));
    }

    // qs500-station --analyse writes the figures as JSON and runs nothing.
    void stationWritesJson() {
        QTemporaryDir station;
        // A station folder with only DB/Line.mdb and a settings file naming a port that does not
        // exist, so the run needs no supply.
        QVERIFY(QDir(station.path()).mkpath(QStringLiteral("DB")));
        QVERIFY(QFile::copy(m_path, station.filePath(QStringLiteral("DB/Line.mdb"))));
        const QString config = station.filePath(QStringLiteral("syscfg.ini"));
        QFile settings(config);
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[SystemPara]\nCommPort=/dev/null-no-such-port\n");
        settings.close();
        const QString out = station.filePath(QStringLiteral("line.json"));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child does not inherit the test's QT_QPA_PLATFORM setting.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QS500_STATION_PATH),
                      {"--config", config, "--analyse", out, "--from", "2026-04-01 00:00:00", "--to",
                       "2026-04-01 23:59:59", "--database", "Line"});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject figures = QJsonDocument::fromJson(file.readAll()).object();
        // For 2026-04-01 the figures are 4 units at a first-pass yield of 0.5, two steps and a
        // first Pareto entry of 5 failures.
        QCOMPARE(figures.value(QStringLiteral("firstPass")).toObject().value(QStringLiteral("units")).toInt(), 4);
        QCOMPARE(figures.value(QStringLiteral("firstPass")).toObject().value(QStringLiteral("yield")).toDouble(), 0.5);
        QCOMPARE(figures.value(QStringLiteral("steps")).toArray().size(), 2);
        QCOMPARE(figures.value(QStringLiteral("pareto")).toArray().at(0).toObject().value(QStringLiteral("failures")).toInt(), 5);

        // No such database: exit 2 and why.
        process.start(QStringLiteral(QS500_STATION_PATH),
                      {"--config", config, "--analyse", out, "--from", "2026-04-01", "--to", "2026-04-02",
                       "--database", "Nothing"});
        QVERIFY(process.waitForFinished(30000));
        // The same QProcess is started again once the earlier run has finished.
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardError().contains("Nothing"));
        // --from without --analyse is a mistake.
        process.start(QStringLiteral(QS500_STATION_PATH), {"--config", config, "--from", "2026-04-01"});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 2);
    }

    // Station, operator and scheme name narrow the records; an empty range gives no figures.
    void filters_data() {
        // Each row replaces station, operator, scheme and end of the fixture filter, an empty text
        // leaving that field unnarrowed; units and passed are the expected first-pass counts.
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
        // An end before the fixture runs leaves no records at all.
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
        // With no units there is no yield and no step figures.
        if (units == 0) {
            QVERIFY(!result.firstPass.yield());
            QVERIFY(result.steps.isEmpty());
        }
    }

    // A file of the original nine columns: everything is one scheme-less unit per run.
    void olderLayout() {
        const QString path = m_dir.filePath(QStringLiteral("old.mdb"));
        {
            // The connection lives in its own scope so its QSqlDatabase handle is gone before
            // removeDatabase, as Qt requires.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(
                q.exec(QStringLiteral("CREATE TABLE TestZeVO (AUTOINC INTEGER PRIMARY KEY, DateTimeStr TEXT, "
                                      "SetVoltage TEXT, SetCurrent TEXT, TestOption TEXT, RealValue TEXT, "
                                      "MaxValue TEXT, MinValue TEXT, Delay TEXT, Pass TEXT)")));
            // Two runs of the same V step, measuring 5.0 and 5.05, one passing and one failing.
            QVERIFY(
                q.exec(QStringLiteral("INSERT INTO TestZeVO VALUES (1, '2026-03-01 08:00:00', '5', '1', 'V', "
                                      "'5.0', '5.1', '4.9', '0.5', 'Pass'), (2, '2026-03-01 09:00:00', '5', "
                                      "'1', 'V', '5.05', '5.1', '4.9', '0.5', 'Fail')")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("old"));
        AnalyticsFilter filter = fixtureFilter();
        // The scheme filter is cleared, since this layout has no scheme column to match.
        filter.scheme.clear();
        LineAnalysis result;
        QString error;
        QVERIFY2(LineAnalytics::AnalyseLocalFile(path, filter, &result, &error), qPrintable(error));
        QCOMPARE(result.firstPass.units, 2);
        QCOMPARE(result.firstPass.passed, 1);
        QCOMPARE(result.steps.size(), 1);
        // The step mean is (5.0 + 5.05) / 2 = 5.025, compared within a tolerance for
        // floating-point rounding.
        QVERIFY(std::abs(*result.steps[0].mean - 5.025) < 1e-9);
    }

    // Not a database, or no file at all: a message, never figures.
    void badFiles() {
        const QString garbage = m_dir.filePath(QStringLiteral("garbage.mdb"));
        QFile file(garbage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a database at all, just some text");
        file.close();
        // A text file, a path that does not exist and a folder must each fail with a non-empty
        // error.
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
