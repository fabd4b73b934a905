/*
 * Connects the voltage-sweep page's widgets to a VoltageSweepRun that does the stepping. Run,
 * Pause and Stop clicks and two script commands drive the run. The run's began, stepTaken and
 * ended signals update the step counters, the present voltage and which read-outs show. The run
 * reaches the window through a WindowView, which locks the panel together with the power plot
 * control, drives the gauge and moves the set point shown on the quick-set panel. The four inputs
 * are read from and written to the VoltSweepPara section of a settings file. A refusal becomes a
 * message box for a click or a ScriptError for a script.
 */
#include "panel/VoltageSweep.h"

#include "panel/FrontPanelContext.h"
#include "panel/PanelLock.h"
#include "panel/QuickSetPanel.h"
#include "panel/VoltageSweepTexts.h"
#include "panel/VoltageSweepView.h"
#include "plot/StripChart.h"
#include "services/ScriptRuns.h"
#include "settings/IniFile.h"
#include "settings/SharedTexts.h"
#include "settings/SystemPara.h"
#include "widgets/NumericField.h"
#include "widgets/SevenSegmentDisplay.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace qs {

namespace {

// Its texts, applied by the main window with the frame's.
const NamedText PanelCaptions[] = {
    {"LabelVoltageSweep", {"电压扫描", "Voltage Sweep"}},
    {"bsLabelVoltageSweepStart", {"开始值", "Begin Value"}},
    {"bsLabelVoltageSweepStop", {"停止值", "End Value"}},
    {"bsLabelVoltageSweepStep", {"电压步进", "Step Value"}},
    {"bsLabelVoltageSweepDelay", {"延时", "Delay"}},
    {"ButtonVoltageRun", {"运行", "Run"}},
    {"ButtonVoltageStop", {"停止", "Stop"}},
    {"bsLabelVoltageSweepStepCount", {"所有步骤", "All Steps"}},
    {"bsLabelVoltageSweepStepNow", {"当前步骤", "Current Step"}},
    {"bsLabelVoltageSweepVoltageStepNow", {"当前电压", "Current Voltage"}},
};

const NamedText PanelAccessibleNames[] = {
    {"PanelVoltageSweepMain", {"电压扫描", "Voltage sweep"}},
    {"iAnalogVoltageSweepStart", {"扫描开始电压", "Sweep begin voltage"}},
    {"iAnalogVoltageSweepStop", {"扫描停止电压", "Sweep end voltage"}},
    {"iAnalogVoltageSweepStep", {"扫描电压步进", "Sweep voltage step"}},
    {"iAnalogVoltageSweepDelay", {"扫描步进延时", "Sweep step time"}},
    {"iAnalogVoltageSweepStepNow", {"当前扫描电压", "Current sweep voltage"}},
};

} // namespace

namespace {
// The section that both ReadVoltageSweepPara and WriteVoltageSweepPara use.
const QString Section = QStringLiteral("VoltSweepPara");
const QString ExecutionError = QStringLiteral("Execution error; ");

// A script hears a refusal as the window would show it, in English.
ScriptError scriptError(SweepRefusal refusal) {
    // Both input refusals give -200 with the input error's English text after the prefix; no
    // connection gives -240 with the shared text; Busy gives -200 with "not started"; None falls
    // through to an empty ScriptError.
    switch (refusal) {
    case SweepRefusal::None:
        break;
    case SweepRefusal::StartNotBelowStop:
    case SweepRefusal::StepNotPositive:
        return {-200, ExecutionError + SweepInputErrorText(SweepRefusalInputError(refusal), EnglishLanguage)};
    case SweepRefusal::NotConnected:
        return {-240, SupplyNotConnectedText()};
    case SweepRefusal::Busy:
        return {-200, ExecutionError + QStringLiteral("not started")};
    }
    return {};
}
} // namespace

// The sweep shown on the front panel: the knob takes the set point, the panel lock and gauge
// are the main window's.
class VoltageSweep::WindowView : public SweepRunView {
public:
    // Holds references only, so the context and the panel must outlive it.
    WindowView(FrontPanelContext& context, QWidget* panel) : m_context(context), m_panel(panel) {}
    void lockWindow(SupplyActivity::Token token) override {
        // Under the run's token, the lock covers the whole sweep panel plus the quick-set panel's
        // power plot control.
        m_context.lock.Lock(token, {m_panel, m_context.quickSet.controls().iPlotPower});
    }
    void setGauge(SupplyActivity::Token token, bool visible, double fraction) override {
        m_context.lock.SetGaugeProgressPara(token, visible, fraction);
    }
    double showVoltageSetPoint(double volts) override {
        return m_context.quickSet.ShowVoltageSetPoint(volts);
    }

private:
    FrontPanelContext& m_context;
    QWidget* m_panel;
};

// The panel owns m_view, this object owns m_run as its QObject child, and m_windowView is owned by
// the unique_ptr member.
VoltageSweep::VoltageSweep(FrontPanelContext& context, QWidget* panel)
    : QObject(panel), m_context(context), m_panel(panel), m_view(new VoltageSweepView(panel)),
      m_run(
          new VoltageSweepRun(context.link, context.polling, context.activity, context.settings.Para, this)),
      m_windowView(std::make_unique<WindowView>(context, panel)) {
    // The run has no view until this call; the destructor clears it again.
    m_run->setView(m_windowView.get());
    VoltageSweepView& v = *m_view;
    connect(v.ButtonVoltageRun, &QPushButton::clicked, this, &VoltageSweep::ButtonVoltageRunClick);
    connect(v.ButtonVoltagePause, &QPushButton::clicked, this, &VoltageSweep::ButtonVoltagePauseClick);
    connect(v.ButtonVoltageStop, &QPushButton::clicked, this, &VoltageSweep::ButtonVoltageStopClick);
    // Run waits while another activity has the supply.
    connect(&m_context.activity, &SupplyActivity::changed, this,
            [this](ActivityKind current) { m_view->ButtonVoltageRun->setEnabled(current == NoActivity); });

    // A new run shows its step count, step 1 and the start voltage, and resets Pause to its
    // not-paused caption before the page switches to its sweeping read-outs.
    connect(m_run, &VoltageSweepRun::began, this, [this](int stepCount, double startVolts) {
        VoltageSweepView& v = *m_view;
        v.bsLabelVoltageSweepStepCountValue->setText(QString::number(stepCount));
        v.bsLabelVoltageSweepStepNowValue->setText(QStringLiteral("1"));
        v.iAnalogVoltageSweepStepNow->display(startVolts);
        v.ButtonVoltagePause->setText(SweepPauseCaption(false, m_context.language()));
        v.showSweeping(true);
    });
    // The third value is ignored; the counter shows the index just as the run reports it.
    connect(m_run, &VoltageSweepRun::stepTaken, this, [this](int index, double volts, double) {
        m_view->iAnalogVoltageSweepStepNow->display(volts);
        m_view->bsLabelVoltageSweepStepNowValue->setText(QString::number(index));
    });
    // Returns the page to its idle controls.
    connect(m_run, &VoltageSweepRun::ended, this, [this] { m_view->showSweeping(false); });
    // Start and stop edited while the sweep runs apply from its next step.
    for (NumericField* field : {v.iAnalogVoltageSweepStart, v.iAnalogVoltageSweepStop})
        connect(field, &NumericField::valueChanged, this, [this] {
            // A change to either field sends both current values, so the run gets start and stop
            // as a pair.
            m_run->SetStartStop(m_view->iAnalogVoltageSweepStart->value(),
                                m_view->iAnalogVoltageSweepStop->value());
        });
}

// Members are destroyed before the QObject base deletes its children, so m_windowView goes before
// m_run; clearing the view first keeps the run from reaching a destroyed WindowView.
VoltageSweep::~VoltageSweep() {
    // The run may still show a last step through the window's view while it goes.
    m_run->setView(nullptr);
}

VoltageSweepView* VoltageSweep::view() const {
    return m_view;
}

void VoltageSweep::ReadSettings(const QString& fileName) {
    ReadVoltageSweepPara(fileName);
}

bool VoltageSweep::WriteSettings(const QString& fileName) {
    return WriteVoltageSweepPara(fileName);
}

// ccMax is not used; only the voltage fields take a bound.
void VoltageSweep::LimitsChanged(double cvMax, double) {
    m_view->setVoltageMaximum(cvMax);
}

QList<QWidget*> VoltageSweep::LockableControls() const {
    return {m_panel};
}

void VoltageSweep::ReadVoltageSweepPara(const QString& fileName) {
    const IniFile ini(fileName.isEmpty() ? m_context.settings.ConfigFilePath : fileName);
    auto read = [&](const char* key, double defaultValue) {
        // Numbers are parsed with the settings' separators, and a missing key yields the default
        // given: a file with no VoltSweepStop gives 10.
        return ReadSettingsNumber(ini, Section, QLatin1String(key), defaultValue,
                                  m_context.settings.Separators);
    };
    SystemParaRecord& para = m_context.settings.Para;
    // The record is filled first and the fields are set from it, so the two agree after a read.
    para.VoltSweepStart = read("VoltSweepStart", 1);
    para.VoltSweepStop = read("VoltSweepStop", 10);
    para.VoltSweepStep = read("VoltSweepStep", 1);
    para.VoltSweepDelay = read("VoltSweepDelay", 1);
    m_view->iAnalogVoltageSweepStart->setValue(para.VoltSweepStart);
    m_view->iAnalogVoltageSweepStop->setValue(para.VoltSweepStop);
    m_view->iAnalogVoltageSweepStep->setValue(para.VoltSweepStep);
    m_view->iAnalogVoltageSweepDelay->setValue(para.VoltSweepDelay);
}

bool VoltageSweep::WriteVoltageSweepPara(const QString& fileName) {
    IniFile ini(fileName.isEmpty() ? m_context.settings.ConfigFilePath : fileName);
    const char* keys[] = {"VoltSweepStart", "VoltSweepStop", "VoltSweepStep", "VoltSweepDelay"};
    NumericField* fields[] = {m_view->iAnalogVoltageSweepStart, m_view->iAnalogVoltageSweepStop,
                              m_view->iAnalogVoltageSweepStep, m_view->iAnalogVoltageSweepDelay};
    for (int i = 0; i < 4; ++i) {
        // Typed text is committed before each value is read, so an unfinished entry is what gets
        // saved. The record's VoltSweep* fields are not changed here.
        fields[i]->interpretText();
        ini.writeString(Section, QLatin1String(keys[i]), m_context.settings.formatNumber(fields[i]->value()));
    }
    // false when the file could not be saved.
    return ini.save();
}

void VoltageSweep::ChangeLanguage(UiLanguage language) {
    // The caption table names the idle caption; a paused sweep keeps saying "Resume".
    m_view->ButtonVoltagePause->setText(SweepPauseCaption(m_run->isPaused(), language));
}

void VoltageSweep::showError(const QString& text) {
    QMessageBox::critical(m_context.window, BoxTitle(), text, QMessageBox::Ok);
}

SweepRange VoltageSweep::readRange() const {
    VoltageSweepView& v = *m_view;
    for (NumericField* field : {v.iAnalogVoltageSweepStart, v.iAnalogVoltageSweepStop,
                                v.iAnalogVoltageSweepStep, v.iAnalogVoltageSweepDelay})
        field->interpretText();
    return {v.iAnalogVoltageSweepStart->value(), v.iAnalogVoltageSweepStop->value(),
            v.iAnalogVoltageSweepStep->value(), v.iAnalogVoltageSweepDelay->value()};
}

void VoltageSweep::ButtonVoltageRunClick() {
    // A click while a sweep runs, or while another activity holds the supply, does nothing and
    // shows no message.
    if (m_run->isRunning() || !m_context.activity.IsIdle())
        return;
    // Start's refusal is reduced to the input error it stands for, if any.
    const SweepInputError error = SweepRefusalInputError(m_run->Start(readRange()));
    // Busy and not connected need no box of the page's: the link has said so, or another
    // activity shows itself.
    if (error != SweepInputError::None)
        showError(SweepInputErrorText(error, m_context.language()));
}

void VoltageSweep::ButtonVoltagePauseClick() {
    // Pause does nothing when no sweep is running.
    if (!m_run->isRunning())
        return;
    // The state TogglePause returns picks the caption, so the button names what the next click
    // will do.
    m_view->ButtonVoltagePause->setText(SweepPauseCaption(m_run->TogglePause(), m_context.language()));
}

void VoltageSweep::ButtonVoltageStopClick() {
    m_run->Stop();
}

void VoltageSweep::AddScriptCommands(ScriptRuns& runs) {
    // A script runs the same Start on the page's current inputs, typed text included, and receives
    // any refusal through scriptError.
    runs.AddOperation("PROGram:SWEep:RUN", &VoltageSweepActivity, [this](ScriptRuns::Client, const QString&) {
        return scriptError(m_run->Start(readRange()));
    });
    // The stop command is tied to VoltageSweepActivity and simply stops the run.
    runs.AddStop("PROGram:SWEep:STOP", {&VoltageSweepActivity}, [this] { m_run->Stop(); });
    // runs is captured by reference, so it must outlive this connection; each completed run is
    // reported to it as VoltageSweepActivity finishing.
    connect(m_run, &VoltageSweepRun::completed, this, [&runs] { runs.Completed(&VoltageSweepActivity); });
}

NamedTexts VoltageSweep::Captions() const {
    return PanelCaptions;
}

NamedTexts VoltageSweep::AccessibleNames() const {
    return PanelAccessibleNames;
}

} // namespace qs
