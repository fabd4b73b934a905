// The station without a screen against qs500-sim, started as a user or a service would start it:
// no display, no platform plug-in named. A unit's run gives its exit status, its records and the
// same JSON the query window exports; what keeps a run from being run or finished gives exit 2
// and a reason; SIGTERM hands the supply back last.
#include "autotest/TestLock.h"
#include "autotest/TestPara.h"
#include "results/ResultSource.h"
#include "results/RunExport.h"
#include "settings/IniFile.h"
#include "simprocess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace qs;

// Every slot builds its own StationRig, so each case gets a fresh folder, simulator and station
// process, and no case sees another's records or supply traffic.
class TestStation : public QObject {
    Q_OBJECT
private slots:
    void linksNoWidgets();
    void unitRunsGiveVerdictRecordsAndFiles_data();
    void unitRunsGiveVerdictRecordsAndFiles();
    void couldNotRun_data();
    void couldNotRun();
    void supplyGoneMidRunIsNoVerdict();
    void sigtermMidRunHandsTheSupplyBack();
    void tripStopsTheRun();
    void playsAListFile();
    void servesScriptsUntilSigterm();
};

namespace {

// Step 2 judges the current of 5 V into the simulator's 10 ohms: 0.5 A.
QString scheme(const QString& currentMax, const QString& currentMin, const QString& delay = "0.100") {
    // Step 1 sets 5.0000 V with limits 5.1000 and 4.9000, and step 2 judges current against the
    // given max and min; the delay fills Grd7 of both steps. For example, the pass row's
    // 0.6000/0.4000 brackets the 0.5 A, and the fail row's 0.3000/0.2000 lies below it.
    return QStringLiteral("[TestPara]\nTestStepTotalIndex=1\nTestDBName=Line1\n"
                          "Grd1_1=5.0000\nGrd2_1=1.0000\nGrd3_1=V\nGrd5_1=5.1000\nGrd6_1=4.9000\nGrd7_1=%3\n"
                          "Grd1_2=5.0000\nGrd2_2=1.0000\nGrd3_2=C\nGrd5_2=%1\nGrd6_2=%2\nGrd7_2=%3\n")
        .arg(currentMax, currentMin, delay);
}

bool writeFile(const QString& path, const QString& text) {
    QFile file(path);
    // Fails when the file cannot be opened or when fewer bytes are written than the UTF-8 text
    // holds. The count is in bytes, not characters.
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// A station folder of its own: the settings file names the simulator's port.
struct StationRig {
    // Owns the station's folder, so the settings, database and exports go away with the rig.
    QTemporaryDir dir;
    SimProcess sim;
    // Full path of syscfg.ini, passed to the station with --config.
    QString config;
    QProcess process;
    // True only when the folder, the simulator, the template copy and the settings file all
    // succeeded; tests check it first.
    bool ready = false;

    // The extra settings are appended after the [TestPara] lines, so they must open their own
    // section, as the trip, list and automation cases do.
    explicit StationRig(const QString& extraSettings = QString()) {
        config = dir.filePath(QStringLiteral("syscfg.ini"));
        // The steps are joined with &&, so a failed step skips the later ones: with no simulator,
        // nothing is copied or written.
        ready = dir.isValid() && sim.start() &&
                QFile::copy(QStringLiteral(QS500_TEMPLATE_PATH), dir.filePath(QStringLiteral("sysdb.dll"))) &&
                writeFile(config, QStringLiteral("[SystemPara]\nCommPort=%1\n[TestPara]\nOperator=Wang\n%2")
                                      .arg(sim.linkPath(), extraSettings));
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    void start(const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With no display variables and no platform plug-in named, the station starts as a service
        // would; a binary that needed a screen would fail here.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        process.setProcessEnvironment(environment);
        // Records are read later from this folder through MakeLocalResultSource(dir.path()), so
        // the station runs inside it.
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(QS500_STATION_PATH), QStringList{"--config", config} + arguments);
    }
    // Pumps the event loop meanwhile, so the simulator's traffic is collected.
    bool finished(int timeoutMs = 30000) {
        // Returns false if the process is still running after timeoutMs.
        return SimProcess::pumpUntil([this] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    }
    int run(const QStringList& arguments) {
        start(arguments);
        // -1 stands for a run that did not end in time, kept apart from the station's own 0, 1 and
        // 2.
        return finished() ? process.exitCode() : -1;
    }
    // Each call takes what has been buffered since the last read, so output is read once per run.
    QString out() { return QString::fromLocal8Bit(process.readAllStandardOutput()); }
    QString err() { return QString::fromLocal8Bit(process.readAllStandardError()); }

    // The records of DB/<name>.mdb as the query window lists them.
    QVector<QStringList> records(const QString& name = QStringLiteral("Line1.mdb")) {
        QVector<QStringList> rows;
        const std::unique_ptr<ResultSource> source = MakeLocalResultSource(dir.path());
        QStringList names;
        // A run that wrote no database gives an empty list rather than a failed call, which lets
        // the could-not-run cases check for emptiness.
        if (source->ListNames(&names) && names.contains(name))
            source->SelectRecords(name, QStringLiteral("0"), QStringLiteral("9"), &rows);
        return rows;
    }
    // The commands the supply received, without the polls.
    QStringList settingLines() {
        QStringList lines;
        for (const QString& line : sim.received()) {
            // Queries end in '?', so the polls drop out and only the settings remain, in the order
            // they were sent.
            if (!line.endsWith(QLatin1Char('?')))
                lines << line;
        }
        return lines;
    }
};

// A JSON export without its time stamps.
QJsonArray withoutTimes(const QByteArray& json) {
    // Input that is not a JSON array gives an empty array.
    QJsonArray runs = QJsonDocument::fromJson(json).array();
    for (int i = 0; i < runs.size(); ++i) {
        QJsonObject run = runs[i].toObject();
        for (const QString& key : run.keys()) {
            // Keys beginning with "started" carry the run's time, which differs between the
            // station's export and one rebuilt later.
            if (key.startsWith(QLatin1String("started")))
                run.remove(key);
        }
        runs[i] = run;
    }
    return runs;
}

} // namespace

void TestStation::linksNoWidgets() {
    QProcess ldd;
    // The station must need the Qt core library and no library whose name contains Widgets or Gui,
    // so it can run where no display library is installed.
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(QS500_STATION_PATH)});
    QVERIFY(ldd.waitForFinished(10000));
    const QString libraries = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    QVERIFY2(libraries.contains(QLatin1String("libQt6Core")), qPrintable(libraries));
    QVERIFY2(!libraries.contains(QLatin1String("Widgets")) && !libraries.contains(QLatin1String("Gui")),
             qPrintable(libraries));
}

void TestStation::unitRunsGiveVerdictRecordsAndFiles_data() {
    QTest::addColumn<QString>("currentMax");
    QTest::addColumn<QString>("currentMin");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("verdict");
    // The exit code follows the verdict: 0 for Pass, 1 for Fail.
    QTest::newRow("pass") << "0.6000"
                          << "0.4000" << 0 << "Pass";
    QTest::newRow("fail") << "0.3000"
                          << "0.2000" << 1 << "Fail";
}

void TestStation::unitRunsGiveVerdictRecordsAndFiles() {
    QFETCH(QString, currentMax);
    QFETCH(QString, currentMin);
    QFETCH(int, exitCode);
    QFETCH(QString, verdict);
    StationRig rig;
    QVERIFY(rig.ready);
    QVERIFY(writeFile(rig.path("psu5v.Gng"), scheme(currentMax, currentMin)));
    QCOMPARE(rig.run({"--run-test", rig.path("psu5v.Gng"), "--serial", "SN-41", "--json",
                      rig.path("run.json"), "--junit", rig.path("run.xml")}),
             exitCode);
    const QString out = rig.out();
    // The last word on stdout is the verdict in capitals, such as PASS.
    QVERIFY2(out.trimmed().endsWith(verdict.toUpper()), qPrintable(out));

    // Recorded as the window records: every step, the unit, the bench's operator, the scheme.
    const QVector<QStringList> records = rig.records();
    // One record for each of the scheme's two steps.
    QCOMPARE(records.size(), 2);
    const int serial = 10; // the key, the nine values, then the unit's columns
    for (const QStringList& record : records) {
        // Columns 10 and 11 hold the serial and the bench's operator, 13 the scheme's file name
        // and 15 the verdict.
        QCOMPARE(record.mid(serial, 2), (QStringList{"SN-41", "Wang"}));
        QCOMPARE(record.value(serial + 3), QStringLiteral("psu5v.Gng"));
        QCOMPARE(record.value(serial + 5), verdict);
    }
    // The files are the query window's exports of that run.
    QFile json(rig.path("run.json"));
    QVERIFY(json.open(QIODevice::ReadOnly));
    const QVector<RecordRun> runs = RecordRuns(records);
    // Both step records group into a single run.
    QCOMPARE(runs.size(), 1);
    QCOMPARE(withoutTimes(json.readAll()), withoutTimes(RunsJson(runs)));
    QFile junit(rig.path("run.xml"));
    QVERIFY(junit.open(QIODevice::ReadOnly));
    // The JUnit file carries one failure element for a failed unit and none for a passing one.
    QCOMPARE(junit.readAll().count("<failure"), verdict == "Pass" ? 0 : 1);
    // The supply is back at its front panel.
    QVERIFY(rig.sim.waitForLine(QStringLiteral("SYST:LOC"), 2000));
    // Polls may follow, but no setting may come after the supply is handed back to local control.
    QCOMPARE(rig.settingLines().constLast(), QStringLiteral("SYST:LOC"));
}

void TestStation::couldNotRun_data() {
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("reason");
    // Each row changes one thing in an otherwise valid run and names the text expected on stderr.
    QTest::newRow("missing port") << "port"
                                  << "cannot be opened";
    QTest::newRow("missing scheme") << "scheme"
                                    << "cannot be read";
    QTest::newRow("not a scheme") << "foreign"
                                  << "not a test scheme";
    QTest::newRow("database folder is a file") << "database"
                                               << "not a writable folder";
    QTest::newRow("no serial") << "serial"
                               << "--serial";
    QTest::newRow("bench locked to another scheme") << "locked"
                                                    << "is not the locked scheme";
}

void TestStation::couldNotRun() {
    QFETCH(QString, problem);
    QFETCH(QString, reason);
    StationRig rig;
    QVERIFY(rig.ready);
    QVERIFY(writeFile(rig.path("psu5v.Gng"), scheme("0.6000", "0.4000")));
    QVERIFY(writeFile(rig.path("notes.Gng"), "[Notes]\nText=not a scheme\n"));
    // The "foreign" case points at a file with no [TestPara] section.
    QStringList arguments{"--run-test", rig.path(problem == "foreign" ? "notes.Gng" : "psu5v.Gng")};
    // Every case except "serial" passes a serial, so only that case lacks it.
    if (problem != "serial")
        arguments << "--serial"
                  << "SN-1";
    if (problem == "port")
        arguments << "--port" << rig.path("no-such-port");
    if (problem == "scheme")
        arguments[1] = rig.path("missing.Gng");
    // A plain file where the folder should be stops root too.
    if (problem == "database")
        QVERIFY(writeFile(rig.path("DB"), "not a folder"));
    // An engineer locked this bench to another table; the copy kept beside the settings says so.
    if (problem == "locked") {
        // other.Gng differs from psu5v.Gng only in its 0.7000 current maximum, so the bench is
        // locked to a different scheme.
        QVERIFY(writeFile(rig.path("other.Gng"), scheme("0.7000", "0.4000")));
        const DecimalSeparators separators;
        TestSchemeLock lock(rig.config);
        QCOMPARE(
            lock.Lock("pw", "pw", ReadTestParaRecord(IniFile(rig.path("other.Gng")), separators), separators),
            LockRefusal::None);
    }

    // Every could-not-run case ends with exit code 2, neither pass nor fail.
    QCOMPARE(rig.run(arguments), 2);
    const QString err = rig.err();
    QVERIFY2(err.contains(reason), qPrintable(err));
    QVERIFY(!rig.out().contains(QLatin1String("PASS")));
    QVERIFY(rig.records().isEmpty());
    // Nothing was set on the supply.
    QVERIFY(rig.sim.received().filter(QStringLiteral("VOLT ")).isEmpty());
}

void TestStation::supplyGoneMidRunIsNoVerdict() {
    StationRig rig;
    QVERIFY(rig.ready);
    // The 3.000 s delay keeps the run busy long enough for the simulator to fall silent inside it.
    QVERIFY(writeFile(rig.path("slow.Gng"), scheme("0.6000", "0.4000", "3.000")));
    rig.sim.whenReceived(QStringLiteral("VOLT 5.0000;CURR 1.0000"),
                         [&rig] { rig.sim.control(QStringLiteral("silent 1")); });
    rig.start({"--run-test", rig.path("slow.Gng"), "--serial", "SN-9"});
    QVERIFY(rig.finished());
    QCOMPARE(rig.process.exitCode(), 2);
    const QString err = rig.err();
    QVERIFY2(err.contains(QLatin1String("stopped answering")), qPrintable(err));
    // A run cut short by the supply leaves no half-recorded unit.
    QVERIFY(rig.records().isEmpty());
}

void TestStation::sigtermMidRunHandsTheSupplyBack() {
    StationRig rig;
    QVERIFY(rig.ready);
    // The 5.000 s delay leaves time to send the signal while a step is waiting.
    QVERIFY(writeFile(rig.path("slow.Gng"), scheme("0.6000", "0.4000", "5.000")));
    rig.start({"--run-test", rig.path("slow.Gng"), "--serial", "SN-10"});
    // The voltage setting shows that the run is under way when the signal is sent.
    QVERIFY(rig.sim.waitForLine(QStringLiteral("VOLT 5.0000;CURR 1.0000"), 15000));
    ::kill(pid_t(rig.process.processId()), SIGTERM);
    QVERIFY(rig.finished());
    // NormalExit means the station caught SIGTERM and left by itself; death by the signal would
    // show as a crash exit.
    QCOMPARE(rig.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(rig.process.exitCode(), 2);
    QVERIFY(rig.sim.waitForLine(QStringLiteral("SYST:LOC"), 2000));
    // This uses received() rather than settingLines(): not even a poll may follow the handback.
    QCOMPARE(rig.sim.received().constLast(), QStringLiteral("SYST:LOC"));
    // Nothing half: no records, no database.
    QVERIFY(rig.records().isEmpty());
}

void TestStation::tripStopsTheRun() {
    // 0.5 A into the simulator's 10 ohms holds above 0.3 A for a second, inside the slow run.
    StationRig rig(QStringLiteral("[TripRules]\nRule1Enabled=1\nRule1Quantity=I\nRule1Direction=Above\n"
                                  "Rule1Threshold=0.3\nRule1HoldMs=1000\n"));
    QVERIFY(rig.ready);
    QVERIFY(writeFile(rig.path("slow.Gng"), scheme("0.6000", "0.4000", "3.000")));
    rig.start({"--run-test", rig.path("slow.Gng"), "--serial", "SN-11"});
    QVERIFY(rig.finished());
    // A trip counts as a failed unit, exit 1, not as a could-not-run 2.
    QCOMPARE(rig.process.exitCode(), 1);
    const QString err = rig.err();
    QVERIFY2(err.contains(QLatin1String("Trip: rule 1, I above 0.3 A for 1000 ms (0.5 A)")), qPrintable(err));
    // The trip switches the output off.
    QVERIFY(rig.settingLines().contains(QStringLiteral("OUTP 0")));
    QVERIFY(rig.records().isEmpty());
}

void TestStation::playsAListFile() {
    // Four files of 50 rows; file 2 plays its first three rows.
    StationRig rig(
        QStringLiteral("[ProgramPara]\nListAreaIndex=2\nRunListModeIndex=1\nRunFileStepCountIndex=1\n"
                       "GrdFileNumStr51=2\nGrdV51=1.5000\nGrdC51=0.1000\nGrdW51=0.100\n"
                       "GrdFileNumStr52=2\nGrdV52=2.5000\nGrdC52=0.2000\nGrdW52=0.100\n"
                       "GrdFileNumStr53=2\nGrdV53=3.5000\nGrdC53=0.3000\nGrdW53=0.100\n"));
    QVERIFY(rig.ready);
    // Plays file 2 from the stored list area. Rows 51 to 53 hold its first three rows, which is
    // why they are numbered from 51.
    QCOMPARE(rig.run({"--run-list", "2"}), 0);
    QVERIFY(rig.sim.waitForLine(QStringLiteral("SYST:LOC"), 2000));
    const QStringList settings = rig.settingLines();
    // Only settings that begin "VOLT " and a digit count as played rows.
    const QStringList played = settings.filter(QRegularExpression(QStringLiteral("^VOLT \\d")));
    // At least the first two rows must be played, in order: 1.5 V before 2.5 V.
    QVERIFY2(played.size() >= 2, qPrintable(settings.join(" | ")));
    QVERIFY2(played[0].startsWith(QLatin1String("VOLT 1.5000")), qPrintable(played.join(" | ")));
    QVERIFY2(played[1].startsWith(QLatin1String("VOLT 2.5000")), qPrintable(played.join(" | ")));
    QCOMPARE(settings.constLast(), QStringLiteral("SYST:LOC"));

    // A file the stored area does not hold.
    QCOMPARE(rig.run({"--run-list", "5"}), 2);
    // err() here reads the second process's stderr.
    QVERIFY(rig.err().contains(QLatin1String("no LIST file 5")));
}

void TestStation::servesScriptsUntilSigterm() {
    // The port is derived from the test's pid and falls in 20000 to 39999; pid 54321 gives 20000 +
    // 14321 = 34321. Two test runs at once then rarely pick the same port.
    const int port = 20000 + int(QCoreApplication::applicationPid() % 20000);
    StationRig rig(QStringLiteral("[Automation]\nEnabled=1\nTcpPort=%1\nUnixSocket=0\n").arg(port));
    QVERIFY(rig.ready);
    // With no arguments the station serves scripts instead of running a unit.
    rig.start({});
    // Remote control of the supply shows that the station has taken the link.
    QVERIFY(rig.sim.waitForLine(QStringLiteral("SYST:REM"), 15000));
    // Polls go on without a window, and a script reaches the supply through the socket.
    rig.sim.clearReceived();
    // Three new lines after clearing show that polling goes on with no window open.
    QVERIFY(rig.sim.waitForReceived(3, 5000));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, quint16(port));
    QVERIFY(SimProcess::pumpUntil([&] { return client.state() == QAbstractSocket::ConnectedState; }, 5000));
    client.write("SYST:PROG:BUSY?\nMEAS:VOLT?\n");
    QStringList replies;
    QVERIFY(SimProcess::pumpUntil(
        [&] {
            while (client.canReadLine())
                replies << QString::fromLatin1(client.readLine()).trimmed();
            return replies.size() >= 2;
        },
        5000));
    // NONE answers the busy query while no program runs.
    QCOMPARE(replies[0], QStringLiteral("NONE"));
    bool number = false;
    // The measured voltage must parse as a number.
    replies[1].toDouble(&number);
    QVERIFY2(number, qPrintable(replies[1]));

    ::kill(pid_t(rig.process.processId()), SIGTERM);
    QVERIFY(rig.finished());
    // A serving station stopped by SIGTERM exits 0, unlike a run cut short, which gives 2.
    QCOMPARE(rig.process.exitCode(), 0);
    QVERIFY(rig.sim.waitForLine(QStringLiteral("SYST:LOC"), 2000));
    QCOMPARE(rig.sim.received().constLast(), QStringLiteral("SYST:LOC"));
}

QTEST_GUILESS_MAIN(TestStation)
#include "tst_station.moc"
