// The program as a whole: the main window connected to the simulated supply over a real pty.
#include "app/MainForm.h"
#include "formrig.h"
#include "link/ConnectionStartup.h"
#include "link/InstrumentLink.h"
#include "link/PollingCycle.h"
#include "panel/PanelLock.h"
#include "panel/QuickSetPanel.h"
#include "plot/DisplayPlotForm.h"
#include "plot/StripChart.h"
#include "testwidgets.h"
#include "widgets/Knob.h"
#include "widgets/SevenSegmentDisplay.h"
#include "widgets/SwitchButton.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <cmath>

using namespace qs;

namespace {

// The main window on a settings file of its own, by default on its own simulated supply.
using Rig = FormRig;

} // namespace

// Each slot builds its own Rig, so no window, settings file or simulator state carries over from
// one test to the next.
class TestMainForm : public QObject {
    Q_OBJECT
private slots:
    void connectsAndPolls();
    void knobChangeSendsOneLineAndSteersPolls();
    void switchesToggleTheSupply();
    void closeReturnsToLocalControl();
    void languageSwitch();
    void pagesSwitch();
    void resizeSnapsAndKeepsHysteresis();
    void outageBreaksTheCurves();
    void everyUnlabelledControlHasAnAccessibleName();
    void quickSetOperations();
};

// Starts the program against the simulator, then checks the status bar, the live readings, the
// knob setpoints and range, both switches and the plot once the connection is working.
void TestMainForm::connectsAndPolls() {
    Rig rig;
    QS_FIND(QLabel, system, rig.form, "LabelStatusBarSystem");
    QS_FIND(QLabel, model, rig.form, "LabelStatusBarModel");
    QS_FIND(SevenSegmentDisplay, voltage, rig.form, "iAnalogVoltageRealValue");
    QS_FIND(SevenSegmentDisplay, current, rig.form, "iAnalogCurrentRealValue");
    QS_FIND(SevenSegmentDisplay, power, rig.form, "iAnalogPowerRealValue");
    QS_FIND(Knob, voltageKnob, rig.form, "iKnobVoltage");
    QS_FIND(Knob, currentKnob, rig.form, "iKnobCurrent");
    QS_FIND(SwitchButton, output, rig.form, "ImageOutputState");
    QS_FIND(SwitchButton, remote, rig.form, "ImageRemoteState");
    QS_FIND(StripChart, plot, rig.form, "iPlotPower");
    QVERIFY(rig.waitWorking());
    QCOMPARE(system->text(), QStringLiteral("Working Normally"));
    QCOMPARE(model->text(), QStringLiteral("Model: QS501 DC Power Supply"));
    // Readings arrive through polling after startup, so each display is waited on with events
    // pumped rather than compared once.
    QVERIFY(SimProcess::pumpUntil([&] { return voltage->value() == 5.0; }, 2000));
    QVERIFY(SimProcess::pumpUntil([&] { return current->value() == 0.5; }, 2000));
    // 2.5 is the product of the 5.0 V and 0.5 A readings above.
    QVERIFY(SimProcess::pumpUntil([&] { return power->value() == 2.5; }, 2000));
    QCOMPARE(voltageKnob->position(), 5.0);
    QCOMPARE(currentKnob->position(), 2.0);
    QCOMPARE(voltageKnob->maximum(), 31.0);
    QVERIFY(output->isOn());
    QVERIFY(remote->isOn());
    // More than three voltage points within two seconds shows that the feed keeps plotting while
    // polling runs.
    QVERIFY(SimProcess::pumpUntil([&] { return plot->pointCount(0) > 3; }, 2000));
    // The enlarged plot window is either never created or stays hidden during a normal start.
    QVERIFY(rig.form->plotForm() == nullptr || rig.form->plotForm()->isHidden());
    // No dialog may open while connecting; if one does, every captured box text is printed, one
    // per line.
    QVERIFY2(rig.boxes.isEmpty(), qPrintable(rig.boxes.join(QLatin1Char('\n'))));
}

void TestMainForm::knobChangeSendsOneLineAndSteersPolls() {
    Rig rig;
    QS_FIND(Knob, knob, rig.form, "iKnobVoltage");
    QS_FIND(SevenSegmentDisplay, setValue, rig.form, "iAnalogVoltageSetValue");
    QVERIFY(rig.waitWorking());
    knob->setFocus();
    // Force the current to be polled next, so the steering is visible.
    rig.form->polling().SetPollStep(1);
    // One arrow step raises the 5.0 setpoint by 0.005, so the command carries 5.005 written with
    // four decimals.
    QTest::keyClick(knob, Qt::Key_Up);
    QVERIFY(rig.sim.waitForLine(QStringLiteral("VOLT 5.0050"), 2000));
    const int at = rig.sim.received().indexOf(QStringLiteral("VOLT 5.0050"));
    // Waits until enough lines have followed the setpoint command for the three polls checked next
    // to exist.
    QVERIFY(rig.sim.waitForReceived(at + 5, 2000));
    // Even with the current forced as the next poll, the three polls after a voltage change all
    // measure voltage, so the change steers polling toward the value just set.
    QCOMPARE(rig.pollsAfter(QStringLiteral("VOLT 5.0050"), 3),
             QStringList({"MEAS:VOLT?", "MEAS:VOLT?", "MEAS:VOLT?"}));
    // A single key press must produce exactly one setpoint line, with no repeat or echo.
    QCOMPARE(rig.sim.received().count(QStringLiteral("VOLT 5.0050")), 1);
    QCOMPARE(setValue->value(), 5.005);
}

void TestMainForm::switchesToggleTheSupply() {
    Rig rig;
    QS_FIND(SwitchButton, output, rig.form, "ImageOutputState");
    QS_FIND(SwitchButton, sense, rig.form, "ImageSenseState");
    QS_FIND(SwitchButton, remote, rig.form, "ImageRemoteState");
    QVERIFY(rig.waitWorking());
    // The right click must not toggle the output; only the left click that follows does.
    QTest::mousePress(output, Qt::RightButton);
    QTest::mouseRelease(output, Qt::RightButton);
    QTest::mousePress(output, Qt::LeftButton);
    QTest::mouseRelease(output, Qt::LeftButton);
    QVERIFY(!output->isOn());
    QTest::mouseClick(sense, Qt::LeftButton);
    QTest::mouseClick(remote, Qt::LeftButton);
    // SYST:LOC comes from the last click, so once it arrives the earlier commands have been
    // received too.
    QVERIFY(rig.sim.waitForLine(QStringLiteral("SYST:LOC"), 2000));
    const QStringList lines = rig.sim.received();
    // Exactly one OUTP 0 and no OUTP 1 shows that the right click sent nothing and the left click
    // sent one off command.
    QCOMPARE(lines.count(QStringLiteral("OUTP 0")), 1);
    QCOMPARE(lines.count(QStringLiteral("OUTP 1")), 0);
    // Commands reach the supply in the order the switches were clicked.
    QVERIFY(lines.indexOf(QStringLiteral("OUTP 0")) < lines.indexOf(QStringLiteral("SYST:SENS 1")));
    QVERIFY(lines.indexOf(QStringLiteral("SYST:SENS 1")) < lines.indexOf(QStringLiteral("SYST:LOC")));
    // The simulator's own state confirms that it applied each command, not only that it received
    // it.
    const QJsonObject state = rig.sim.state();
    QCOMPARE(state.value(QStringLiteral("output")).toInt(), 0);
    QCOMPARE(state.value(QStringLiteral("sense")).toInt(), 1);
    QCOMPARE(state.value(QStringLiteral("remote")).toInt(), 0);
}

void TestMainForm::closeReturnsToLocalControl() {
    Rig rig;
    QVERIFY(rig.waitWorking());
    rig.form->close();
    // Closing the window hands the supply back to local control before the link stops waiting.
    QVERIFY(rig.sim.waitForLine(QStringLiteral("SYST:LOC"), 2000));
    QVERIFY(rig.form->link().comm().StopWaiting());
    // The separator under which the file was written is recorded on the way out.
    QCOMPARE(rig.stored(QStringLiteral("SystemPara"), QStringLiteral("PreSysDecimal")),
             rig.form->settings().Separators.SystemDecimalSeparator);
}

void TestMainForm::languageSwitch() {
    Rig rig(ChineseLanguage);
    QS_FIND(QLabel, system, rig.form, "LabelStatusBarSystem");
    QS_FIND(QLabel, comm, rig.form, "LabelStatusBarComm");
    QS_FIND(QLabel, model, rig.form, "LabelStatusBarModel");
    QS_FIND(QPushButton, page1, rig.form, "LabelSelectPage1");
    QS_FIND(QPushButton, page3, rig.form, "LabelSelectPage3");
    QS_FIND(QLabel, outputOn, rig.form, "LabelOutputStateON");
    QS_FIND(QLabel, senseOff, rig.form, "LabelSenseStateOFF");
    QS_FIND(QLabel, power, rig.form, "LabelPowerRealValue");
    QS_FIND(Knob, knob, rig.form, "iKnobVoltage");
    QVERIFY(rig.waitWorking());
    QCOMPARE(system->text(), QString::fromUtf8("系统正常"));
    QCOMPARE(page1->text(), QString::fromUtf8("快速设置"));
    QCOMPARE(outputOn->text(), QString::fromUtf8("输出打开"));
    QCOMPARE(knob->accessibleName(), QString::fromUtf8("电压设置旋钮"));
    // Switching to English retranslates status texts the program recognises as well as fixed
    // captions and tab labels.
    rig.form->ChangeLanguage(EnglishLanguage);
    QCOMPARE(system->text(), QStringLiteral("Working Normally"));
    QCOMPARE(comm->text(), QStringLiteral("Comm Successful"));
    QCOMPARE(page3->text(), QStringLiteral("AutoTest"));
    QCOMPARE(senseOff->text(), QStringLiteral("Remote Meas. OFF"));
    QCOMPARE(model->text(), QStringLiteral("Model: QS501 DC Power Supply"));
    // Any other status text is left as it is.
    emit rig.form->startup().statusSystemChanged(QStringLiteral("Something else"));
    rig.form->ChangeLanguage(ChineseLanguage);
    QCOMPARE(system->text(), QStringLiteral("Something else"));
    // Fixed captions are still retranslated, even though the unrecognised status text was left
    // unchanged.
    QCOMPARE(power->text(), QString::fromUtf8("功率值"));
}

void TestMainForm::pagesSwitch() {
    Rig rig;
    QS_FIND(QWidget, hotKeys, rig.form, "PanelHotKeyMain");
    QS_FIND(QWidget, programSet, rig.form, "PanelProgramSetMain");
    QS_FIND(QWidget, testRun, rig.form, "PanelTestRunMain");
    QS_FIND(QWidget, image1, rig.form, "ImagePage1");
    QS_FIND(QWidget, image2, rig.form, "ImagePage2");
    QS_FIND(QPushButton, tab1, rig.form, "LabelSelectPage1");
    QS_FIND(QPushButton, tab2, rig.form, "LabelSelectPage2");
    QS_FIND(QPushButton, tab3, rig.form, "LabelSelectPage3");
    // The window opens on page 0, where only the hot-key panel shows.
    QCOMPARE(rig.form->CurrentPage(), 0);
    QVERIFY(hotKeys->isVisible() && !programSet->isVisible() && !testRun->isVisible());
    QTest::mouseClick(tab2, Qt::LeftButton);
    QCOMPARE(rig.form->CurrentPage(), 1);
    QVERIFY(!hotKeys->isVisible() && programSet->isVisible());
    QVERIFY(image2->isVisible() && !image1->isVisible());
    // The selected tab shows an arrow cursor and the others a pointing hand, marking which tabs
    // can still be clicked.
    QCOMPARE(tab2->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(tab1->cursor().shape(), Qt::PointingHandCursor);
    // Tabs respond to Space as well as to a click.
    QTest::keyClick(tab3, Qt::Key_Space);
    QCOMPARE(rig.form->CurrentPage(), 2);
    QVERIFY(testRun->isVisible());
    // An index beyond the three tabs is reported back as it is, and the test-run panel stays
    // visible.
    rig.form->SetPageControlShow(7);
    QCOMPARE(rig.form->CurrentPage(), 7);
    QVERIFY(testRun->isVisible());
}

void TestMainForm::resizeSnapsAndKeepsHysteresis() {
    Rig rig;
    rig.form->resize(1200, 800);
    QCoreApplication::processEvents();
    const int passes = rig.form->LayoutPasses();
    // A 2-by-1 pixel change stays inside the hysteresis, so the layout is not redone.
    rig.form->resize(1202, 801);
    QCoreApplication::processEvents();
    QCOMPARE(rig.form->LayoutPasses(), passes);
    QCOMPARE(rig.form->LastLayoutWidth(), rig.form->frameGeometry().width());
    // A 5-pixel change in width goes beyond it and triggers exactly one more layout pass.
    rig.form->resize(1205, 801);
    QCoreApplication::processEvents();
    QCOMPARE(rig.form->LayoutPasses(), passes + 1);

    // The outer size snaps; the frame's own margins stay out of the layout.
    rig.form->resize(700, 500);
    // The requested 700 by 500 settles as a 790 by 560 frame; QTRY keeps processing events until
    // the snapped size appears.
    QTRY_COMPARE(rig.form->frameGeometry().size(), QSize(790, 560));
    QCOMPARE(rig.form->LastLayoutWidth(), 790);
    // Controls land on the design fractions of the stretched background.
    QS_FIND(QWidget, plot, rig.form, "iPlotPower");
    // The plot's left edge is 1.5 percent of the window width, rounded; at 800 pixels that is 12.
    QCOMPARE(plot->x(), qRound(0.015 * rig.form->width()));
}

void TestMainForm::outageBreaksTheCurves() {
    Rig rig;
    QVERIFY(rig.waitWorking());
    QS_FIND(StripChart, plot, rig.form, "iPlotPower");
    QVERIFY(SimProcess::pumpUntil([&] { return plot->pointCount(0) > 3 && plot->pointCount(1) > 3; }, 2000));
    // The simulator goes silent until the link reports the outage, then answers again until the
    // link is back online.
    rig.sim.control(QStringLiteral("silent 1"));
    QVERIFY(SimProcess::pumpUntil([&] { return !rig.form->link().comm().CommOnline(); }, 3000));
    rig.sim.control(QStringLiteral("silent 0"));
    QVERIFY(SimProcess::pumpUntil([&] { return rig.form->link().comm().CommOnline(); }, 3000));
    int breaks = 0;
    for (auto it = plot->channelGraph(1)->data()->constBegin();
         it != plot->channelGraph(1)->data()->constEnd(); ++it)
        breaks += std::isnan(it->value) ? 1 : 0;
    // The current channel holds exactly one NaN break for the whole outage, not one for each
    // missed reply.
    QCOMPARE(breaks, 1);
}

void TestMainForm::everyUnlabelledControlHasAnAccessibleName() {
    Rig rig;
    // These controls show no text of their own, so an accessible name is their only label for
    // assistive tools.
    const char* names[] = {"iPlotPower",
                           "iKnobVoltage",
                           "iKnobCurrent",
                           "iAnalogVoltageRealValue",
                           "iAnalogVoltageSetValue",
                           "iAnalogCurrentRealValue",
                           "iAnalogCurrentSetValue",
                           "iAnalogPowerRealValue",
                           "iAnalogDVMVoltageValue",
                           "ImageRemoteState",
                           "ImageOutputState",
                           "ImageSenseState",
                           "iLedTX",
                           "iLedRX",
                           "ImageButtonSystemConfig",
                           "ImageButtonSystemSave",
                           "ImageButtonSystemOpen",
                           "ImageButtonSystemHelp",
                           "PanelHotKeyMain"};
    for (const char* name : names) {
        QS_FIND(QWidget, control, rig.form, name);
        // A failure reports the object name of the control that lacks a name.
        QVERIFY2(!control->accessibleName().isEmpty(), name);
    }
}

// Panel operations with the default settings (CV_MAX 120, CC_MAX 30) and no supply.
void TestMainForm::quickSetOperations() {
    // Without a supply nothing is sent, so only the panel's local behaviour is checked.
    Rig rig(EnglishLanguage, {}, Rig::NoSupply);
    QuickSetPanel& panel = rig.form->quickSet();
    QS_FIND(Knob, voltage, rig.form, "iKnobVoltage");
    QS_FIND(StripChart, plot, rig.form, "iPlotPower");
    QS_FIND(SevenSegmentDisplay, setValue, rig.form, "iAnalogVoltageSetValue");
    QS_FIND(QWidget, remote, rig.form, "ImageRemoteState");
    QS_FIND(QWidget, hotKeys, rig.form, "PanelHotKeyMain");
    QS_FIND(QWidget, sweep, rig.form, "PanelVoltageSweepMain");
    // The voltage knob moves 0.005 per arrow key, 0.5 per page key and 0.01 per wheel notch.
    QCOMPARE(voltage->arrowStep(), 0.005);
    QCOMPARE(voltage->pageStep(), 0.5);
    QCOMPARE(voltage->wheelStep(), 0.01);
    QCOMPARE(plot->yMin(2), -5.0);
    // The power axis runs from -5 to 3605, which is 5 above 120 × 30.
    QCOMPARE(plot->yMin(2) + plot->ySpan(2), 3605.0);

    // A setpoint of 150 above the 120 maximum moves the knob only as far as its 120 end, while the
    // set-value display shows the 150 that was requested.
    panel.SetInphaseVoltageCurrent(150.0, 2.5);
    QCOMPARE(voltage->position(), 120.0);
    QCOMPARE(setValue->value(), 150.0);

    // The gauge percentage is rounded to the nearest whole number: 0.4 percent gives 0 and 0.5
    // percent gives 1.
    QCOMPARE(PanelLock::GaugePercent(0.004), 0);
    QCOMPARE(PanelLock::GaugePercent(0.005), 1);
    QCOMPARE(PanelLock::GaugePercent(1.0), 100);

    // Locking disables the knobs and the hot-key panel but leaves the remote switch usable.
    rig.form->panelLock().LockFormControls(false);
    QVERIFY(remote->isEnabled());
    QVERIFY(!voltage->isEnabled());
    QVERIFY(!hotKeys->isEnabled());
    // The second argument lists widgets that stay enabled despite the lock.
    rig.form->panelLock().LockFormControls(false, {sweep, plot});
    QVERIFY(plot->isEnabled());
    QVERIFY(sweep->isEnabled());
    // Unlocking enables the controls again.
    rig.form->panelLock().LockFormControls(true);
    QVERIFY(voltage->isEnabled());
}

// QTEST_MAIN starts a full GUI application, which the window and its widgets need.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
