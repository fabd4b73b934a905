// The voltage sweep: its decisions as plain functions, the run on the link alone, then the real
// main window stepping the simulated supply over a pty.
#include "app/MainForm.h"
#include "formrig.h"
#include "link/InstrumentLink.h"
#include "link/ModelTable.h"
#include "link/PollingCycle.h"
#include "linkrig.h"
#include "panel/VoltageSweepLayout.h"
#include "panel/VoltageSweepLogic.h"
#include "panel/VoltageSweepRun.h"
#include "panel/VoltageSweepView.h"
#include "settings/IniFile.h"
#include "testwidgets.h"
#include "widgets/Knob.h"
#include "widgets/NumericField.h"
#include "widgets/SevenSegmentDisplay.h"

#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <limits>
#include <memory>

using namespace qs;

// QTest::addColumn needs its column types known to Qt's metatype system, so the sweep range and
// refusal can be fetched from data rows below.
Q_DECLARE_METATYPE(qs::SweepRange)
Q_DECLARE_METATYPE(qs::SweepRefusal)

namespace {

// What the rig's helpers below look up and use at once; a test that calls them requires these.
constexpr const char* HelperControls[] = {
    "iAnalogVoltageSweepStart", "iAnalogVoltageSweepStop", "iAnalogVoltageSweepStep",
    "iAnalogVoltageSweepDelay", "ButtonVoltageRun",        "ButtonVoltagePause",
    "ButtonVoltageStop",        "PanelButtonVoltageRun",   "bsLabelVoltageSweepStepNowValue",
    "TimerVoltageSweep",
};

// A main window whose settings file points at its own simulated supply. Message boxes are
// recorded and closed, so a test fails instead of hanging.
struct Rig : FormRig {
    using FormRig::FormRig;

    // Finds the named numeric field among the window's children, through FormRig's child lookup.
    NumericField* field(const char* name) { return child<NumericField>(name); }
    // Fills the four sweep fields in the order start, stop, step, delay, with the delay in
    // seconds. A field may clamp what it is given to its own range, which is why the refused-start
    // checks widen the step field's range first and then read the value back.
    void setInputs(double start, double stop, double step, double seconds) {
        field("iAnalogVoltageSweepStart")->setValue(start);
        field("iAnalogVoltageSweepStop")->setValue(stop);
        field("iAnalogVoltageSweepStep")->setValue(step);
        field("iAnalogVoltageSweepDelay")->setValue(seconds);
    }
    // A real left click through the event system, so the button's handler runs before this returns
    // and the caller can inspect the panel at once.
    void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    // While a sweep runs, the Pause panel takes the Run panel's place. The Run panel being shown
    // therefore means no sweep is active.
    bool idle() { return !child<QWidget>("PanelButtonVoltageRun")->isHidden(); }
    // Reads the current step number from the label's text. toInt gives 0 for text that is not a
    // number.
    int stepNow() { return child<QLabel>("bsLabelVoltageSweepStepNowValue")->text().toInt(); }
    // The timer that paces the steps. Its interval is compared with SweepTimerInterval, and its
    // active state shows whether steps are still due.
    QTimer* sweepTimer() { return child<QTimer>("TimerVoltageSweep"); }
    // Resolves a timing row for the timing class the link's decoder chose, the same lookup the
    // sweep uses for its polling delays.
    int timingRow(TimingRow row) { return TimingTable(row, form->link().decoder().TimingClass); }
    // The set-voltage lines the supply has received, in order.
    QStringList voltLines() {
        // Built once. It keeps only lines where "VOLT " is followed by a digit, so other commands
        // are dropped and only set points remain.
        static const QRegularExpression set(QStringLiteral("^VOLT [0-9]"));
        // The filter keeps the supply's order of arrival. Callers clear the record just before
        // starting, so only the sweep's own lines are counted.
        return sim.received().filter(set);
    }
};

// The sweep as the program's services run it, without a window: the link, its polling and the
// owner of the supply on a simulated supply.
struct RunRig : LinkRig {
    // Members are built in declaration order after the LinkRig base, so the activity owner exists
    // before the run that is handed a reference to it.
    SupplyActivity activity{link.comm()};
    // The run works with the rig's link, polling and activity owner and with the settings record.
    // A change to settings.Para made before Start is the limit the run applies.
    VoltageSweepRun run{link, polling, activity, settings.Para};

    // Same filter as the window rig's, over this rig's simulated supply.
    QStringList voltLines() {
        static const QRegularExpression set(QStringLiteral("^VOLT [0-9]"));
        return sim.received().filter(set);
    }
};

// The expected set-point lines, fixed-point with four decimals and no padding: 0.3 gives "VOLT
// 0.3000" and 10 gives "VOLT 10.0000".
QStringList voltLinesFor(const QList<double>& volts) {
    QStringList lines;
    for (double v : volts)
        lines << QStringLiteral("VOLT %1").arg(v, 0, 'f', 4);
    return lines;
}

} // namespace

// The slots fall into three groups: the sweep's decisions as plain functions, the run on the link
// without a window, and the full main window. QtTest runs them in the order declared, and each
// _data slot feeds the slot of the same name.
class TestSweep : public QObject {
    Q_OBJECT
private slots:
    void stepCount_data();
    void stepCount();
    void stepVoltages_data();
    void stepVoltages();
    void editsAndPauseDuringASweep();
    void inputChecks_data();
    void inputChecks();
    void pacing_data();
    void pacing();
    void layoutKeepsControlsApart_data();
    void layoutKeepsControlsApart();

    // These use RunRig: the link, its polling and the activity owner on the simulated supply, with
    // no widgets.
    void runSendsEveryStepAndCompletes_data();
    void runSendsEveryStepAndCompletes();
    void runRefusesAndSendsNothing_data();
    void runRefusesAndSendsNothing();
    void runPausesTakesEditsAndStops();

    // These drive the real main window through its controls.
    void sweepSendsEveryStep_data();
    void sweepSendsEveryStep();
    void refusedStartSendsNothing_data();
    void refusedStartSendsNothing();
    void pauseHoldsResumeContinuesStopEnds();
    void slowSweepStepsAtOnce_data();
    void slowSweepStepsAtOnce();
    void settingsReadAndWritten_data();
    void settingsReadAndWritten();
    void noVoltageLimitLeavesEveryFieldUnbounded();
    void typedSeparatorStartsAFraction_data();
    void typedSeparatorStartsAFraction();
};

// The count column is qint32, matching SweepStepCount's result, so QCOMPARE compares like types.
void TestSweep::stepCount_data() {
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("stop");
    QTest::addColumn<double>("step");
    QTest::addColumn<qint32>("count");
    // Both ends are counted: 1, 2, …, 10 is ten set points.
    QTest::newRow("1 to 10 by 1") << 1.0 << 10.0 << 1.0 << 10;
    // 1 / 0.3 gives three whole steps past the start (0.3, 0.6, 0.9). The stop value is added as a
    // shortened last step, for 5 in all.
    QTest::newRow("0 to 1 by 0.3, last cut") << 0.0 << 1.0 << 0.3 << 5;
    QTest::newRow("1 to 1.5 by 1, last cut") << 1.0 << 1.5 << 1.0 << 2;
    // 0.3 / 0.1 is just below 3 in binary; the 0.99999 absorbs it.
    QTest::newRow("0 to 0.3 by 0.1") << 0.0 << 0.3 << 0.1 << 4;
    QTest::newRow("0 to 1 by 0.1") << 0.0 << 1.0 << 0.1 << 11;
    // A span far smaller than one step still yields the start and the stop, so the count never
    // drops below 2.
    QTest::newRow("span far below a step: at least 2") << 0.0 << 0.0001 << 100.0 << 2;
    // 120 / 0.0001 is 1,200,000 steps, plus the start point, gives 1,200,001.
    QTest::newRow("finest step over the whole range") << 0.0 << 120.0 << 0.0001 << 1200001;
    // 1e12 / 0.0001 is 1e16 steps, far past qint32. The count is expected to stop at the largest
    // qint32 rather than wrap.
    QTest::newRow("beyond a counter") << 0.0 << 1e12 << 0.0001 << std::numeric_limits<qint32>::max();
}

void TestSweep::stepCount() {
    QFETCH(double, start);
    QFETCH(double, stop);
    QFETCH(double, step);
    QFETCH(qint32, count);
    QCOMPARE(SweepStepCount(start, stop, step), count);
}

void TestSweep::stepVoltages_data() {
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("stop");
    QTest::addColumn<double>("step");
    QTest::addColumn<QList<double>>("volts");
    QTest::newRow("1 to 10 by 1") << 1.0 << 10.0 << 1.0 << QList<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("0 to 1 by 0.3") << 0.0 << 1.0 << 0.3 << QList<double>{0, 0.3, 0.6, 0.9, 1.0};
    QTest::newRow("1 to 1.5 by 1") << 1.0 << 1.5 << 1.0 << QList<double>{1.0, 1.5};
}

void TestSweep::stepVoltages() {
    QFETCH(double, start);
    QFETCH(double, stop);
    QFETCH(double, step);
    QFETCH(QList<double>, volts);
    // begin takes the step size and the count. Each takeStep is given the start and stop afresh
    // and returns the voltage, the progress fraction and whether it was the last step.
    VoltageSweepLogic logic;
    logic.begin(step, SweepStepCount(start, stop, step));
    QList<double> taken;
    QList<double> fractions;
    VoltageSweepLogic::Step s;
    do {
        s = logic.takeStep(start, stop);
        taken << s.voltage;
        fractions << s.fraction;
    } while (!s.last && taken.size() < 100);
    QCOMPARE(taken, volts);
    // The fraction is index over count, so it reaches exactly 1.0 on the last step. For 0 to 1 by
    // 0.3 (5 steps) the first fraction is 0.2.
    QCOMPARE(fractions.last(), 1.0);
    QCOMPARE(fractions.first(), 1.0 / volts.size());
}

void TestSweep::editsAndPauseDuringASweep() {
    VoltageSweepLogic logic;
    // togglePause returns the state it leaves behind: true when now paused. With no sweep begun
    // there is nothing to pause, so it returns false and the state stays Idle.
    QVERIFY(!logic.togglePause()); // idle: nothing to pause
    QCOMPARE(logic.state(), VoltageSweepLogic::State::Idle);
    logic.begin(1.0, SweepStepCount(1, 10, 1));
    // Takes step 1 (1 V), so the pause below interrupts a sweep that is under way.
    logic.takeStep(1, 10);
    QVERIFY(logic.togglePause());
    QVERIFY(logic.isPaused() && logic.isActive());
    QVERIFY(!logic.togglePause());
    QCOMPARE(logic.state(), VoltageSweepLogic::State::Running);
    // A lowered stop applies from the next step; the step count stays.
    QCOMPARE(logic.takeStep(1, 10).voltage, 2.0);
    // Step 3 would be 1 + 2 × 1 = 3 V. The stop has been lowered to 2.5, so the voltage is held at
    // 2.5.
    QCOMPARE(logic.takeStep(1, 2.5).voltage, 2.5);
    QCOMPARE(logic.takeStep(1, 2.5).voltage, 2.5);
    // Steps 3 and 4 were both capped, yet the index still advanced. The step count fixed at begin
    // does not shrink.
    QCOMPARE(logic.nextIndex(), 5);
    // A raised start moves the remaining steps.
    QCOMPARE(logic.takeStep(3, 10).voltage, 7.0);
    logic.togglePause();
    // Stopping from a pause clears both the active and the paused state.
    logic.stop();
    QVERIFY(!logic.isActive() && !logic.isPaused());
    // A new sweep starts running from its first step, whatever the last one was doing.
    logic.begin(0.5, 3);
    QCOMPARE(logic.state(), VoltageSweepLogic::State::Running);
    QCOMPARE(logic.takeStep(0, 1).index, 1);
}

void TestSweep::inputChecks_data() {
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("stop");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("error");
    QTest::newRow("fine") << 1.0 << 10.0 << 1.0 << int(SweepInputError::None);
    QTest::newRow("start equals stop") << 5.0 << 5.0 << 1.0 << int(SweepInputError::StartNotBelowStop);
    QTest::newRow("start above stop") << 6.0 << 5.0 << 1.0 << int(SweepInputError::StartNotBelowStop);
    // With start equal to stop and a zero step, the start/stop check comes first and is the error
    // reported.
    QTest::newRow("start equals stop wins over step")
        << 5.0 << 5.0 << 0.0 << int(SweepInputError::StartNotBelowStop);
    QTest::newRow("step zero") << 1.0 << 10.0 << 0.0 << int(SweepInputError::StepNotPositive);
    QTest::newRow("step negative") << 1.0 << 10.0 << -0.5 << int(SweepInputError::StepNotPositive);
}

void TestSweep::inputChecks() {
    QFETCH(double, start);
    QFETCH(double, stop);
    QFETCH(double, step);
    QFETCH(int, error);
    // The enum is carried as an int in the data column and compared the same way.
    QCOMPARE(int(CheckSweepInputs(start, stop, step)), error);
}

void TestSweep::pacing_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("atOnce");
    QTest::addColumn<bool>("holdsPollingOnStandard");
    QTest::addColumn<bool>("fastStop");
    // At 0.19 s or less (190 ms) a step holds polling on the standard timing class. From 0.191 s
    // it no longer does.
    QTest::newRow("0.05 s") << 0.05 << 50 << false << true << true;
    QTest::newRow("0.19 s") << 0.19 << 190 << false << true << true;
    QTest::newRow("0.191 s") << 0.191 << 191 << false << false << true;
    QTest::newRow("0.499 s") << 0.499 << 499 << false << false << true;
    // From 500 ms on, the stop uses the ordinary poll delay instead of the fast one.
    QTest::newRow("0.5 s") << 0.5 << 500 << false << false << false;
    // The interval drops the fraction of a millisecond: 0.9999 s gives 999 ms, still below the 1 s
    // at which the first step is taken at once.
    QTest::newRow("0.9999 s") << 0.9999 << 999 << false << false << false;
    QTest::newRow("1 s") << 1.0 << 1000 << true << false << false;
    QTest::newRow("2 s") << 2.0 << 2000 << true << false << false;
}

void TestSweep::pacing() {
    QFETCH(double, seconds);
    QFETCH(int, interval);
    QFETCH(bool, atOnce);
    QFETCH(bool, holdsPollingOnStandard);
    QFETCH(bool, fastStop);
    QCOMPARE(SweepTimerInterval(seconds), interval);
    QCOMPARE(SweepRunsFirstStepAtOnce(seconds), atOnce);
    // The second argument is the timing class: 0 for the standard one, 1 for the fast one.
    QCOMPARE(SweepStepHoldsPolling(interval, 0), holdsPollingOnStandard);
    QVERIFY(!SweepStepHoldsPolling(interval, 1)); // the fast class never needs it
    QCOMPARE(SweepStopPollRow(interval),
             fastStop ? TimingRow::SweepStopFastPollDelay : TimingRow::SweepStopPollDelay);
}

void TestSweep::layoutKeepsControlsApart_data() {
    QTest::addColumn<QSize>("panel");
    QTest::newRow("smallest window") << QSize(223, 130);
    QTest::newRow("design size") << QSize(431, 245);
    QTest::newRow("large screen") << QSize(541, 334);
}

void TestSweep::layoutKeepsControlsApart() {
    QFETCH(QSize, panel);
    // Each rectangle must lie inside the panel, have a positive size and overlap no other, except
    // the Run and Pause pair, which occupy the same place.
    auto check = [](const QHash<QString, QRect>& rects, const QSize& size) {
        for (auto a = rects.constBegin(); a != rects.constEnd(); ++a) {
            QVERIFY2(QRect(QPoint(0, 0), size).contains(a.value()), qPrintable(a.key()));
            QVERIFY2(a.value().width() > 0 && a.value().height() > 0, qPrintable(a.key()));
            for (auto b = std::next(a); b != rects.constEnd(); ++b) {
                // Run and Pause share one place; only one of them shows at a time.
                const QSet<QString> pair{a.key(), b.key()};
                if (pair != QSet<QString>{QStringLiteral("PanelButtonVoltageRun"),
                                          QStringLiteral("PanelButtonVoltagePause")})
                    QVERIFY2(!a.value().intersects(b.value()), qPrintable(a.key() + " / " + b.key()));
            }
        }
    };
    // Rectangles keyed by the controls' object names, computed for the panel's size alone.
    const QHash<QString, QRect> rects = VoltageSweepLayout::PanelRects(panel.width(), panel.height());
    check(rects, panel);
    // The sweeping sub-panel lays out its own children in its own coordinates, so those are
    // checked against its size.
    const QSize sweeping = rects.value(QStringLiteral("PanelVoltageSweeping")).size();
    check(VoltageSweepLayout::SweepingRects(sweeping.width(), sweeping.height()), sweeping);
    QVERIFY(VoltageSweepLayout::FontPixelSize(panel) >= 8);

    // The real controls land there, in a panel that is resized after they were built.
    QFrame frame;
    VoltageSweepView view(&frame);
    // Shown at a small size first and resized afterwards, so the view has to redo its layout on
    // resize rather than only when it is built. processEvents delivers the pending resize events.
    frame.resize(100, 60);
    frame.show();
    frame.resize(panel);
    QCoreApplication::processEvents();
    QCOMPARE(view.geometry(), QRect(QPoint(0, 0), panel));
    for (auto it = rects.constBegin(); it != rects.constEnd(); ++it) {
        // Every control named in the layout is looked up in the real view and must sit exactly
        // where the layout puts it.
        QS_FIND(QWidget, control, &view, it.key());
        QCOMPARE(control->geometry(), it.value());
    }
    // The Run button itself is 2 px wider and taller than the panel rectangle named for it.
    QCOMPARE(view.ButtonVoltageRun->geometry().size(),
             rects.value("PanelButtonVoltageRun").size() + QSize(2, 2));
}

void TestSweep::runSendsEveryStepAndCompletes_data() {
    QTest::addColumn<SweepRange>("range");
    QTest::addColumn<double>("cvMax");
    QTest::addColumn<QList<double>>("volts");
    // The range fields are start, stop, step and seconds per step.
    QTest::newRow("1 to 3 by 1") << SweepRange{1, 3, 1, 0.05} << 120.0 << QList<double>{1, 2, 3};
    QTest::newRow("0 to 1 by 0.3, ends at the stop value")
        << SweepRange{0, 1, 0.3, 0.05} << 120.0 << QList<double>{0, 0.3, 0.6, 0.9, 1.0};
    QTest::newRow("slow: first step at once") << SweepRange{2, 3, 1, 1.0} << 120.0 << QList<double>{2, 3};
    // Without a knob the run itself keeps the set point within the voltage limit.
    QTest::newRow("above the voltage limit")
        << SweepRange{1, 4, 1, 0.05} << 2.5 << QList<double>{1, 2, 2.5, 2.5};
}

void TestSweep::runSendsEveryStepAndCompletes() {
    QFETCH(SweepRange, range);
    QFETCH(double, cvMax);
    QFETCH(QList<double>, volts);
    RunRig rig;
    QVERIFY(rig.bringUp());
    // Set after start-up and before Start, so this is the limit the run applies.
    rig.settings.Para.CV_MAX = cvMax;
    QSignalSpy began(&rig.run, &VoltageSweepRun::began);
    QSignalSpy steps(&rig.run, &VoltageSweepRun::stepTaken);
    QSignalSpy completed(&rig.run, &VoltageSweepRun::completed);
    QSignalSpy ended(&rig.run, &VoltageSweepRun::ended);
    // Discards what start-up sent, so only the sweep's set points remain.
    rig.sim.clearReceived();

    QCOMPARE(rig.run.Start(range), SweepRefusal::None);
    QCOMPARE(rig.activity.Current(), &VoltageSweepActivity);
    QVERIFY(rig.run.isRunning());
    QCOMPARE(began.size(), 1);
    // began carries the step count.
    QCOMPARE(began.at(0).at(0).toInt(), volts.size());
    // Only a sweep of 1 s or more per step emits its first stepTaken inside Start itself.
    QCOMPARE(steps.size(), SweepRunsFirstStepAtOnce(range.stepTime) ? 1 : 0);
    // While the sweep runs, polling switches to the sweep's own delay for this timing class.
    QCOMPARE(rig.polling.TimerAutoReadVCM()->interval(),
             TimingTable(TimingRow::SweepRunPollDelay, rig.link.decoder().TimingClass));
    // A second start while it runs is refused.
    QCOMPARE(rig.run.Start(range), SweepRefusal::Busy);

    // The timeout grows with the sweep: 5 s plus 1 s per step.
    QVERIFY(SimProcess::pumpUntil([&] { return rig.activity.IsIdle(); }, 5000 + 1000 * volts.size()));
    // The last set point can reach the simulator after the activity has ended, so it is waited for
    // separately.
    QVERIFY(SimProcess::pumpUntil([&] { return rig.voltLines().size() >= volts.size(); }, 2000));
    QCOMPARE(rig.voltLines(), voltLinesFor(volts));
    QCOMPARE(completed.size(), 1);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(steps.size(), volts.size());
    // stepTaken carries the step index, the voltage and the fraction, in that order.
    QCOMPARE(steps.last().at(0).toInt(), volts.size());
    QCOMPARE(steps.last().at(2).toDouble(), 1.0);
    QVERIFY(!rig.run.isRunning());
    QVERIFY(!rig.run.stepTimer()->isActive());
    // Polling is back on once the sweep has ended.
    QVERIFY(rig.polling.PollingEnabled());
    QCOMPARE(rig.sim.state().value(QStringLiteral("volt")).toDouble(), volts.last());
}

void TestSweep::runRefusesAndSendsNothing_data() {
    QTest::addColumn<SweepRange>("range");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<SweepRefusal>("refusal");
    // An empty situation means a supply that is up and free; "busy" and "offline" set up the other
    // refusals.
    QTest::newRow("start equals stop") << SweepRange{5, 5, 1, 0.05} << "" << SweepRefusal::StartNotBelowStop;
    QTest::newRow("start above stop") << SweepRange{6, 5, 1, 1} << "" << SweepRefusal::StartNotBelowStop;
    QTest::newRow("step zero") << SweepRange{1, 10, 0, 1} << "" << SweepRefusal::StepNotPositive;
    QTest::newRow("step negative") << SweepRange{1, 10, -1, 0.05} << "" << SweepRefusal::StepNotPositive;
    QTest::newRow("another activity has the supply")
        << SweepRange{1, 10, 1, 1} << "busy" << SweepRefusal::Busy;
    QTest::newRow("supply not connected")
        << SweepRange{1, 10, 1, 1} << "offline" << SweepRefusal::NotConnected;
}

void TestSweep::runRefusesAndSendsNothing() {
    QFETCH(SweepRange, range);
    QFETCH(QString, situation);
    QFETCH(SweepRefusal, refusal);
    // Static, so the descriptor's address stays valid as the activity owner's current pointer and
    // can be compared below.
    static constexpr ActivityDescriptor Other{"OTHER", "other", {"", ""}, false};
    RunRig rig;
    if (situation == QLatin1String("offline"))
        QVERIFY(rig.start()); // no start-up: the supply never answered
    else
        QVERIFY(rig.bringUp());
    // A nonzero token only in the busy case. 0 stands for holding no activity.
    const SupplyActivity::Token other = situation == QLatin1String("busy") ? rig.activity.Begin(&Other) : 0;
    QSignalSpy began(&rig.run, &VoltageSweepRun::began);
    QSignalSpy told(&rig.link.comm(), &CommLink::errorMessage);
    rig.sim.clearReceived();

    QCOMPARE(rig.run.Start(range), refusal);
    // A refusal leaves the owner as it found it: the other activity, or none.
    QCOMPARE(rig.activity.Current(), other ? &Other : NoActivity);
    QVERIFY(!rig.run.isRunning());
    QVERIFY(!rig.run.stepTimer()->isActive());
    QCOMPARE(began.size(), 0);
    // The link says why the supply cannot be reached; the caller says nothing more.
    QCOMPARE(told.size(), refusal == SweepRefusal::NotConnected ? 1 : 0);
    // The pause gives any stray set point time to arrive before the check that none was sent.
    QTest::qWait(300);
    QVERIFY(rig.voltLines().isEmpty());
}

void TestSweep::runPausesTakesEditsAndStops() {
    RunRig rig;
    QVERIFY(rig.bringUp());
    QSignalSpy completed(&rig.run, &VoltageSweepRun::completed);
    QSignalSpy ended(&rig.run, &VoltageSweepRun::ended);
    QSignalSpy steps(&rig.run, &VoltageSweepRun::stepTaken);
    rig.sim.clearReceived();
    QCOMPARE(rig.run.Start({1, 10, 1, 0.05}), SweepRefusal::None);
    // At least three steps are taken before pausing, so the steps after the resume are above the
    // 3.5 V stop and get capped.
    QVERIFY(SimProcess::pumpUntil([&] { return steps.size() >= 3; }, 5000));

    // TogglePause returns true when it has paused. The step timer stops at once.
    QVERIFY(rig.run.TogglePause());
    QVERIFY(!rig.run.stepTimer()->isActive());
    const int held = int(steps.size());
    QTest::qWait(300);
    QCOMPARE(steps.size(), held);
    QCOMPARE(rig.activity.Current(), &VoltageSweepActivity); // a pause keeps the supply

    // A stop edited meanwhile applies from the next step.
    rig.run.SetStartStop(1, 3.5);
    QVERIFY(!rig.run.TogglePause());
    QVERIFY(SimProcess::pumpUntil([&] { return steps.size() > held; }, 2000));
    // The first step after the resume (index 4 or more) would be 4 V or higher. It is capped to
    // the new 3.5 V stop.
    QCOMPARE(steps.at(held).at(1).toDouble(), 3.5);

    // Stop ends the run synchronously: ended has fired and the supply is free before the next
    // line. completed stays 0 because the sweep did not finish.
    rig.run.Stop();
    QCOMPARE(ended.size(), 1);
    QVERIFY(rig.activity.IsIdle());
    QVERIFY(!rig.run.isRunning());
    QVERIFY(!rig.run.stepTimer()->isActive());
    QCOMPARE(completed.size(), 0);
    const int taken = int(steps.size());
    QVERIFY(taken < 10);
    QTest::qWait(300);
    QCOMPARE(steps.size(), taken);
    // Expected set points: the ramp up to the pause, then 3.5 V for every step taken after it.
    QList<double> volts{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int i = held; i < taken; ++i)
        volts[i] = 3.5;
    QVERIFY(SimProcess::pumpUntil([&] { return rig.voltLines().size() >= taken; }, 2000));
    QCOMPARE(rig.voltLines(), voltLinesFor(volts.mid(0, taken)));
    QVERIFY(rig.polling.PollingEnabled());
    // Stopping again, or pausing, with nothing running changes nothing.
    rig.run.Stop();
    QVERIFY(!rig.run.TogglePause());
    QCOMPARE(ended.size(), 1);
}

void TestSweep::sweepSendsEveryStep_data() {
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("stop");
    QTest::addColumn<double>("step");
    QTest::addColumn<QList<double>>("volts");
    QTest::newRow("1 to 10 by 1") << 1.0 << 10.0 << 1.0 << QList<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("0 to 1 by 0.3, ends at the stop value")
        << 0.0 << 1.0 << 0.3 << QList<double>{0, 0.3, 0.6, 0.9, 1.0};
}

void TestSweep::sweepSendsEveryStep() {
    QFETCH(double, start);
    QFETCH(double, stop);
    QFETCH(double, step);
    QFETCH(QList<double>, volts);
    Rig rig;
    // Checks that every control the rig's helpers look up exists before any of them is used.
    QS_REQUIRE_NAMED(rig.form, HelperControls);
    QS_FIND(QProgressBar, gauge, rig.form, "bsSkinGaugeProgramRun");
    QS_FIND(QWidget, pausePanel, rig.form, "PanelButtonVoltagePause");
    QS_FIND(QWidget, stopButton, rig.form, "ButtonVoltageStop");
    QS_FIND(QLabel, stepCount, rig.form, "bsLabelVoltageSweepStepCountValue");
    QS_FIND(Knob, knob, rig.form, "iKnobVoltage");
    QS_FIND(QWidget, hotKeys, rig.form, "PanelHotKeyMain");
    QS_FIND(QWidget, output, rig.form, "ImageOutputState");
    QS_FIND(QWidget, sweepPanel, rig.form, "PanelVoltageSweepMain");
    QS_FIND(QWidget, plot, rig.form, "iPlotPower");
    QS_FIND(QWidget, remote, rig.form, "ImageRemoteState");
    QS_FIND(QWidget, runGauge, rig.form, "PanelProgramRunGuage");
    QS_FIND(SevenSegmentDisplay, setValue, rig.form, "iAnalogVoltageSetValue");
    QS_FIND(SevenSegmentDisplay, stepVoltage, rig.form, "iAnalogVoltageSweepStepNow");
    QS_FIND(QWidget, sweeping, rig.form, "PanelVoltageSweeping");
    // Waits until the window is working with the supply, so the sweep is not refused as not
    // connected.
    QVERIFY(rig.waitWorking());
    QList<int> progress;
    // Records each value the gauge takes, in order. valueChanged fires only on a change, so each
    // value appears once.
    connect(gauge, &QProgressBar::valueChanged, this, [&](int value) { progress << value; });
    rig.setInputs(start, stop, step, 0.05);
    rig.sim.clearReceived();
    // The click starts the sweep synchronously; the checks just below see the panel before any
    // step event has run.
    rig.click("ButtonVoltageRun");

    // Sweeping: the sweep panel and the plot stay usable, the rest of the panel is locked.
    QVERIFY(!rig.idle());
    QVERIFY(!pausePanel->isHidden());
    QVERIFY(stopButton->isEnabled());
    QCOMPARE(stepCount->text(), QString::number(volts.size()));
    QVERIFY(!knob->isEnabled());
    QVERIFY(!hotKeys->isEnabled());
    QVERIFY(!output->isEnabled());
    QVERIFY(sweepPanel->isEnabled());
    QVERIFY(plot->isEnabled());
    QVERIFY(remote->isEnabled());
    QCOMPARE(rig.form->polling().TimerAutoReadVCM()->interval(), rig.timingRow(TimingRow::SweepRunPollDelay));
    // 0.05 s per step gives a 50 ms timer.
    QCOMPARE(rig.sweepTimer()->interval(), 50);

    QVERIFY(SimProcess::pumpUntil([&] { return rig.idle(); }, 10000));
    const QStringList expected = voltLinesFor(volts);
    QVERIFY(SimProcess::pumpUntil([&] { return rig.voltLines().size() >= expected.size(); }, 2000));
    QCOMPARE(rig.voltLines(), expected);

    // The gauge counted the steps, then went away; the knob and set value followed the sweep.
    QList<int> percents;
    // One gauge value per step: for 10 steps 10, 20, …, 100; for 5 steps 20, 40, …, 100. Then 0
    // when the gauge is reset.
    for (int i = 1; i <= volts.size(); ++i)
        percents << qRound(100.0 * i / volts.size());
    percents << 0;
    QCOMPARE(progress, percents);
    QVERIFY(runGauge->isHidden());
    // The last step is the stop value, so the knob, the set value and the step display all end
    // there.
    QCOMPARE(knob->position(), stop);
    QCOMPARE(setValue->value(), stop);
    QCOMPARE(stepVoltage->value(), stop);
    QCOMPARE(rig.stepNow(), volts.size());
    // Idle again and unlocked.
    QVERIFY(!rig.sweepTimer()->isActive());
    QVERIFY(pausePanel->isHidden());
    QVERIFY(sweeping->isHidden());
    QVERIFY(!stopButton->isEnabled());
    QVERIFY(knob->isEnabled());
    QVERIFY(hotKeys->isEnabled());
    QVERIFY(rig.form->polling().PollingEnabled());
    // Any message box that appeared is reported by its text.
    QVERIFY2(rig.boxes.isEmpty(), qPrintable(rig.boxes.join(QLatin1Char('\n'))));
    // The supply really went there.
    QCOMPARE(rig.sim.state().value(QStringLiteral("volt")).toDouble(), stop);
}

void TestSweep::refusedStartSendsNothing_data() {
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("stop");
    QTest::addColumn<double>("step");
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("message");
    QTest::newRow("start equals stop") << 5.0 << 5.0 << 1.0 << EnglishLanguage << false
                                       << "End value should be bigger than begin value, please reset it.";
    QTest::newRow("start above stop, Chinese") << 6.0 << 5.0 << 1.0 << ChineseLanguage << false
                                               << QString::fromUtf8("停止值要大于开始值，请重新设置！");
    QTest::newRow("step zero") << 1.0 << 10.0 << 0.0 << EnglishLanguage << false
                               << "The step value should be bigger than 0, please reset it.";
    QTest::newRow("step negative, Chinese") << 1.0 << 10.0 << -1.0 << ChineseLanguage << false
                                            << QString::fromUtf8("电压步进要大于0，请重新设置！");
    // With --silent the supply does not answer, so Run is refused for communication instead of for
    // the inputs.
    QTest::newRow("supply not answering") << 1.0 << 10.0 << 1.0 << EnglishLanguage << true
                                          << "Communication failed. Please clear the fault and try again.";
}

void TestSweep::refusedStartSendsNothing() {
    QFETCH(double, start);
    QFETCH(double, stop);
    QFETCH(double, step);
    QFETCH(UiLanguage, language);
    QFETCH(bool, silent);
    QFETCH(QString, message);
    Rig rig(language, silent ? QStringList{QStringLiteral("--silent")} : QStringList{});
    QS_REQUIRE_NAMED(rig.form, HelperControls);
    QS_FIND(QWidget, knob, rig.form, "iKnobVoltage");
    QS_FIND(QWidget, runGauge, rig.form, "PanelProgramRunGuage");
    // The silent supply never starts working, so there is nothing to wait for.
    if (!silent)
        QVERIFY(rig.waitWorking());
    // The step field keeps its value above 0; the check behind it still guards a step that is not.
    if (step <= 0)
        rig.field("iAnalogVoltageSweepStep")->setRange(-10, 100);
    rig.setInputs(start, stop, step, 0.05);
    QCOMPARE(rig.field("iAnalogVoltageSweepStep")->value(), step);
    rig.click("ButtonVoltageRun");
    // Exactly one box, with the refusal's text in the chosen language. The size check after the
    // wait confirms no second box follows.
    QCOMPARE(rig.boxes, QStringList{message});
    QTest::qWait(300);
    QVERIFY(rig.voltLines().isEmpty());
    QVERIFY(rig.idle());
    QVERIFY(!rig.sweepTimer()->isActive());
    QVERIFY(knob->isEnabled());
    QVERIFY(runGauge->isHidden());
    QCOMPARE(rig.boxes.size(), 1);
}

void TestSweep::pauseHoldsResumeContinuesStopEnds() {
    Rig rig;
    QS_REQUIRE_NAMED(rig.form, HelperControls);
    QS_FIND(QPushButton, pause, rig.form, "ButtonVoltagePause");
    QS_FIND(Knob, knob, rig.form, "iKnobVoltage");
    QS_FIND(QWidget, sweeping, rig.form, "PanelVoltageSweeping");
    QS_FIND(QWidget, stopButton, rig.form, "ButtonVoltageStop");
    QS_FIND(QWidget, hotKeys, rig.form, "PanelHotKeyMain");
    QS_FIND(QWidget, output, rig.form, "ImageOutputState");
    QS_FIND(QWidget, runGauge, rig.form, "PanelProgramRunGuage");
    QVERIFY(rig.waitWorking());
    rig.setInputs(1, 10, 1, 0.05);
    rig.sim.clearReceived();
    rig.click("ButtonVoltageRun");
    QCOMPARE(pause->text(), QStringLiteral("Pause"));
    // Each step sends one set point, and step i is i V, so the step number also tells which lines
    // to expect.
    QVERIFY(SimProcess::pumpUntil([&] { return rig.stepNow() >= 3; }, 5000));

    rig.click("ButtonVoltagePause");
    QCOMPARE(pause->text(), QStringLiteral("Resume"));
    QVERIFY(!rig.sweepTimer()->isActive());
    const int held = rig.stepNow();
    QTest::qWait(400);
    QCOMPARE(rig.stepNow(), held);
    QCOMPARE(rig.voltLines(), voltLinesFor({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).mid(0, held));
    // The knob followed the sweep to the last step taken before the pause.
    QCOMPARE(knob->position(), double(held));
    QVERIFY(!knob->isEnabled()); // still locked while paused
    // The caption follows the language and still says what a click does.
    rig.form->ChangeLanguage(ChineseLanguage);
    QCOMPARE(pause->text(), QString::fromUtf8("继续"));
    rig.form->ChangeLanguage(EnglishLanguage);
    QCOMPARE(pause->text(), QStringLiteral("Resume"));

    rig.click("ButtonVoltagePause");
    QCOMPARE(pause->text(), QStringLiteral("Pause"));
    QVERIFY(SimProcess::pumpUntil([&] { return rig.voltLines().size() > held; }, 2000));
    // The resume continues with the next step; after step 3 it sends "VOLT 4.0000".
    QCOMPARE(rig.voltLines().at(held), QStringLiteral("VOLT %1.0000").arg(held + 1));

    // Stop, from a second pause: polling rests longer after a fast sweep, then the panel is idle
    // and unlocked.
    rig.click("ButtonVoltagePause");
    QCOMPARE(pause->text(), QStringLiteral("Resume"));
    int pollDelayAtStop = 0;
    // Queued before the click, so it reads the polling interval the first time events are
    // processed, catching the delay set at the stop.
    QTimer::singleShot(0, this,
                       [&] { pollDelayAtStop = rig.form->polling().TimerAutoReadVCM()->interval(); });
    rig.click("ButtonVoltageStop");
    // A 50 ms step is below 500 ms, so the stop uses the fast poll delay.
    QCOMPARE(pollDelayAtStop, rig.timingRow(TimingRow::SweepStopFastPollDelay));
    QVERIFY(rig.idle());
    QVERIFY(sweeping->isHidden());
    QVERIFY(!stopButton->isEnabled());
    QVERIFY(knob->isEnabled());
    QVERIFY(hotKeys->isEnabled());
    QVERIFY(output->isEnabled());
    QVERIFY(runGauge->isHidden());
    const int sent = rig.voltLines().size();
    QTest::qWait(300);
    QCOMPARE(rig.voltLines().size(), sent);
    // Stopped before the last of the ten steps, and nothing more is sent afterwards.
    QVERIFY(sent < 10);
    QCOMPARE(rig.voltLines(), voltLinesFor({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).mid(0, sent));

    // A new run starts over from the first step, not paused, with the button reading "Pause".
    rig.click("ButtonVoltageRun");
    QCOMPARE(pause->text(), QStringLiteral("Pause"));
    QVERIFY(SimProcess::pumpUntil([&] { return rig.voltLines().size() > sent; }, 2000));
    // The new run's first line is step 1 again, not a continuation of the stopped run.
    QCOMPARE(rig.voltLines().at(sent), QStringLiteral("VOLT 1.0000"));
    // Ends the second run before the rig is destroyed.
    rig.click("ButtonVoltageStop");
}

void TestSweep::slowSweepStepsAtOnce_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<bool>("atOnce");
    QTest::newRow("0.05 s") << 0.05 << false;
    QTest::newRow("just under 1 s") << 0.999 << false;
    // The first step is taken at once from 1 s per step. Just under 1 s it waits for the timer.
    QTest::newRow("1 s") << 1.0 << true;
    QTest::newRow("2.5 s") << 2.5 << true;
}

void TestSweep::slowSweepStepsAtOnce() {
    QFETCH(double, seconds);
    QFETCH(bool, atOnce);
    Rig rig;
    QS_REQUIRE_NAMED(rig.form, HelperControls);
    QS_FIND(Knob, knob, rig.form, "iKnobVoltage");
    QS_FIND(QWidget, runGauge, rig.form, "PanelProgramRunGuage");
    QS_FIND(SevenSegmentDisplay, stepVoltage, rig.form, "iAnalogVoltageSweepStepNow");
    QVERIFY(rig.waitWorking());
    // Before the sweep the knob shows the simulated supply's own set point, 5 V.
    QCOMPARE(knob->position(), 5.0); // the supply's own set point
    rig.setInputs(1, 10, 1, seconds);
    rig.sim.clearReceived();
    rig.click("ButtonVoltageRun");
    // No event has run since the click: only a step made at once can have moved anything.
    QCOMPARE(rig.sweepTimer()->interval(), SweepTimerInterval(seconds));
    QVERIFY(rig.sweepTimer()->isActive());
    // Only a step taken inside the click can have moved the knob from 5 V to the first step's 1 V.
    QCOMPARE(knob->position(), atOnce ? 1.0 : 5.0);
    QCOMPARE(runGauge->isHidden(), !atOnce);
    // The step display and the step counter show step 1 as soon as the sweep starts, whether or
    // not it has been sent.
    QCOMPARE(stepVoltage->value(), 1.0);
    QCOMPARE(rig.stepNow(), 1);
    rig.click("ButtonVoltageStop");
    QTest::qWait(200);
    // Only the at-once case has sent its 1 V set point before the stop.
    QCOMPARE(rig.voltLines(), atOnce ? QStringList{QStringLiteral("VOLT 1.0000")} : QStringList{});
}

void TestSweep::settingsReadAndWritten_data() {
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QList<double>>("record");
    QTest::addColumn<QList<double>>("fields");
    QTest::newRow("no section: defaults")
        << QStringList{} << QList<double>{1, 10, 1, 1} << QList<double>{1, 10, 1, 1};
    QTest::newRow("stored values") << QStringList{"2.5", "7", "0.25", "0.5"}
                                   << QList<double>{2.5, 7, 0.25, 0.5} << QList<double>{2.5, 7, 0.25, 0.5};
    // The default voltage limit is 120 V.
    QTest::newRow("outside the ranges")
        << QStringList{"-3", "500", "0", "100000"} << QList<double>{-3, 500, 0, 100000}
        << QList<double>{0, 120, 0.0001, 86400};
    QTest::newRow("below the minimums")
        << QStringList{"1", "2", "0.00001", "0.01"} << QList<double>{1, 2, 0.00001, 0.01}
        << QList<double>{1, 2, 0.0001, 0.05};
}

void TestSweep::settingsReadAndWritten() {
    QFETCH(QStringList, stored);
    QFETCH(QList<double>, record);
    QFETCH(QList<double>, fields);
    // Parallel arrays: each settings key belongs to the field of the same index.
    const char* keys[] = {"VoltSweepStart", "VoltSweepStop", "VoltSweepStep", "VoltSweepDelay"};
    const char* names[] = {"iAnalogVoltageSweepStart", "iAnalogVoltageSweepStop", "iAnalogVoltageSweepStep",
                           "iAnalogVoltageSweepDelay"};
    const QString section = QStringLiteral("VoltSweepPara");
    // No supply is needed: the window reads its settings when it is created and writes them when
    // it closes.
    FormRig rig(EnglishLanguage, {}, FormRig::NoSupply, [&](IniFile& ini) {
        ini.writeString(QStringLiteral("SystemPara"), QStringLiteral("CV_MAX"), QStringLiteral("120"));
        // An empty list writes no sweep section, so the defaults 1, 10, 1 and 1 apply.
        for (int i = 0; i < stored.size(); ++i)
            ini.writeString(section, QLatin1String(keys[i]), stored[i]);
    });
    QVERIFY(rig.ready);
    // Read straight from the settings record, which is not clamped by the fields.
    const SystemParaRecord& para = rig.form->settings().Para;
    QCOMPARE(
        (QList<double>{para.VoltSweepStart, para.VoltSweepStop, para.VoltSweepStep, para.VoltSweepDelay}),
        record);
    for (int i = 0; i < 4; ++i) {
        QS_FIND(NumericField, field, rig.form, QLatin1String(names[i]));
        QCOMPARE(field->value(), fields[i]);
    }

    const QList<double> edited{3.5, 8, 0.125, 0.25};
    for (int i = 0; i < 4; ++i) {
        QS_FIND(NumericField, field, rig.form, QLatin1String(names[i]));
        field->setValue(edited[i]);
    }
    // Closing the window is what writes the edited fields back. Each stored string is compared
    // with the settings' own number formatting.
    rig.form->close();
    for (int i = 0; i < 4; ++i)
        QCOMPARE(rig.stored(section, QLatin1String(keys[i])), rig.form->settings().formatNumber(edited[i]));
}

// CV_MAX 0 means no limit: the step field too takes what it is given (1 V, not 0.0001 V).
void TestSweep::noVoltageLimitLeavesEveryFieldUnbounded() {
    FormRig rig(EnglishLanguage, {}, FormRig::NoSupply, [](IniFile& ini) {
        ini.writeString(QStringLiteral("SystemPara"), QStringLiteral("CV_MAX"), QStringLiteral("0"));
        ini.writeString(QStringLiteral("VoltSweepPara"), QStringLiteral("VoltSweepStep"),
                        QStringLiteral("1"));
        ini.writeString(QStringLiteral("VoltSweepPara"), QStringLiteral("VoltSweepStop"),
                        QStringLiteral("250"));
    });
    QVERIFY(rig.ready);
    QS_FIND(NumericField, step, rig.form, "iAnalogVoltageSweepStep");
    QS_FIND(NumericField, stop, rig.form, "iAnalogVoltageSweepStop");
    QCOMPARE(step->value(), 1.0);
    QCOMPARE(stop->value(), 250.0);
    // Stop is 250, above the usual 120 V, and the step is 1: neither was clamped. With (250 − 1) /
    // 1 steps plus the start, there are 250 set points.
    QVERIFY(step->isUnbounded());
    QCOMPARE(SweepStepCount(1, stop->value(), step->value()), 250);
}

void TestSweep::typedSeparatorStartsAFraction_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("typed");
    // German writes the decimal separator as a comma.
    const QLocale comma(QLocale::German, QLocale::Germany);
    QTest::newRow("dot locale") << QLocale::c() << QStringList{".5", "1.5", ".25", ".5"};
    QTest::newRow("comma locale, comma") << comma << QStringList{",5", "1,5", ",25", ",5"};
    // The "." of the number pad under a "," locale is no thousands separator: never 5, 15 or 25.
    QTest::newRow("comma locale, dot") << comma << QStringList{".5", "1.5", ".25", ".5"};
}

void TestSweep::typedSeparatorStartsAFraction() {
    QFETCH(QLocale, locale);
    QFETCH(QStringList, typed);
    const char* names[] = {"iAnalogVoltageSweepStart", "iAnalogVoltageSweepStop", "iAnalogVoltageSweepStep",
                           "iAnalogVoltageSweepDelay"};
    const double values[] = {0.5, 1.5, 0.25, 0.5};
    FormRig rig(EnglishLanguage, {}, FormRig::NoSupply, [](IniFile& ini) {
        ini.writeString(QStringLiteral("SystemPara"), QStringLiteral("CV_MAX"), QStringLiteral("120"));
    });
    QVERIFY(rig.ready);
    for (int i = 0; i < 4; ++i) {
        QS_FIND(NumericField, field, rig.form, QLatin1String(names[i]));
        // Each field gets the row's locale. Select-all makes the typed text replace the old value,
        // and Return commits it.
        field->setLocale(locale);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, typed[i]);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->value(), values[i]);
    }
}

// Creates the application object and runs every private slot. The moc include provides the
// meta-object for the Q_OBJECT class defined in this file.
QTEST_MAIN(TestSweep)
#include "tst_sweep.moc"
