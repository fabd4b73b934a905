// The CC-CV charge against the simulated supply: each end condition ends it with the output off
// on the wire and its summary in the local result file; a silent supply, a stop request, a
// refusal, the settings, the script commands (run under a locale with a decimal comma).
#include "automationtesting.h"
#include "charge/ChargePanel.h"
#include "charge/ChargeRun.h"
#include "charge/ChargeScripts.h"
#include "chargerig.h"
#include "formrig.h"
#include "link/AutomationServer.h"
#include "services/ScriptRuns.h"
#include "services/SupplyCounters.h"
#include "settings/IniFile.h"
#include "testwidgets.h"
#include "widgets/NumericField.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <csignal>

using namespace qs;

// Each test builds its own rig, simulator or temporary folder, so no state carries over from one
// test to the next.
class TestCharge : public QObject {
    Q_OBJECT
private slots:
    void endsOnEachCondition_data();
    void endsOnEachCondition();
    void cellChargesThroughConstantCurrentIntoVoltageAndTapers();
    void silentSupplyFailsAndOutputGoesOffWhenItAnswers();
    void stopRequestEndsAsStoppedWithTheTrip();
    void refusesWithoutEndConditionOrBeyondLimits();
    void settingsKeepTheirValues();
    void olderChargeTableGetsItsColumns();
    void unwritableResultsAreSaidAndTheSummaryKept();
    void scriptsSetStartAndWait();
    void stationRunsOneCharge_data();
    void stationRunsOneCharge();
    void panelStartsAndShowsProgress();
};

// The taper and dvm rows need a control line sent to the simulator once the output is on; the time
// and charge rows end on their own settings. The expected value is the ChargeEndName text, which
// is also stored in the end_reason column.
void TestCharge::endsOnEachCondition_data() {
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("control"); // what the supply's side does once the output is on
    QTest::addColumn<QString>("expected");
    QTest::newRow("taper") << "taper"
                           << "load 100"
                           << "Taper";
    QTest::newRow("time") << "time"
                          << ""
                          << "Time";
    QTest::newRow("charge") << "charge"
                            << ""
                            << "Charge";
    QTest::newRow("dvm") << "dvm"
                         << "dvm 3.5"
                         << "Dvm";
}

void TestCharge::endsOnEachCondition() {
    QFETCH(QString, condition);
    QFETCH(QString, control);
    QFETCH(QString, expected);
    ChargeRig rig;
    QVERIFY(rig.bringUp());
    // guardedCharge() already has the time condition on, as the refusal test shows by turning it
    // off; each row adds its own condition on top of it.
    ChargeSettings settings = guardedCharge();
    if (condition == QLatin1String("taper")) {
        settings.taperOn = true;
        settings.taperAmperes = 0.3;
        settings.taperHoldSeconds = 0.5;
    } else if (condition == QLatin1String("time")) {
        // One second, so the time row ends quickly.
        settings.maxSeconds = 1;
    } else if (condition == QLatin1String("charge")) {
        settings.chargeOn = true;
        settings.maxAmpereHours = 0.0002; // about 1.5 s at 0.5 A
    } else {
        settings.dvmOn = true;
        // The dvm row's control line sets 3.5, which is above the 3 V set here.
        settings.dvmVolts = 3;
    }
    // Filled by the finished signal; the optional tells "no signal" apart from a summary.
    std::optional<ChargeSummary> told;
    connect(rig.run.get(), &ChargeRun::finished, this, [&](const ChargeSummary& summary) { told = summary; });
    QVERIFY(rig.start(settings));
    // The start sends voltage and current together on one line, with four decimals, from the 5 V
    // and 1 A that guardedCharge() sets.
    QVERIFY(rig.sim().received().contains(QStringLiteral("VOLT 5.0000;CURR 1.0000")));
    QVERIFY(rig.run->isRunning());
    // While the charge runs, the service's current activity is the charge activity; after the end
    // it must be idle.
    QCOMPARE(rig.svc().activity().Current(), &ChargeActivity);
    if (!control.isEmpty())
        QVERIFY(rig.sim().control(control));
    QVERIFY(rig.ended());
    QVERIFY(told);
    QCOMPARE(ChargeEndName(told->endReason), expected);
    QVERIFY(rig.svc().activity().IsIdle());
    // The switch-off line can reach the wire after the finished signal, so the test waits for it
    // rather than reading what has been received so far.
    QVERIFY(rig.sim().waitForLine(QStringLiteral("OUTP 0")));
    QVERIFY(rig.outputSwitchedOff());
    QCOMPARE(rig.sim().state().value(QStringLiteral("output")).toInt(-1), 0);
    QVERIFY(told->ampereHours > 0);
    QVERIFY(told->wattHours > told->ampereHours); // about 5 V
    // For the charge row, the counted charge must reach the limit, not merely come close to it.
    if (condition == QLatin1String("charge"))
        QVERIFY(told->ampereHours >= settings.maxAmpereHours);
    QCOMPARE(rig.run->lastOutcome(), ResultRecorder::Outcome::Stored);

    // The single row this run stored in the local result file.
    const QList<QStringList> rows =
        rig.localRows(QStringLiteral("end_reason, start_utc, end_utc, ampere_hours, set_voltage"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0], expected);
    // The start is stored as UTC text ending in Z, and the end matches ChargeTimeText of the
    // summary; the set voltage is stored as "5", not as "5.0000".
    QVERIFY(rows[0][1].endsWith(QLatin1Char('Z')));
    QCOMPARE(rows[0][2], ChargeTimeText(told->end));
    QCOMPARE(rows[0][3].toDouble(), told->ampereHours);
    QCOMPARE(rows[0][4], QStringLiteral("5"));
}

void TestCharge::cellChargesThroughConstantCurrentIntoVoltageAndTapers() {
    // 1 mAh, 0.5 ohm, 3.0 .. 4.2 V, 10 % full: 1 A is the limit at first, 4.2 V later.
    ChargeRig rig(QString(), {QStringLiteral("--battery"), QStringLiteral("0.001,0.5,3.0,4.2,0.1")});
    QVERIFY(rig.bringUp());
    ChargeSettings settings = guardedCharge();
    settings.volts = 4.2;
    settings.amperes = 1;
    settings.taperOn = true;
    settings.taperAmperes = 0.1;
    settings.taperHoldSeconds = 0.5;
    // Every readings update adds its regulation mode, so the set shows whether both
    // constant-current and constant-voltage phases were seen.
    QSet<RegulationMode> modes;
    connect(&rig.svc().counters(), &SupplyCounters::readingsChanged, this,
            [&] { modes.insert(rig.svc().counters().mode()); });
    QVERIFY(rig.sim().control(QStringLiteral("integral reset")));
    QVERIFY(rig.start(settings));
    // Up to 30 s is allowed, since the cell has to fill until the current tapers.
    QVERIFY(rig.ended(30000));
    const ChargeSummary& summary = *rig.run->lastSummary();
    QCOMPARE(summary.endReason, ChargeEnd::Taper);
    QVERIFY(modes.contains(RegulationMode::ConstantCurrent));
    QVERIFY(modes.contains(RegulationMode::ConstantVoltage));
    QVERIFY(rig.sim().waitForLine(QStringLiteral("OUTP 0")));
    const QJsonObject state = rig.sim().state();
    // Nearly full, and the charge counted as the cell took it.
    QVERIFY2(state.value(QStringLiteral("soc")).toDouble() > 0.95,
             qPrintable(QString::number(state.value("soc").toDouble())));
    const double taken = state.value(QStringLiteral("ah")).toDouble();
    // The counted charge must lie within 10 % of what the simulator reports the cell took; for
    // 0.0009 Ah taken, that is within 0.00009 Ah.
    QVERIFY2(std::fabs(summary.ampereHours - taken) < 0.1 * taken,
             qPrintable(QStringLiteral("%1 Ah counted, %2 Ah taken").arg(summary.ampereHours).arg(taken)));
}

void TestCharge::silentSupplyFailsAndOutputGoesOffWhenItAnswers() {
    ChargeRig rig;
    QVERIFY(rig.bringUp());
    // After one second with no answer, the run gives up.
    rig.run->SetSilenceLimitSeconds(1);
    QVERIFY(rig.start(guardedCharge()));
    QVERIFY(rig.sim().control(QStringLiteral("silent 1")));
    // Cleared after the silence begins, so the check below sees only lines sent while the supply
    // is quiet.
    rig.sim().clearReceived();
    QVERIFY(rig.ended());
    QCOMPARE(rig.run->lastSummary()->endReason, ChargeEnd::Failed);
    QVERIFY(rig.run->lastSummary()->detail.contains(QLatin1String("answering")));
    // The run still owes the switch-off, yet the failed run's row is stored anyway.
    QVERIFY(rig.run->outputOffPending());
    QVERIFY(!rig.sim().received().contains(QStringLiteral("OUTP 0")));
    QCOMPARE(rig.localRows(QStringLiteral("end_reason")), (QList<QStringList>{{QStringLiteral("Failed")}}));

    // Once the supply answers again, the pending switch-off is sent and the flag clears; up to 10
    // s is allowed.
    QVERIFY(rig.sim().control(QStringLiteral("silent 0")));
    QVERIFY(rig.sim().waitForLine(QStringLiteral("OUTP 0"), 10000));
    QVERIFY(!rig.run->outputOffPending());
}

void TestCharge::stopRequestEndsAsStoppedWithTheTrip() {
    ChargeRig rig;
    QVERIFY(rig.bringUp());
    QVERIFY(rig.start(guardedCharge()));
    // The trip is noted before the stop, so the stop's summary carries the trip text.
    rig.run->NoteTrip(QStringLiteral("over voltage 5.6 V"));
    rig.svc().activity().RequestStop(QStringLiteral("trip"));
    // A stop requested through the activity ends the run at once; no waiting comes before this
    // check.
    QVERIFY(!rig.run->isRunning());
    QCOMPARE(rig.run->lastSummary()->endReason, ChargeEnd::Stopped);
    QCOMPARE(rig.run->lastSummary()->trip, QStringLiteral("over voltage 5.6 V"));
    QVERIFY(rig.sim().waitForLine(QStringLiteral("OUTP 0")));
    const QList<QStringList> rows = rig.localRows(QStringLiteral("end_reason, trip"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0], QStringLiteral("Stopped"));
    // Only the start of the stored trip text is compared, so more text may follow it.
    QVERIFY(rows[0][1].startsWith(QLatin1String("over voltage 5.6 V")));
}

void TestCharge::refusesWithoutEndConditionOrBeyondLimits() {
    ChargeRig rig;
    QVERIFY(rig.bringUp());
    // The configured voltage ceiling; one volt above it must be refused.
    const double cvMax = rig.svc().settings().Para.CV_MAX;
    QVERIFY(cvMax > 0);
    ChargeSettings none = guardedCharge();
    none.timeOn = false;
    ChargeSettings tooHigh = guardedCharge();
    tooHigh.volts = cvMax + 1;
    ChargeSettings taperAboveCurrent = guardedCharge();
    taperAboveCurrent.taperOn = true;
    // Two amperes is above the 1 A charge current from guardedCharge().
    taperAboveCurrent.taperAmperes = 2;
    rig.sim().clearReceived();
    QCOMPARE(rig.run->Start(none), ChargeRefusal::NoEndCondition);
    QCOMPARE(rig.run->Start(tooHigh), ChargeRefusal::VoltageOutOfRange);
    QCOMPARE(rig.run->Start(taperAboveCurrent), ChargeRefusal::TaperOutOfRange);
    // No refused start takes over the activity.
    QVERIFY(rig.svc().activity().IsIdle());
    QVERIFY(ChargeRefusalText(ChargeRefusal::VoltageOutOfRange, 31, 5.1, EnglishLanguage).contains("31 V"));
    QVERIFY(ChargeRefusalText(ChargeRefusal::NoEndCondition, 31, 5.1, ChineseLanguage)
                .contains(QStringLiteral("结束条件")));
    // The pause gives any command a refused start might have queued time to reach the simulator
    // before the test checks that no output or setpoint line was sent.
    QTest::qWait(300);
    for (const QString& line : rig.sim().received())
        QVERIFY2(!line.startsWith(QLatin1String("OUTP")) && !line.startsWith(QLatin1String("VOLT ")),
                 qPrintable(line));
}

void TestCharge::settingsKeepTheirValues() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("syscfg.ini"));
    DecimalSeparators comma;
    // Both the stored and the system decimal separator are commas, so numbers such as 4.125 are
    // written and read with a comma.
    comma.StoredDecimalSeparator = comma.SystemDecimalSeparator = QStringLiteral(",");
    ChargeSettings written = guardedCharge();
    written.volts = 4.35;
    written.taperOn = true;
    written.taperAmperes = 0.05;
    written.dvmOn = true;
    written.dvmVolts = 4.125;
    written.dbName = QStringLiteral("Cells");
    QVERIFY(written.Write(file, comma));
    ChargeSettings read;
    read.Read(file, comma);
    QVERIFY(read == written);

    // A broken entry keeps its default, the others are read.
    IniFile ini(file);
    // A value that is not a number falls back to the default, while the other entries, such as
    // dvmVolts, are still read.
    ini.writeString(QStringLiteral("Charge"), QStringLiteral("Voltage"), QStringLiteral("four"));
    QVERIFY(ini.save());
    read.Read(file, comma);
    QCOMPARE(read.volts, ChargeSettings().volts);
    QCOMPARE(read.dvmVolts, 4.125);
}

void TestCharge::olderChargeTableGetsItsColumns() {
    ChargeRig rig;
    QVERIFY(rig.bringUp());
    const QString path = rig.services.dir.filePath(QStringLiteral("DB/ZeVO.mdb"));
    // A result file is made from the template and given an older ChargeRecords table with only
    // three columns and one row.
    QVERIFY(QDir(rig.services.dir.path()).mkpath(QStringLiteral("DB")));
    QVERIFY(QFile::copy(rig.services.dir.filePath(QStringLiteral("sysdb.dll")), path));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery create(db);
        QVERIFY(create.exec(QStringLiteral("CREATE TABLE ChargeRecords (AUTOINC INTEGER PRIMARY KEY "
                                           "AUTOINCREMENT, run_id TEXT, end_reason TEXT)")));
        QVERIFY(create.exec(
            QStringLiteral("INSERT INTO ChargeRecords (run_id, end_reason) VALUES ('x', 'Time')")));
    }
    // The scoped block has already destroyed the database handle and query, so the connection is
    // no longer in use when it is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("older"));
    QVERIFY(rig.start(guardedCharge()));
    // The stop reason "user" becomes the stored detail, and the older row gets an empty detail
    // once the missing columns are added.
    rig.run->Stop(QStringLiteral("user"));
    QCOMPARE(rig.run->lastOutcome(), ResultRecorder::Outcome::Stored);
    QCOMPARE(rig.localRows(QStringLiteral("end_reason, detail")),
             (QList<QStringList>{{"Time", ""}, {"Stopped", "user"}}));
}

void TestCharge::unwritableResultsAreSaidAndTheSummaryKept() {
    ChargeRig rig;
    QVERIFY(rig.bringUp());
    // A plain file where the result folder should be: even root cannot write there.
    const QString plain = rig.services.dir.filePath(QStringLiteral("DB"));
    QFile file(plain);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    ChargeSettings settings = guardedCharge();
    // Half a second, so the run ends quickly and reaches the failing store.
    settings.maxSeconds = 0.5;
    QVERIFY(rig.start(settings));
    QVERIFY(rig.ended());
    // Storing fails, and the error names the blocked folder.
    QCOMPARE(rig.run->lastOutcome(), ResultRecorder::Outcome::Failed);
    QVERIFY2(rig.run->lastRecordError().contains(QLatin1String("DB")),
             qPrintable(rig.run->lastRecordError()));
    // The switch-off may already have been confirmed, or it may still be arriving on the wire.
    QVERIFY(rig.outputSwitchedOff() || rig.sim().waitForLine(QStringLiteral("OUTP 0")));
    // What was not recorded can still be exported; an export that cannot be written says why.
    QVERIFY(rig.run->lastSummary());
    QString error;
    // Exporting under a path that passes through a plain file fails, and the error names the file.
    QVERIFY(!SaveChargeSummaryJson(plain + QStringLiteral("/charge.json"), *rig.run->lastSummary(), &error));
    QVERIFY2(error.contains(QLatin1String("charge.json")), qPrintable(error));
    const QString json = rig.services.dir.filePath(QStringLiteral("charge.json"));
    QVERIFY(SaveChargeSummaryJson(json, *rig.run->lastSummary(), &error));
    QFile saved(json);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QJsonDocument::fromJson(saved.readAll()).object().value(QStringLiteral("endReason")).toString(),
             QStringLiteral("Time"));
}

void TestCharge::scriptsSetStartAndWait() {
    // A free local port; the automation section written below enables the TCP server on it.
    const quint16 port = freePort();
    ChargeRig rig(QStringLiteral("[Automation]\nEnabled=1\nTcpPort=%1\n").arg(port));
    QVERIFY(rig.bringUp());
    QVERIFY(rig.svc().ServeScripts(EnglishLanguage, true));
    ScriptRuns runs(rig.svc().automation(), rig.svc().activity());
    ChargeSettings settings;
    int changes = 0;
    // The callback runs once per setting change, so the six setting commands below leave changes
    // at 6.
    AddChargeScriptCommands(runs, *rig.run, settings, [&changes] { ++changes; });
    QTcpSocket client;
    QVERIFY(connectTcp(client, QHostAddress::LocalHost, port));

    // In TAP the comma separates two values, which TAP? answers back as "0,0". TIME 1.5 turns the
    // time condition on, and the zeros turn taper, charge and dvm off.
    client.write("PROG:CHAR:VOLT 4.5\nPROG:CHAR:CURR 0.75\nPROG:CHAR:TAP 0,0\nPROG:CHAR:TIME 1.5\n"
                 "PROG:CHAR:AH 0\nPROG:CHAR:DVM 0\n");
    QCOMPARE(ask(client, "PROG:CHAR:VOLT?\n", 1), QStringList{"4.5"});
    QCOMPARE(ask(client, "PROG:CHAR:TAP?\n", 1), QStringList{"0,0"});
    QCOMPARE(ask(client, "PROG:CHAR:TIME?\n", 1), QStringList{"1.5"});
    QCOMPARE(changes, 6);
    QCOMPARE(settings.amperes, 0.75);
    QVERIFY(!settings.taperOn && settings.timeOn && !settings.chargeOn && !settings.dvmOn);

    // A decimal comma is no script number; the settings stay.
    client.write("PROG:CHAR:CURR 0,5\n");
    // Only the first four characters of the error reply are compared.
    QCOMPARE(ask(client, "SYST:ERR?\n", 1).value(0).left(4), QStringLiteral("-108"));
    QCOMPARE(settings.amperes, 0.75);

    rig.sim().clearReceived();
    // STAR and WAIT? go out together; WAIT? answers once the charge ends, and its first comma
    // field is the end reason. The setpoint line carries the values the script set.
    QCOMPARE(ask(client, "PROG:CHAR:STAR\nPROG:WAIT?\n", 1).value(0).section(QLatin1Char(','), 0, 0),
             QStringLiteral("TIME"));
    QVERIFY(rig.sim().received().contains(QStringLiteral("VOLT 4.5000;CURR 0.7500")));
    QVERIFY(rig.outputSwitchedOff());
    // LAST? answers the last summary as one line of JSON.
    const QJsonObject last =
        QJsonDocument::fromJson(ask(client, "PROG:CHAR:LAST?\n", 1).value(0).toUtf8()).object();
    QCOMPARE(last.value(QStringLiteral("endReason")).toString(), QStringLiteral("Time"));
    QCOMPARE(last.value(QStringLiteral("settings")).toObject().value(QStringLiteral("voltage")).toDouble(),
             4.5);
    QVERIFY(last.value(QStringLiteral("start")).toString().endsWith(QLatin1Char('Z')));

    // Nothing to start without an end condition.
    client.write("PROG:CHAR:TIME 0\nPROG:CHAR:STAR\n");
    const QString error = ask(client, "SYST:ERR?\n", 1).value(0);
    QVERIFY2(error.startsWith(QLatin1String("-222")) && error.contains(QLatin1String("end condition")),
             qPrintable(error));
}

// Exit code 0 marks a normal end, 1 a stop by SIGTERM and 2 a refusal; an empty endReason marks
// the refused row.
void TestCharge::stationRunsOneCharge_data() {
    QTest::addColumn<QString>("charge"); // the settings file's Charge section
    QTest::addColumn<bool>("sigterm");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("endReason");
    // Taper, charge and dvm are off, so only the time entries decide whether the charge can start
    // and when it ends.
    const QString set = QStringLiteral("Voltage=5\nCurrent=1\nTaperOn=0\nAhOn=0\nDvmOn=0\n");
    QTest::newRow("time") << set + "TimeOn=1\nTime=1.5\n" << false << 0 << "Time";
    // Six hundred seconds, so only the signal ends this row.
    QTest::newRow("sigterm") << set + "TimeOn=1\nTime=600\n" << true << 1 << "Stopped";
    QTest::newRow("no end condition") << set + "TimeOn=0\n" << false << 2 << "";
}

void TestCharge::stationRunsOneCharge() {
    QFETCH(QString, charge);
    QFETCH(bool, sigterm);
    QFETCH(int, exitCode);
    QFETCH(QString, endReason);
    QTemporaryDir dir;
    SimProcess sim;
    QVERIFY(dir.isValid() && sim.start());
    // The station gets a template result database and a settings file whose CommPort is the
    // simulator's link path.
    QVERIFY(ResultDatabase::CreateTemplate(dir.filePath(QStringLiteral("sysdb.dll"))));
    const QString config = dir.filePath(QStringLiteral("syscfg.ini"));
    {
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("[SystemPara]\nCommPort=%1\n[Charge]\n%2").arg(sim.linkPath(), charge).toUtf8());
    }
    const QString json = dir.filePath(QStringLiteral("charge.json"));
    QProcess station;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The test's QT_QPA_PLATFORM value is removed from the environment the station process
    // inherits.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    station.setProcessEnvironment(environment);
    station.start(QStringLiteral(QS500_STATION_PATH), {"--config", config, "--run-charge", "--json", json});
    if (sigterm) {
        // The signal is sent only after the output has been switched on, so a running charge is
        // what gets stopped.
        QVERIFY(sim.waitForLine(QStringLiteral("OUTP 1"), 15000));
        ::kill(pid_t(station.processId()), SIGTERM);
    }
    // Events are pumped until the process exits, for up to 30 s.
    QVERIFY(SimProcess::pumpUntil([&] { return station.state() == QProcess::NotRunning; }, 30000));
    const QString out = QString::fromLocal8Bit(station.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(station.readAllStandardError());
    QCOMPARE(station.exitCode(), exitCode);
    // A refused start writes its reason to stderr, writes no JSON and never switches the output
    // on.
    if (endReason.isEmpty()) {
        QVERIFY2(err.contains(QLatin1String("end condition")), qPrintable(err));
        QVERIFY(!QFile::exists(json));
        QVERIFY(!sim.received().contains(QStringLiteral("OUTP 1")));
        return;
    }
    QVERIFY2(out.contains(QLatin1String("ended: ") + endReason), qPrintable(out + err));
    QFile file(json);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject summary = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(summary.value(QStringLiteral("endReason")).toString(), endReason);
    // A row stopped by the signal may report zero charge, so only a negative value fails it.
    QVERIFY(summary.value(QStringLiteral("ampereHours")).toDouble() > (sigterm ? -1 : 0));
    const QStringList lines = sim.received();
    // OUTP 0 is searched from the index of OUTP 1 onward. For example, with OUTP 1 at 3 and OUTP 0
    // at 5, the result is 5; a missing switch-off gives -1 and fails.
    QVERIFY(lines.indexOf(QStringLiteral("OUTP 0"), int(lines.indexOf(QStringLiteral("OUTP 1")))) > 0);
    // The last line the station sends is SYST:LOC.
    QCOMPARE(lines.constLast(), QStringLiteral("SYST:LOC"));
}

void TestCharge::panelStartsAndShowsProgress() {
    FormRig rig(EnglishLanguage, {}, FormRig::Simulated, {}, 3);
    QVERIFY(rig.ready);
    QVERIFY(rig.waitWorking());
    QWidget* form = rig.form.get();
    QS_FIND(NumericField, volts, form, "EditChargeVoltage");
    QS_FIND(NumericField, amperes, form, "EditChargeCurrent");
    QS_FIND(QCheckBox, taper, form, "CheckChargeTaper");
    QS_FIND(QCheckBox, time, form, "CheckChargeTime");
    QS_FIND(NumericField, seconds, form, "EditChargeTime");
    QS_FIND(QPushButton, start, form, "ButtonChargeStart");
    QS_FIND(QPushButton, stop, form, "ButtonChargeStop");
    QS_FIND(QPushButton, exportButton, form, "ButtonChargeExport");
    QS_FIND(QLabel, progress, form, "LabelChargeProgress");
    QCOMPARE(start->text(), QStringLiteral("Start"));
    QVERIFY(!volts->accessibleName().isEmpty());
    volts->setValue(5);
    amperes->setValue(1);
    taper->setChecked(false);
    time->setChecked(true);
    seconds->setValue(2);
    // Before a start, only Start is enabled.
    QVERIFY(start->isEnabled() && !stop->isEnabled() && !exportButton->isEnabled());
    start->click();
    // While running, Stop is enabled, and Start and the settings fields are disabled.
    QVERIFY(stop->isEnabled());
    QVERIFY(!start->isEnabled());
    QVERIFY(!volts->isEnabled());
    // During the run, the progress label names the nearest end condition.
    QVERIFY2(SimProcess::pumpUntil([&] { return progress->text().contains(QLatin1String("nearest: time")); },
                                   3000),
             qPrintable(progress->text()));
    // Start is enabled again once the run ends; up to 15 s is allowed.
    QVERIFY(SimProcess::pumpUntil([&] { return start->isEnabled(); }, 15000));
    QVERIFY2(progress->text().startsWith(QLatin1String("Ended: longest time reached")),
             qPrintable(progress->text()));
    QVERIFY(exportButton->isEnabled());
    // A successful run raises no message box; rig.boxes collects the text of each box shown.
    QVERIFY(rig.boxes.isEmpty());

    // The language switch changes both the button caption and the progress text of the run that
    // has already ended.
    rig.form->ChangeLanguage(ChineseLanguage);
    QCOMPARE(start->text(), QStringLiteral("开始"));
    QVERIFY(progress->text().startsWith(QStringLiteral("结束：达到最长时间")));

    // No end condition: the window says why, in its language.
    time->setChecked(false);
    start->click();
    // The refusal appears as a message box in the window's current language, and the charge
    // panel's frame is still present afterwards.
    QVERIFY(SimProcess::pumpUntil([&] { return !rig.boxes.isEmpty(); }, 3000));
    QVERIFY2(rig.boxes.constLast().contains(QStringLiteral("结束条件")), qPrintable(rig.boxes.constLast()));
    QVERIFY(rig.form->findChild<QFrame*>(QStringLiteral("PanelChargeMain")));
}

QTEST_MAIN(TestCharge)
#include "tst_charge.moc"
