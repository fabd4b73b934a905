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
#include "settings/IniFile.h"
#include "widgets/Knob.h"
#include "widgets/SevenSegmentDisplay.h"
#include "widgets/SwitchButton.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace qs;

namespace {

// A main window whose settings file points at its own simulated supply.
struct Rig : FormRig {
    explicit Rig(int manualLanguage = 1) : FormRig(static_cast<UiLanguage>(manualLanguage)) {}
    template <typename T> T* child(const char* name) { return form->findChild<T*>(QLatin1String(name)); }
    int indexOf(const QString& line, int from = 0) { return sim.received().indexOf(line, from); }
};

} // namespace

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

void TestMainForm::connectsAndPolls() {
    Rig rig;
    QVERIFY(rig.waitWorking());
    QCOMPARE(rig.child<QLabel>("LabelStatusBarSystem")->text(), QStringLiteral("Working Normally"));
    QCOMPARE(rig.child<QLabel>("LabelStatusBarModel")->text(),
             QStringLiteral("Model: QS501 DC Power Supply"));
    QVERIFY(SimProcess::pumpUntil(
        [&] { return rig.child<SevenSegmentDisplay>("iAnalogVoltageRealValue")->value() == 5.0; }, 2000));
    QVERIFY(SimProcess::pumpUntil(
        [&] { return rig.child<SevenSegmentDisplay>("iAnalogCurrentRealValue")->value() == 0.5; }, 2000));
    QVERIFY(SimProcess::pumpUntil(
        [&] { return rig.child<SevenSegmentDisplay>("iAnalogPowerRealValue")->value() == 2.5; }, 2000));
    QCOMPARE(rig.child<Knob>("iKnobVoltage")->position(), 5.0);
    QCOMPARE(rig.child<Knob>("iKnobCurrent")->position(), 2.0);
    QCOMPARE(rig.child<Knob>("iKnobVoltage")->maximum(), 31.0);
    QVERIFY(rig.child<SwitchButton>("ImageOutputState")->isOn());
    QVERIFY(rig.child<SwitchButton>("ImageRemoteState")->isOn());
    QVERIFY(SimProcess::pumpUntil(
        [&] { return rig.form->findChild<StripChart*>("iPlotPower")->pointCount(0) > 3; }, 2000));
    QVERIFY(rig.form->plotForm() == nullptr || rig.form->plotForm()->isHidden());
    QVERIFY2(rig.boxes.isEmpty(), qPrintable(rig.boxes.join(QLatin1Char('\n'))));
}

void TestMainForm::knobChangeSendsOneLineAndSteersPolls() {
    Rig rig;
    QVERIFY(rig.waitWorking());
    Knob* knob = rig.child<Knob>("iKnobVoltage");
    knob->setFocus();
    // Force the current to be polled next, so the steering is visible.
    rig.form->polling().SetPollStep(1);
    QTest::keyClick(knob, Qt::Key_Up);
    QVERIFY(SimProcess::pumpUntil([&] { return rig.indexOf(QStringLiteral("VOLT 5.0050")) >= 0; }, 2000));
    const int at = rig.indexOf(QStringLiteral("VOLT 5.0050"));
    QVERIFY(rig.sim.waitForReceived(at + 5, 2000));
    QStringList after;
    for (const QString& line : rig.sim.received().mid(at + 1))
        if (line.startsWith(QLatin1String("MEAS:")))
            after << line;
    QCOMPARE(after.mid(0, 3), QStringList({"MEAS:VOLT?", "MEAS:VOLT?", "MEAS:VOLT?"}));
    QCOMPARE(rig.sim.received().count(QStringLiteral("VOLT 5.0050")), 1);
    QCOMPARE(rig.child<SevenSegmentDisplay>("iAnalogVoltageSetValue")->value(), 5.005);
}

void TestMainForm::switchesToggleTheSupply() {
    Rig rig;
    QVERIFY(rig.waitWorking());
    SwitchButton* output = rig.child<SwitchButton>("ImageOutputState");
    QTest::mousePress(output, Qt::RightButton);
    QTest::mouseRelease(output, Qt::RightButton);
    QTest::mousePress(output, Qt::LeftButton);
    QTest::mouseRelease(output, Qt::LeftButton);
    QVERIFY(!output->isOn());
    QTest::mouseClick(rig.child<SwitchButton>("ImageSenseState"), Qt::LeftButton);
    QTest::mouseClick(rig.child<SwitchButton>("ImageRemoteState"), Qt::LeftButton);
    QVERIFY(SimProcess::pumpUntil([&] { return rig.indexOf(QStringLiteral("SYST:LOC")) >= 0; }, 2000));
    const QStringList lines = rig.sim.received();
    QCOMPARE(lines.count(QStringLiteral("OUTP 0")), 1);
    QCOMPARE(lines.count(QStringLiteral("OUTP 1")), 0);
    QVERIFY(lines.indexOf(QStringLiteral("OUTP 0")) < lines.indexOf(QStringLiteral("SYST:SENS 1")));
    QVERIFY(lines.indexOf(QStringLiteral("SYST:SENS 1")) < lines.indexOf(QStringLiteral("SYST:LOC")));
    const QJsonObject state = rig.sim.state();
    QCOMPARE(state.value(QStringLiteral("output")).toInt(), 0);
    QCOMPARE(state.value(QStringLiteral("sense")).toInt(), 1);
    QCOMPARE(state.value(QStringLiteral("remote")).toInt(), 0);
}

void TestMainForm::closeReturnsToLocalControl() {
    Rig rig;
    QVERIFY(rig.waitWorking());
    rig.form->close();
    QVERIFY(SimProcess::pumpUntil([&] { return rig.indexOf(QStringLiteral("SYST:LOC")) >= 0; }, 2000));
    QVERIFY(rig.form->link().comm().StopWaiting());
    // The separator under which the file was written is recorded on the way out.
    QCOMPARE(IniFile(rig.config)
                 .readString(QStringLiteral("SystemPara"), QStringLiteral("PreSysDecimal"), QString()),
             rig.form->settings().Separators.SystemDecimalSeparator);
}

void TestMainForm::languageSwitch() {
    Rig rig(0);
    QVERIFY(rig.waitWorking());
    QCOMPARE(rig.child<QLabel>("LabelStatusBarSystem")->text(), QString::fromUtf8("系统正常"));
    QCOMPARE(rig.child<QPushButton>("LabelSelectPage1")->text(), QString::fromUtf8("快速设置"));
    QCOMPARE(rig.child<QLabel>("LabelOutputStateON")->text(), QString::fromUtf8("输出打开"));
    QCOMPARE(rig.child<Knob>("iKnobVoltage")->accessibleName(), QString::fromUtf8("电压设置旋钮"));
    rig.form->ChangeLanguage(EnglishLanguage);
    QCOMPARE(rig.child<QLabel>("LabelStatusBarSystem")->text(), QStringLiteral("Working Normally"));
    QCOMPARE(rig.child<QLabel>("LabelStatusBarComm")->text(), QStringLiteral("Comm Sucessful"));
    QCOMPARE(rig.child<QPushButton>("LabelSelectPage3")->text(), QStringLiteral("AutoTest"));
    QCOMPARE(rig.child<QLabel>("LabelSenseStateOFF")->text(), QStringLiteral("Remote Meas. OFF"));
    QCOMPARE(rig.child<QLabel>("LabelStatusBarModel")->text(),
             QStringLiteral("Model: QS501 DC Power Supply"));
    // Any other status text is left as it is.
    rig.child<QLabel>("LabelStatusBarSystem")->setText(QStringLiteral("Something else"));
    rig.form->ChangeLanguage(ChineseLanguage);
    QCOMPARE(rig.child<QLabel>("LabelStatusBarSystem")->text(), QStringLiteral("Something else"));
    QCOMPARE(rig.child<QLabel>("LabelPowerRealValue")->text(), QString::fromUtf8("功率值"));
}

void TestMainForm::pagesSwitch() {
    Rig rig;
    QWidget* hotKeys = rig.child<QWidget>("PanelHotKeyMain");
    QWidget* programSet = rig.child<QWidget>("PanelProgramSetMain");
    QWidget* testRun = rig.child<QWidget>("PanelTestRunMain");
    QCOMPARE(rig.form->CurrentPage(), 0);
    QVERIFY(hotKeys->isVisible() && !programSet->isVisible() && !testRun->isVisible());
    QTest::mouseClick(rig.child<QPushButton>("LabelSelectPage2"), Qt::LeftButton);
    QCOMPARE(rig.form->CurrentPage(), 1);
    QVERIFY(!hotKeys->isVisible() && programSet->isVisible());
    QVERIFY(rig.child<QWidget>("ImagePage2")->isVisible() && !rig.child<QWidget>("ImagePage1")->isVisible());
    QCOMPARE(rig.child<QPushButton>("LabelSelectPage2")->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(rig.child<QPushButton>("LabelSelectPage1")->cursor().shape(), Qt::PointingHandCursor);
    QTest::keyClick(rig.child<QPushButton>("LabelSelectPage3"), Qt::Key_Space);
    QCOMPARE(rig.form->CurrentPage(), 2);
    QVERIFY(testRun->isVisible());
    rig.form->SetPageControlShow(7);
    QCOMPARE(rig.form->CurrentPage(), 7);
    QVERIFY(testRun->isVisible());
}

void TestMainForm::resizeSnapsAndKeepsHysteresis() {
    Rig rig;
    rig.form->resize(1200, 800);
    QCoreApplication::processEvents();
    const int passes = rig.form->LayoutPasses();
    rig.form->resize(1202, 801);
    QCoreApplication::processEvents();
    QCOMPARE(rig.form->LayoutPasses(), passes);
    QCOMPARE(rig.form->LastLayoutWidth(), rig.form->frameGeometry().width());
    rig.form->resize(1205, 801);
    QCoreApplication::processEvents();
    QCOMPARE(rig.form->LayoutPasses(), passes + 1);

    // The outer size snaps; the frame's own margins stay out of the layout.
    rig.form->resize(700, 500);
    QTRY_COMPARE(rig.form->frameGeometry().size(), QSize(790, 560));
    QCOMPARE(rig.form->LastLayoutWidth(), 790);
    // Controls land on the design fractions of the stretched background.
    QWidget* plot = rig.child<QWidget>("iPlotPower");
    QCOMPARE(plot->x(), qRound(0.015 * rig.form->width()));
}

void TestMainForm::outageBreaksTheCurves() {
    Rig rig;
    QVERIFY(rig.waitWorking());
    StripChart* plot = rig.form->findChild<StripChart*>("iPlotPower");
    QVERIFY(SimProcess::pumpUntil([&] { return plot->pointCount(0) > 3 && plot->pointCount(1) > 3; }, 2000));
    rig.sim.control(QStringLiteral("silent 1"));
    QVERIFY(SimProcess::pumpUntil([&] { return !rig.form->link().comm().CommOnline(); }, 3000));
    rig.sim.control(QStringLiteral("silent 0"));
    QVERIFY(SimProcess::pumpUntil([&] { return rig.form->link().comm().CommOnline(); }, 3000));
    int breaks = 0;
    for (auto it = plot->channelGraph(1)->data()->constBegin();
         it != plot->channelGraph(1)->data()->constEnd(); ++it)
        breaks += std::isnan(it->value) ? 1 : 0;
    QCOMPARE(breaks, 1);
}

void TestMainForm::everyUnlabelledControlHasAnAccessibleName() {
    Rig rig;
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
        QWidget* control = rig.child<QWidget>(name);
        QVERIFY2(control, name);
        QVERIFY2(!control->accessibleName().isEmpty(), name);
    }
}

// Panel operations with the default settings (CV_MAX 120, CC_MAX 30) and no supply.
void TestMainForm::quickSetOperations() {
    QTemporaryDir dir;
    MainForm form(dir.filePath(QStringLiteral("syscfg.ini")));
    QuickSetPanel& panel = form.quickSet();
    Knob* voltage = form.findChild<Knob*>(QStringLiteral("iKnobVoltage"));
    QCOMPARE(voltage->arrowStep(), 0.005);
    QCOMPARE(voltage->pageStep(), 0.5);
    QCOMPARE(voltage->wheelStep(), 0.01);
    StripChart* plot = form.findChild<StripChart*>(QStringLiteral("iPlotPower"));
    QCOMPARE(plot->yMin(2), -5.0);
    QCOMPARE(plot->yMin(2) + plot->ySpan(2), 3605.0);

    panel.SetInphaseVoltageCurrent(150.0, 2.5);
    QCOMPARE(voltage->position(), 120.0);
    QCOMPARE(form.findChild<SevenSegmentDisplay*>(QStringLiteral("iAnalogVoltageSetValue"))->value(), 150.0);

    QCOMPARE(PanelLock::GaugePercent(0.004), 0);
    QCOMPARE(PanelLock::GaugePercent(0.005), 1);
    QCOMPARE(PanelLock::GaugePercent(1.0), 100);

    form.panelLock().LockFormControls(false);
    QVERIFY(form.findChild<QWidget*>(QStringLiteral("ImageRemoteState"))->isEnabled());
    QVERIFY(!voltage->isEnabled());
    QVERIFY(!form.findChild<QWidget*>(QStringLiteral("PanelHotKeyMain"))->isEnabled());
    form.panelLock().LockFormControls(false, {form.findChild<QWidget*>(QStringLiteral("PanelVoltageSweepMain")), plot});
    QVERIFY(plot->isEnabled());
    QVERIFY(form.findChild<QWidget*>(QStringLiteral("PanelVoltageSweepMain"))->isEnabled());
    form.panelLock().LockFormControls(true);
    QVERIFY(voltage->isEnabled());
}

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
