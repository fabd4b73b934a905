// LIST run from the PC against the simulated supply: the set lines and their spacing as the
// supply received them, loop, single step, Stop, and the front panel following the run.
#include "link/SupplyActivity.h"
#include "list/ListRun.h"
#include "list/ListSteps.h"
#include "listrig.h"
#include "services/Services.h"
#include "servicesrig.h"
#include "station/StationListHost.h"
#include "testwidgets.h"
#include "widgets/Knob.h"

#include <QJsonObject>
#include <QtTest>

using namespace qs;

namespace {

QString setLine(double volts, double amps) {
    return QStringLiteral("VOLT %1;CURR %2").arg(volts, 0, 'f', 4).arg(amps, 0, 'f', 4);
}

void fillRow(ListRig& rig, int row, double volts, double amps, const QString& seconds) {
    rig.grid().setCellText(row, ListColVolt, QString::number(volts, 'f', 4));
    rig.grid().setCellText(row, ListColCurr, QString::number(amps, 'f', 4));
    rig.grid().setCellText(row, ListColDelay, seconds);
}

// Set lines the supply received, with its millisecond stamps.
QList<QPair<qint64, QString>> setLines(ListRig& rig) {
    QList<QPair<qint64, QString>> lines;
    for (const auto& line : rig.sim.receivedTimed())
        if (line.second.startsWith(QLatin1String("VOLT ")))
            lines << line;
    return lines;
}

bool runEnded(ListRig& rig, int timeoutMs = 5000) {
    return SimProcess::pumpUntil(
        [&] { return !rig.page().run().isRunning() && rig.run().ButtonProgramRun->isEnabled(); }, timeoutMs);
}

} // namespace

class TestListRun : public QObject {
    Q_OBJECT
private slots:
    void continuousRunHoldsEachRow();
    void loopWrapsUntilStop();
    void singleStepFollowsTheSelection();
    void playsOnTheServicesWithoutAWindow_data();
    void playsOnTheServicesWithoutAWindow();
};

void TestListRun::continuousRunHoldsEachRow() {
    ListRig rig;
    QS_REQUIRE_NAMED(rig.form, ListRig::HelperObjects);
    QS_FIND(Knob, voltageKnob, rig.form, "iKnobVoltage");
    QS_FIND(Knob, currentKnob, rig.form, "iKnobCurrent");
    QS_FIND(QWidget, plot, rig.form, "iPlotPower");
    QS_FIND(QWidget, runGauge, rig.form, "PanelProgramRunGuage");
    QVERIFY(rig.waitWorking());
    fillRow(rig, 1, 1, 0.1, QStringLiteral("0.300"));
    fillRow(rig, 2, 2, 0.2, QStringLiteral("0.000"));
    fillRow(rig, 3, 3, 0.3, QStringLiteral("0.200"));
    fillRow(rig, 4, 4, 0.4, QStringLiteral("0.200"));
    rig.chooseRun(0, 3, 2);
    rig.sim.clearReceived();
    QElapsedTimer clock;
    clock.start();
    rig.run().ButtonProgramRun->click();

    // While it runs only the run panel and the plot are usable; the options are locked too.
    QVERIFY(rig.page().run().isRunning());
    QVERIFY(!rig.run().ButtonProgramRun->isEnabled());
    QVERIFY(rig.run().ButtonProgramStop->isEnabled());
    QVERIFY(!rig.run().ButtonProgramDownloadFile->isEnabled());
    QVERIFY(!rig.run().PanelProgramRunOption->isEnabled());
    QVERIFY(!voltageKnob->isEnabled());
    QVERIFY(plot->isEnabled());
    QVERIFY(runEnded(rig));
    const qint64 ended = clock.elapsed();
    QVERIFY(SimProcess::pumpUntil([&] { return setLines(rig).size() >= 3; }, 2000));
    QTest::qWait(100);
    const auto lines = setLines(rig);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0).second, setLine(1, 0.1));
    QCOMPARE(lines.at(1).second, setLine(2, 0.2));
    QCOMPARE(lines.at(2).second, setLine(3, 0.3));
    // Each row is held for its time; an empty time for 50 ms. (Lower bounds: timers never fire early;
    // the simulator stamps a line when it gets to read it, which on a busy machine can be some ms
    // late, shortening the gap after it.)
    constexpr qint64 ReadLateness = 20;
    const qint64 first = lines.at(1).first - lines.at(0).first;
    const qint64 second = lines.at(2).first - lines.at(1).first;
    QVERIFY2(first >= 300 - ReadLateness, qPrintable(QString::number(first)));
    QVERIFY2(second >= 50 - ReadLateness && second < first, qPrintable(QString::number(second)));
    // 200 ms to the first row, then 300 + 50 + 200 ms of holds.
    QVERIFY2(ended >= 740, qPrintable(QString::number(ended)));
    // The polling went on between the rows, and the front panel shows the last row.
    const QStringList all = rig.sim.received();
    QVERIFY(all.indexOf(QRegularExpression(QStringLiteral("^MEAS:"))) < all.indexOf(setLine(2, 0.2)));
    QCOMPARE(voltageKnob->position(), 3.0);
    QCOMPARE(currentKnob->position(), 0.3);
    QCOMPARE(rig.sim.state().value(QStringLiteral("volt")).toDouble(), 3.0);
    QVERIFY(voltageKnob->isEnabled());
    QVERIFY(runGauge->isHidden());
    QVERIFY(rig.boxes.isEmpty());
}

void TestListRun::loopWrapsUntilStop() {
    ListRig rig;
    QS_REQUIRE_NAMED(rig.form, ListRig::HelperObjects);
    QVERIFY(rig.waitWorking());
    fillRow(rig, 1, 1, 0.1, QStringLiteral("0.050"));
    fillRow(rig, 2, 2, 0.2, QString());
    rig.chooseRun(0, 2, 3);
    rig.sim.clearReceived();
    rig.run().ButtonProgramRun->click();
    QVERIFY(SimProcess::pumpUntil([&] { return setLines(rig).size() >= 5; }, 5000));
    rig.run().ButtonProgramStop->click();
    QTest::qWait(100); // lines already on their way reach the trace
    const int sent = setLines(rig).size();
    // Rows are held 50 ms here: several more would have come by now.
    QTest::qWait(400);
    // Nothing more after Stop; the rows alternated 1, 2, 1, 2, ...
    const auto lines = setLines(rig);
    QCOMPARE(lines.size(), sent);
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(lines.at(i).second, i % 2 ? setLine(2, 0.2) : setLine(1, 0.1));
    QVERIFY(!rig.page().run().isRunning());
    QVERIFY(rig.run().ButtonProgramRun->isEnabled());
    QVERIFY(!rig.run().ButtonProgramStop->isEnabled());
    QVERIFY(rig.set().parentWidget()->isEnabled());
}

void TestListRun::singleStepFollowsTheSelection() {
    ListRig rig;
    QS_REQUIRE_NAMED(rig.form, ListRig::HelperObjects);
    QVERIFY(rig.waitWorking());
    for (int row = 1; row <= 12; ++row)
        fillRow(rig, row, row, 0.01 * row, QStringLiteral("5.000"));
    rig.chooseRun(0, 10, 1);
    rig.grid().setCurrentStep(7);
    rig.sim.clearReceived();
    // One row per click, starting at the selection; after row 10 the selection wraps to 1.
    const int played[] = {7, 8, 9, 10, 1};
    const int selected[] = {8, 9, 10, 1, 2};
    for (int i = 0; i < 5; ++i) {
        rig.run().ButtonProgramRun->click();
        QVERIFY(runEnded(rig));
        // The simulator's trace of the line may trail the run's end a little.
        QVERIFY(SimProcess::pumpUntil([&] { return setLines(rig).size() >= i + 1; }, 2000));
        const auto lines = setLines(rig);
        QCOMPARE(lines.size(), i + 1);
        QCOMPARE(lines.last().second, setLine(played[i], 0.01 * played[i]));
        QCOMPARE(rig.grid().currentStep(), selected[i]);
    }
    // A selection outside the run file plays the file's first row.
    rig.grid().setCurrentStep(50);
    rig.run().ButtonProgramRun->click();
    QVERIFY(runEnded(rig));
    QVERIFY(SimProcess::pumpUntil([&] { return setLines(rig).size() == 6; }, 2000));
    QCOMPARE(setLines(rig).last().second, setLine(1, 0.01));
    QCOMPARE(rig.grid().currentStep(), 2);
}

// The run on the services alone, as the station plays it: the stored table's file, each row's
// set line in order, the supply's own line untouched by any window.
void TestListRun::playsOnTheServicesWithoutAWindow_data() {
    QTest::addColumn<int>("areaMode"); // 2^mode files
    QTest::addColumn<int>("file");
    QTest::addColumn<int>("firstRow"); // of that file in the table
    QTest::newRow("one file") << 0 << 1 << 1;
    QTest::newRow("file 3 of 4") << 2 << 3 << 101;
}

void TestListRun::playsOnTheServicesWithoutAWindow() {
    QFETCH(int, areaMode);
    QFETCH(int, file);
    QFETCH(int, firstRow);
    ServicesRig rig;
    QVERIFY(rig.bringUp());
    Services& services = *rig.services;
    ProgramParaRecord table;
    table.ListAreaIndex = areaMode;
    table.RunFileStepCountIndex = 1; // three steps
    for (int i = 0; i < 3; ++i)
        table.rows[firstRow - 1 + i] = {QString::number(file), QString::number(1.5 + i, 'f', 4),
                                        QStringLiteral("0.1000"), QStringLiteral("0.060")};
    StationListHost host(table, services.settings().Separators, file);
    ListRun run(services.link(), services.activity(), host);
    bool completed = false;
    connect(&run, &ListRun::completed, this, [&completed] { completed = true; });
    rig.sim.clearReceived();
    run.Start();
    QCOMPARE(services.activity().Current(), &ListRunActivity);
    QVERIFY(SimProcess::pumpUntil([&] { return completed && services.activity().IsIdle(); }, 5000));
    QStringList played;
    for (const QString& line : rig.sim.received())
        if (line.startsWith(QLatin1String("VOLT ")))
            played << line;
    QCOMPARE(played, (QStringList{setLine(1.5, 0.1), setLine(2.5, 0.1), setLine(3.5, 0.1)}));
}

QTEST_MAIN(TestListRun)
#include "tst_listrun.moc"
