// Software trip rules: each quantity against qs500-sim, the hold, a LIST run and a script
// stopped by a trip, the rules in the settings and a configuration file, the recorder's file.

#include "app/MainForm.h"
#include "automationtesting.h"
#include "autotest/TestSequencer.h"
#include "autotest/TestTable.h"
#include "chargerig.h"
#include "link/AutomationServer.h"
#include "link/InstrumentLink.h"
#include "link/SupplyActivity.h"
#include "list/ListPageHost.h"
#include "list/ListRun.h"
#include "panel/TripRulesForm.h"
#include "panel/VoltageSweepRun.h"
#include "panelkeysrig.h"
#include "results/MeasurementRecorder.h"
#include "services/SupplyCounters.h"
#include "services/TripWatch.h"
#include "servicesrig.h"
#include "settings/ConfigurationFile.h"
#include "testwidgets.h"
#include "widgets/NumericField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using namespace qs;

namespace {

// Only the first slot is set and enabled; the other slots keep the TripRule defaults. The trip
// text names this slot "rule 1", since Rules[0] counts as rule 1.
TripRules oneRule(TripQuantity quantity, TripDirection direction, double threshold, int holdMs = 0) {
    TripRules rules;
    rules.Rules[0] = TripRule{true, quantity, direction, threshold, holdMs};
    return rules;
}

// Reads the simulator's own state, not the program's view of it, so it tells whether the output is
// really on.
bool simOutputOn(SimProcess& sim) {
    return sim.state().value(QStringLiteral("output")).toInt() != 0;
}

// A LIST file of two rows played from the PC, in a loop.
class LoopHost : public ListPageHost {
public:
    // Every row gets the same step values, whatever its index; the window hooks below do nothing.
    ListRunSelection runSelection() const override { return {1, 0, 1, 2, 3}; }
    ListStepValues stepValues(int) const override { return {5.0, 2.0, 0.2}; }
    // currentRow returns the row the run last showed through showRow.
    int currentRow() const override { return m_row; }
    void showRow(int row) override { m_row = row; }
    void lockWindow(SupplyActivity::Token, ActivityKind) override {}
    void setGauge(SupplyActivity::Token, ActivityKind, bool, double) override {}
    void showSetPoint(double, double) override {}

private:
    int m_row = 0;
};

} // namespace

class TripsTest : public QObject {
    Q_OBJECT
private slots:
    void eachQuantityTrips_data();
    void eachQuantityTrips();
    void crossingShorterThanHoldDoesNotTrip();
    void unknownReadingsNeverTrip();
    void switchedOnAgainJudgesOnlyNewReadings();
    void silenceTripsAndOffGoesAgainOnAnswer();
    void tripStopsListRunAndOutputStaysOff();
    void tripStopsEachActivity_data();
    void tripStopsEachActivity();
    void tripEndsAChargeAndHoldsTheNextOff();
    void scriptsHearOfTheTrip();
    void rulesRoundTripThroughSettingsAndConfigurationFile();
    void brokenSectionLoadsTheRest();
    void recorderFileStaysReadableByPython();
    void windowEditsRulesAndShowsTheTrip();
};

void TripsTest::eachQuantityTrips_data() {
    // Quantity and direction are stored as ints and cast back in the test, so the columns need no
    // metatype for the two enums.
    QTest::addColumn<int>("quantity");
    QTest::addColumn<int>("direction");
    QTest::addColumn<double>("threshold");
    QTest::addColumn<QString>("control");
    QTest::addColumn<double>("volts"); // set through SCPI; 0: left at 5 V
    // The text column is the part of the trip text expected after "Trip: rule 1, ", with the
    // threshold written as given here, for example 2e-05 Ah.
    QTest::addColumn<QString>("text");
    using Q = TripQuantity;
    const int above = int(TripDirection::Above), below = int(TripDirection::Below);
    // The simulator starts at 5 V, 2 A, 10 Ω, output on, DVM 1.2345 V.
    QTest::newRow("V above") << int(Q::Voltage) << above << 6.0 << "" << 8.0 << "V above 6 V";
    QTest::newRow("V below") << int(Q::Voltage) << below << 4.0 << "load 1" << 0.0 << "V below 4 V";
    QTest::newRow("I above") << int(Q::Current) << above << 1.0 << "load 2" << 0.0 << "I above 1 A";
    QTest::newRow("I below") << int(Q::Current) << below << 0.3 << "load 100" << 0.0 << "I below 0.3 A";
    QTest::newRow("P above") << int(Q::Power) << above << 5.0 << "load 2" << 0.0 << "P above 5 W";
    QTest::newRow("P below") << int(Q::Power) << below << 1.0 << "load 100" << 0.0 << "P below 1 W";
    QTest::newRow("DVM above") << int(Q::Dvm) << above << 2.0 << "dvm 3" << 0.0 << "DVM above 2 V";
    QTest::newRow("DVM below") << int(Q::Dvm) << below << 1.0 << "dvm 0.5" << 0.0 << "DVM below 1 V";
    // The AH, WH and TIME rows send nothing: these quantities grow from zero once the counters are
    // reset, and small thresholds let them cross within the five-second wait.
    QTest::newRow("AH above") << int(Q::AmpereHours) << above << 2e-5 << "" << 0.0 << "AH above 2e-05 Ah";
    QTest::newRow("WH above") << int(Q::WattHours) << above << 1e-4 << "" << 0.0 << "WH above 0.0001 Wh";
    QTest::newRow("TIME above") << int(Q::OnTime) << above << 0.4 << "" << 0.0 << "TIME above 0.4 s";
    QTest::newRow("SILENCE above") << int(Q::Silence) << above << 0.5 << "silent 1" << 0.0
                                   << "SILENCE above 0.5 s";
}

void TripsTest::eachQuantityTrips() {
    QFETCH(int, quantity);
    QFETCH(int, direction);
    QFETCH(double, threshold);
    QFETCH(QString, control);
    QFETCH(double, volts);
    QFETCH(QString, text);
    ServicesRig rig;
    QVERIFY(rig.bringUp());
    Services& services = *rig.services;
    // The reset starts the ampere-hours, watt-hours and on-time from zero for each row.
    services.counters().Reset();
    TripWatch& watch = services.trips();
    QSignalSpy tripped(&watch, &TripWatch::tripped);
    services.SetTripRules(oneRule(TripQuantity(quantity), TripDirection(direction), threshold));
    // Nothing crosses yet.
    if (!control.isEmpty() || volts > 0)
        QTest::qWait(300);
    QCOMPARE(tripped.count(), 0);

    // Clearing the simulator's log means the "OUTP 0" found below was sent after this crossing.
    rig.sim.clearReceived();
    if (!control.isEmpty())
        QVERIFY(rig.sim.control(control));
    if (volts > 0)
        services.link().commands().SendPowerSetVoltage(volts, 0);
    QVERIFY(SimProcess::pumpUntil([&] { return tripped.count() > 0; }, 5000));
    QVERIFY(rig.sim.waitForLine(QStringLiteral("OUTP 0")));
    QVERIFY(watch.Trip().has_value());
    // Only the start of the text up to " (" is checked; what follows the parenthesis is left open.
    QVERIFY2(watch.Trip()->text.startsWith(QStringLiteral("Trip: rule 1, ") + text + QStringLiteral(" (")),
             qPrintable(watch.Trip()->text));
    QCOMPARE(watch.Trip()->rule, 1);
    // After a trip the link holds the output off until the trip is acknowledged.
    QVERIFY(services.link().commands().OutputHeldOff());
    // Not checked for the silence row, where the simulator is still silent.
    if (control != QLatin1String("silent 1"))
        QVERIFY(!simOutputOn(rig.sim));
    // Exactly one signal: the readings keep crossing after the trip, but a standing trip does not
    // fire again.
    QCOMPARE(tripped.count(), 1);

    watch.Acknowledge();
    QVERIFY(!watch.Trip().has_value());
    QVERIFY(!services.link().commands().OutputHeldOff());
}

void TripsTest::crossingShorterThanHoldDoesNotTrip() {
    ServicesRig rig;
    QVERIFY(rig.bringUp());
    TripWatch& watch = rig.services->trips();
    QSignalSpy tripped(&watch, &TripWatch::tripped);
    // The 1500 ms hold means the current must stay above 1 A that long before the rule trips.
    rig.services->SetTripRules(oneRule(TripQuantity::Current, TripDirection::Above, 1.0, 1500));
    // 2 A for a moment, well inside the hold.
    QVERIFY(rig.sim.control(QStringLiteral("load 2")));
    // Waiting until the program itself reads more than 1.5 A shows the crossing was seen, not only
    // set in the simulator.
    QVERIFY(SimProcess::pumpUntil([&] { return rig.services->counters().readings().amperes > 1.5; }, 3000));
    QTest::qWait(200);
    QVERIFY(rig.sim.control(QStringLiteral("load 10")));
    QVERIFY(SimProcess::pumpUntil([&] { return rig.services->counters().readings().amperes < 1.0; }, 3000));
    // Two seconds under the threshold outlasts the 1500 ms hold, so any hold started by the short
    // crossing would have run out.
    QTest::qWait(2000);
    QCOMPARE(tripped.count(), 0);
    QVERIFY(!rig.sim.received().contains(QStringLiteral("OUTP 0")));
    // Held past the hold, it trips.
    QVERIFY(rig.sim.control(QStringLiteral("load 2")));
    QVERIFY(SimProcess::pumpUntil([&] { return tripped.count() > 0; }, 5000));
    QVERIFY(rig.sim.waitForLine(QStringLiteral("OUTP 0")));
    // The trip text names the hold.
    QVERIFY(watch.Trip()->text.contains(QStringLiteral("for 1500 ms")));
}

void TripsTest::unknownReadingsNeverTrip() {
    ServicesRig rig;
    QVERIFY(rig.bringUp());
    TripWatch& watch = rig.services->trips();
    QSignalSpy tripped(&watch, &TripWatch::tripped);
    // Garbled replies only: the rule would hold on any value read.
    QVERIFY(rig.sim.control(QStringLiteral("garbage 1")));
    // Waiting for the voltage to become unknown makes sure no real reading is still in hand when
    // the rule is set.
    QVERIFY(SimProcess::pumpUntil([&] { return !rig.services->counters().readings().voltsKnown; }, 3000));
    // Any real reading, such as the simulator's 5 V, lies below 100 V, so the only thing keeping
    // this rule from tripping is that no reading can be decoded.
    rig.services->SetTripRules(oneRule(TripQuantity::Voltage, TripDirection::Below, 100.0));
    QTest::qWait(800);
    QCOMPARE(tripped.count(), 0);
    QVERIFY(rig.sim.control(QStringLiteral("garbage 0")));
    // Once the replies read again, the same rule trips.
    QVERIFY(SimProcess::pumpUntil([&] { return tripped.count() > 0; }, 5000));
}

void TripsTest::switchedOnAgainJudgesOnlyNewReadings() {
    ServicesRig rig;
    QVERIFY(rig.bringUp());
    Services& services = *rig.services;
    TripWatch& watch = services.trips();
    QSignalSpy tripped(&watch, &TripWatch::tripped);
    services.SetTripRules(oneRule(TripQuantity::Current, TripDirection::Above, 1.0));
    QVERIFY(rig.sim.control(QStringLiteral("load 2")));
    QVERIFY(SimProcess::pumpUntil([&] { return tripped.count() > 0; }, 5000));
    // The load put right and the output on again at once, before any new reading: the 2 A read
    // before the trip must not trip it again.
    QVERIFY(rig.sim.control(QStringLiteral("load 10")));
    watch.Acknowledge();
    services.link().commands().SendPowerSetOutputState(true, 0);
    // Setting the decoder's output state by hand mimics the supply reporting its output on, before
    // any new current has been read; only the stale 2 A could trip the rule again here.
    services.link().decoder().OutputState = 1;
    QVERIFY(rig.sim.waitForLine(QStringLiteral("OUTP 1")));
    QTest::qWait(500);
    // The count stays at the first trip: no second one came from the old reading.
    QCOMPARE(tripped.count(), 1);
    QVERIFY(simOutputOn(rig.sim));
}

void TripsTest::silenceTripsAndOffGoesAgainOnAnswer() {
    ServicesRig rig;
    QVERIFY(rig.bringUp());
    TripWatch& watch = rig.services->trips();
    QSignalSpy tripped(&watch, &TripWatch::tripped);
    rig.services->SetTripRules(oneRule(TripQuantity::Silence, TripDirection::Above, 0.4));
    QVERIFY(rig.sim.control(QStringLiteral("silent 1")));
    QVERIFY(SimProcess::pumpUntil([&] { return tripped.count() > 0; }, 5000));
    QVERIFY(rig.sim.waitForLine(QStringLiteral("OUTP 0")));
    rig.sim.clearReceived();
    // The simulator answers again after the trip.
    QVERIFY(rig.sim.control(QStringLiteral("silent 0")));
    // The first answer after the silence brings another "OUTP 0".
    QVERIFY(rig.sim.waitForLine(QStringLiteral("OUTP 0"), 5000));
    // The simulator's output is off after that second "OUTP 0".
    QVERIFY(!simOutputOn(rig.sim));
}

void TripsTest::tripStopsListRunAndOutputStaysOff() {
    ServicesRig rig;
    QVERIFY(rig.bringUp());
    Services& services = *rig.services;
    LoopHost host;
    // The run uses the real link and activity from the services, with LoopHost standing in for the
    // LIST page; the 100 ms hold below is short enough to end the loop quickly.
    ListRun run(services.link(), services.activity(), host);
    services.SetTripRules(oneRule(TripQuantity::Current, TripDirection::Above, 1.0, 100));
    // ListRefusal::None means the run was accepted and started.
    QCOMPARE(run.Start(), ListRefusal::None);
    // The run plays its rows.
    QVERIFY(SimProcess::pumpUntil(
        [&] { return rig.sim.received().join(QLatin1Char('\n')).contains(QStringLiteral("VOLT")); }, 3000));
    // The spy is made after the run has started, so it counts only the end of this run.
    QSignalSpy ended(&services.activity(), &SupplyActivity::ended);
    rig.sim.clearReceived();
    QVERIFY(rig.sim.control(QStringLiteral("load 2")));
    QVERIFY(SimProcess::pumpUntil([&] { return services.trips().Trip().has_value(); }, 5000));
    QVERIFY(rig.sim.waitForLine(QStringLiteral("OUTP 0")));
    QVERIFY(SimProcess::pumpUntil([&] { return ended.count() > 0; }, 3000));
    QVERIFY(!run.isRunning());
    // The trip leaves the supply idle, free for the next activity.
    QVERIFY(services.activity().IsIdle());
    // Nothing that runs switches the output on again; the user's switch would.
    services.link().commands().SendPowerSetOutputState(true, 0);
    QTest::qWait(700);
    QVERIFY(!rig.sim.received().contains(QStringLiteral("OUTP 1")));
    QVERIFY(!simOutputOn(rig.sim));
}

void TripsTest::tripStopsEachActivity_data() {
    QTest::addColumn<QString>("activity");
    QTest::newRow("sweep") << "sweep";
    QTest::newRow("test run") << "test run";
    QTest::newRow("test step") << "test step";
}

// The DVM crosses while the activity runs; it ends as stopped.
void TripsTest::tripStopsEachActivity() {
    QFETCH(QString, activity);
    ServicesRig rig;
    QVERIFY(rig.bringUp());
    Services& services = *rig.services;
    services.SetTripRules(oneRule(TripQuantity::Dvm, TripDirection::Above, 2.0));
    // From inside the activity's own waits too (a step waits for its settle time).
    QTimer::singleShot(300, this, [&rig] { rig.sim.control(QStringLiteral("dvm 3")); });
    QSignalSpy ended(&services.activity(), &SupplyActivity::ended);

    // All three activities are built for every row, but only the one named by the row is started;
    // the checks below hold trivially for the others.
    VoltageSweepRun sweep(services.link(), services.polling(), services.activity(), services.settings().Para);
    const DecimalSeparators separators{QStringLiteral("."), QStringLiteral(".")};
    // Two slow steps at 1 V: long enough for the DVM to be read many times.
    const QStringList step{"1", "1.0000", "1.0000", "V", "", "1.1000", "0.9000", "2.000", ""};
    // Both rows of the table use the same cells.
    const TestTable table = TestTable::FromCells({step, step}, separators);
    TestSequencer sequencer(services.link(), services.activity(), services.results(), separators,
                            services.settings().ResultStore);
    const RunIdentity identity{QStringLiteral("SN-1"), QStringLiteral("Ana"), QStringLiteral("t.Gng"), false};
    // These flags must stay false: a trip ends the activity without its normal finish signals.
    bool stepFinished = false;
    connect(&sequencer, &TestSequencer::stepFinished, this, [&] { stepFinished = true; });
    bool runFinished = false;
    connect(&sequencer, &TestSequencer::runFinished, this, [&] { runFinished = true; });

    if (activity == QLatin1String("sweep"))
        QCOMPARE(sweep.Start(SweepRange{1, 10, 1, 5.0}), SweepRefusal::None);
    else if (activity == QLatin1String("test run"))
        QCOMPARE(sequencer.StartRun(table, identity, QStringLiteral("Line1")), TestRefusal::None);
    else
        QCOMPARE(sequencer.StartStep(table, 1, identity, QStringLiteral("Line1")), TestRefusal::None);
    // Up to eight seconds for the activity to end after the DVM crosses.
    QVERIFY(SimProcess::pumpUntil([&] { return ended.count() > 0; }, 8000));
    QVERIFY(services.trips().Trip().has_value());
    // The simulator's log shows the output was switched off.
    QVERIFY(rig.sim.received().contains(QStringLiteral("OUTP 0")));
    QVERIFY(services.activity().IsIdle());
    QVERIFY(!sweep.isRunning());
    QVERIFY(!stepFinished);
    QVERIFY(!runFinished);
}

void TripsTest::tripEndsAChargeAndHoldsTheNextOff() {
    ChargeRig rig;
    QVERIFY(rig.bringUp());
    ChargeSettings settings;
    settings.taperOn = false;
    // With tapering off and a 60 s limit, the charge does not end by itself within the five-second
    // wait, so only the trip can end it.
    settings.maxSeconds = 60;
    QVERIFY(rig.start(settings));
    // 4.2 V into 10 ohms: 0.42 A.
    rig.svc().SetTripRules(oneRule(TripQuantity::Current, TripDirection::Above, 0.3));
    QVERIFY(rig.ended(5000));
    const QString trip = rig.svc().trips().Trip()->text;
    QVERIFY(rig.run->lastSummary().has_value());
    QCOMPARE(rig.run->lastSummary()->endReason, ChargeEnd::Stopped);
    // The charge summary keeps the very text of the trip.
    QCOMPARE(rig.run->lastSummary()->trip, trip);
    QVERIFY(rig.outputSwitchedOff());
    // The next charge would switch the output on: refused until the trip is acknowledged.
    rig.svc().SetTripRules(TripRules());
    QCOMPARE(rig.run->Start(settings), ChargeRefusal::OutputHeldOff);
    rig.svc().trips().Acknowledge();
    QVERIFY(rig.start(settings));
    // The second charge is stopped so the rig ends without a run in progress.
    rig.run->Stop();
}

void TripsTest::scriptsHearOfTheTrip() {
    const quint16 port = freePort();
    // The rig's settings turn automation on at a port that was free, so the script server listens
    // there.
    ServicesRig rig(QStringLiteral("[Automation]\nEnabled=1\nTcpPort=%1\n").arg(port));
    QVERIFY(rig.bringUp());
    QVERIFY(rig.services->ServeScripts(EnglishLanguage, true));
    QTcpSocket client;
    QVERIFY(connectTcp(client, QHostAddress::LocalHost, port));
    // The count passed to ask is the number of reply lines compared; "0" means no trip stands.
    QCOMPARE(ask(client, "SYST:TRIP?\n", 1), QStringList{QStringLiteral("0")});
    // The rule from the script itself; a broken one is refused and changes nothing.
    client.write("SYST:TRIP:RULE1 1,I,Above,1.0,0\nSYSTem:TRIP:RULE3 1,X,Above,1,0\n");
    QCOMPARE(ask(client, "SYST:TRIP:RULE1?\nSYST:TRIP:RULE3?\nSYST:ERR?\n", 3),
             (QStringList{"1,I,ABOVE,1,0", "0,I,ABOVE,0,0", "-224,\"Illegal parameter value\""}));
    // Only rule 1 changed, and the same rules were written to the configuration file.
    QCOMPARE(rig.services->trips().rules(), oneRule(TripQuantity::Current, TripDirection::Above, 1.0));
    QCOMPARE(TripRules::Read(IniFile(rig.services->settings().ConfigFilePath)),
             rig.services->trips().rules());
    // The script's own command makes the crossing.
    client.write("CURR 2;VOLT 12\n");
    QVERIFY(SimProcess::pumpUntil([&] { return rig.services->trips().Trip().has_value(); }, 5000));
    QVERIFY(rig.sim.waitForLine(QStringLiteral("OUTP 0")));
    const QString text = rig.services->trips().Trip()->text;
    const QStringList error = ask(client, "SYST:ERR?\n", 1);
    QCOMPARE(error.size(), 1);
    // The trip shows in the script's error queue as a -300 entry holding the trip text.
    QVERIFY2(error.first().startsWith(QStringLiteral("-300,")) && error.first().contains(text),
             qPrintable(error.first()));
    QCOMPARE(ask(client, "SYST:TRIP?\n", 1), QStringList{text});
    // The output stays off until the trip is acknowledged.
    QVERIFY(ask(client, "OUTP 1\nSYST:ERR?\n", 1).value(0).startsWith(QStringLiteral("-221,")));
    client.write("SYST:TRIP:CLE\n");
    QCOMPARE(ask(client, "SYST:TRIP?\n", 1), QStringList{QStringLiteral("0")});
    // Clearing the trip from the script also lifts the hold on the link.
    QVERIFY(!rig.services->link().commands().OutputHeldOff());
}

void TripsTest::rulesRoundTripThroughSettingsAndConfigurationFile() {
    ServicesRig rig;
    // The rig is not brought up: only settings and files are used, so no simulator is needed.
    QVERIFY(rig.services);
    Services& services = *rig.services;
    TripRules rules;
    rules.Rules[0] = TripRule{true, TripQuantity::Current, TripDirection::Above, 1.5, 100};
    rules.Rules[3] = TripRule{true, TripQuantity::Dvm, TripDirection::Below, 0.125, 0};
    // The disabled rule is stored with all its fields and must read back equal too.
    rules.Rules[7] = TripRule{false, TripQuantity::Silence, TripDirection::Above, 2.5, 250};
    // SetTripRules returns true once the rules are saved to the settings file.
    QVERIFY(services.SetTripRules(rules));
    const QString config = services.settings().ConfigFilePath;
    QCOMPARE(TripRules::Read(IniFile(config)), rules);
    // Locale-free in the file whatever the user's locale.
    QFile file(config);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // File keys count from 1, so Rules[0] is written as Rule1 and Rules[3] as Rule4; the threshold
    // is written with a dot.
    QVERIFY(bytes.contains("Rule1Threshold=1.5"));
    QVERIFY(bytes.contains("Rule4Quantity=DVM"));
    QVERIFY(bytes.contains("Rule4Direction=Below"));
    file.close();

    const QString par = rig.dir.filePath(QStringLiteral("trips.Par"));
    // The settings go into a .Par copy, the rules are cleared, and the copy is then opened back
    // over the settings file.
    QCOMPARE(SaveConfigurationFile(config, par), ConfigCopyOutcome::Copied);
    QVERIFY(services.SetTripRules(TripRules()));
    QCOMPARE(services.trips().rules(), TripRules());
    QCOMPARE(OpenConfigurationFile(par, config), ConfigCopyOutcome::Copied);
    // Reading the settings for a configuration file puts the rules back into both the trip watch
    // and the settings.
    services.ReadSettings(SettingsReason::ConfigurationFile);
    QCOMPARE(services.trips().rules(), rules);
    QCOMPARE(services.settings().Trips, rules);

    // A file with only trip rules is still a configuration file.
    const QString onlyTrips = rig.dir.filePath(QStringLiteral("only.Par"));
    IniFile only(onlyTrips);
    rules.Write(only);
    QVERIFY(only.save());
    // A file holding only the trip section is accepted as a configuration file.
    QCOMPARE(OpenConfigurationFile(onlyTrips, config), ConfigCopyOutcome::Copied);

    // A settings file that cannot be written: the rules apply all the same.
    QVERIFY(QFile::remove(config));
    QVERIFY(QDir().mkpath(config));
    QVERIFY(!services.SetTripRules(TripRules()));
    QCOMPARE(services.trips().rules(), TripRules());
}

void TripsTest::brokenSectionLoadsTheRest() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("syscfg.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Each rule breaks one field except rule 5, which uses lower-case names and an exponent; the
    // broken values are FOO, a comma decimal, a negative hold, "yes", Sideways, inf and abc.
    file.write(
        "[TripRules]\n"
        "Rule1Enabled=1\nRule1Quantity=FOO\nRule1Direction=Above\nRule1Threshold=1\nRule1HoldMs=0\n"
        "Rule2Enabled=1\nRule2Quantity=V\nRule2Direction=Above\nRule2Threshold=1,5\nRule2HoldMs=0\n"
        "Rule3Enabled=1\nRule3Quantity=I\nRule3Direction=Below\nRule3Threshold=2\nRule3HoldMs=-5\n"
        "Rule4Enabled=yes\nRule4Quantity=P\nRule4Direction=Above\nRule4Threshold=3\nRule4HoldMs=0\n"
        "Rule5Enabled=1\nRule5Quantity=wh\nRule5Direction=below\nRule5Threshold=2.5e-3\nRule5HoldMs=40\n"
        "Rule6Enabled=1\nRule6Quantity=V\nRule6Direction=Sideways\nRule6Threshold=1\nRule6HoldMs=0\n"
        "Rule7Enabled=1\nRule7Quantity=V\nRule7Direction=Above\nRule7Threshold=inf\nRule7HoldMs=0\n"
        "Rule8Enabled=1\nRule8Quantity=TIME\nRule8Direction=Above\nRule8Threshold=60\nRule8HoldMs=abc\n");
    file.close();
    const TripRules rules = TripRules::Read(IniFile(path));
    // Each broken rule reads back as a default TripRule and does not stop the rules after it from
    // loading.
    for (int i : {0, 1, 2, 3, 5, 6, 7})
        QVERIFY2(rules.Rules[i] == TripRule(), qPrintable(QString::number(i + 1)));
    // Lower-case "wh" and "below" are accepted, and 2.5e-3 is read as written.
    QCOMPARE(rules.Rules[4], (TripRule{true, TripQuantity::WattHours, TripDirection::Below, 2.5e-3, 40}));
    QCOMPARE(rules.EnabledCount(), 1);
}

// Debian's python3 with pandas (scripts/deps.sh installs python3-pandas).
void TripsTest::recorderFileStaysReadableByPython() {
    ServicesRig rig;
    QVERIFY(rig.bringUp());
    Services& services = *rig.services;
    QVERIFY(services.SetRecording(true));
    // Recording waits for a current reading, and the 300 ms pause lets rows be written before the
    // trip; the pause after the trip adds rows after it.
    QVERIFY(SimProcess::pumpUntil([&] { return services.counters().readings().amperesKnown; }, 3000));
    QTest::qWait(300);
    services.SetTripRules(oneRule(TripQuantity::Current, TripDirection::Above, 1.0));
    QVERIFY(rig.sim.control(QStringLiteral("load 2")));
    QVERIFY(SimProcess::pumpUntil([&] { return services.trips().Trip().has_value(); }, 5000));
    QTest::qWait(300);
    // The path is taken before recording stops.
    const QString path = services.measurements().FilePath();
    services.SetRecording(false);

    // The script skips lines starting with '#', checks every row has as many fields as the header,
    // and collects the non-empty Event cells. It then checks that pandas, with '#' as its comment
    // sign, reads the same columns and events, and prints the events.
    const QString script =
        QStringLiteral("import csv,sys\n"
                       "rows=[r for r in csv.reader(l for l in open(sys.argv[1],newline='',encoding='utf-8') "
                       "if not l.startswith('#'))]\n"
                       "head=rows[0]\n"
                       "assert all(len(r)==len(head) for r in rows), 'ragged rows'\n"
                       "events=[r[head.index('Event')] for r in rows[1:] if r[head.index('Event')]]\n"
                       "import pandas\n"
                       "frame=pandas.read_csv(sys.argv[1],comment='#')\n"
                       "assert list(frame.columns)==head, 'pandas reads other columns'\n"
                       "assert list(frame['Event'].dropna())==events, 'pandas reads other events'\n"
                       "print('\\n'.join(events))\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    QVERIFY(python.waitForFinished(30000));
    // A failed assertion exits with a nonzero code, and its message on stderr becomes the test's
    // message.
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    const QString events = QString::fromUtf8(python.readAllStandardOutput());
    // The trip text must be among the recorded events.
    QVERIFY2(events.contains(services.trips().Trip()->text), qPrintable(events));
}

void TripsTest::windowEditsRulesAndShowsTheTrip() {
    FormRig rig(EnglishLanguage, {}, FormRig::Simulated, {}, 3);
    QVERIFY(rig.ready);
    QVERIFY(rig.waitWorking());
    MainForm* form = rig.form.get();
    Services& services = *rig.services;
    // Controls are found by object name; rule 2's controls use the number 2 in their names.
    QS_FIND(QPushButton, rulesButton, form, QStringLiteral("ButtonTripRules"));
    const TripRule expected{true, TripQuantity::Current, TripDirection::Above, 1.25, 40};

    // Enter in a field keeps what was edited.
    bool edited = false;
    // DriveModal runs the first function to open the dialog and the second on the dialog while it
    // is shown.
    QVERIFY(DriveModal<TripRulesForm>(
        [&] { rulesButton->click(); },
        [&](TripRulesForm* dialog) {
            auto* on = dialog->findChild<QCheckBox*>("CheckBoxTripRule2Enabled");
            auto* quantity = dialog->findChild<QComboBox*>("ComboBoxTripRule2Quantity");
            auto* threshold = dialog->findChild<NumericField*>("iAnalogTripRule2Threshold");
            auto* hold = dialog->findChild<QSpinBox*>("SpinEditTripRule2Hold");
            // If any control is missing, edited stays false, and the test fails at QVERIFY(edited)
            // instead of crashing.
            if (!on || !quantity || !threshold || !hold)
                return;
            on->setChecked(true);
            // The combo's index is taken as the TripQuantity value, so the items must follow the
            // enum's order.
            quantity->setCurrentIndex(int(TripQuantity::Current));
            threshold->setValue(expected.Threshold);
            hold->selectAll();
            // The hold is typed and then confirmed with Return in the field, which must keep the
            // typed 40.
            QTest::keyClicks(hold, QStringLiteral("40"));
            QTest::keyClick(hold, Qt::Key_Return);
            edited = true;
        }));
    QVERIFY(edited);
    // Rules[1] is rule 2; the edit reaches both the trip watch and the settings file.
    QCOMPARE(services.trips().rules().Rules[1], expected);
    QCOMPARE(TripRules::Read(IniFile(rig.config)).Rules[1], expected);
    QS_FIND(QLabel, summary, form, QStringLiteral("LabelTripSummary"));
    QVERIFY2(summary->toolTip().contains(QStringLiteral("I > 1.25 A, 40 ms")),
             qPrintable(summary->toolTip()));

    // Escape changes nothing.
    QVERIFY(DriveModal<TripRulesForm>([&] { rulesButton->click(); },
                                      [&](TripRulesForm* dialog) {
                                          if (auto* on =
                                                  dialog->findChild<QCheckBox*>("CheckBoxTripRule2Enabled"))
                                              on->setChecked(false);
                                          // Escape closes the dialog, dropping the unticked box.
                                          QTest::keyClick(dialog, Qt::Key_Escape);
                                      }));
    QCOMPARE(services.trips().rules().Rules[1], expected);

    // A trip stays on the panel and the status line until acknowledged.
    QVERIFY(rig.sim.control(QStringLiteral("load 2")));
    QVERIFY(SimProcess::pumpUntil([&] { return services.trips().Trip().has_value(); }, 5000));
    QS_FIND(QLabel, state, form, QStringLiteral("LabelTripState"));
    QS_FIND(QLabel, status, form, QStringLiteral("LabelStatusBarSystem"));
    QS_FIND(QPushButton, acknowledge, form, QStringLiteral("ButtonTripAcknowledge"));
    QVERIFY2(state->text().startsWith(QStringLiteral("Trip: rule 2, I > 1.25 A, 40 ms (")),
             qPrintable(state->text()));
    // The pause lets the status line take up the trip.
    QTest::qWait(200);
    // The status line's narrow field names the rule and the value; its hint has the whole text.
    QVERIFY2(status->text().startsWith(QStringLiteral("Trip: rule 2 (")), qPrintable(status->text()));
    QVERIFY(status->toolTip().contains(state->text()));
    QVERIFY(acknowledge->isEnabled());
    acknowledge->click();
    QVERIFY(!services.trips().Trip().has_value());
    QCOMPARE(state->text(), QStringLiteral("No trip"));
    QVERIFY(!status->text().startsWith(QStringLiteral("Trip")));
    // Acknowledging clears the trip, resets the panel and status line, and disables the button
    // again.
    QVERIFY(!acknowledge->isEnabled());
}

QTEST_MAIN(TripsTest)
#include "tst_trips.moc"
