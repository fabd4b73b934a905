#include "panel/VoltageSweep.h"

#include "link/InstrumentLink.h"
#include "link/PollingCycle.h"
#include "link/SupplyActivity.h"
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
#include <QTimer>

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
const QString Section = QStringLiteral("VoltSweepPara");
constexpr int HeldPollDelay = 200;
constexpr int StopSettleWait = 200;
} // namespace

VoltageSweep::VoltageSweep(FrontPanelContext& context, QWidget* panel)
    : QObject(panel), m_context(context), m_panel(panel), m_view(new VoltageSweepView(panel)) {
    connect(m_view->ButtonVoltageRun, &QPushButton::clicked, this, &VoltageSweep::ButtonVoltageRunClick);
    connect(m_view->ButtonVoltagePause, &QPushButton::clicked, this, &VoltageSweep::ButtonVoltagePauseClick);
    connect(m_view->ButtonVoltageStop, &QPushButton::clicked, this, &VoltageSweep::ButtonVoltageStopClick);
    connect(m_view->TimerVoltageSweep, &QTimer::timeout, this, &VoltageSweep::TimerVoltageSweepTimer);
    // Run waits while another activity has the supply.
    connect(&m_context.activity, &SupplyActivity::changed, this,
            [this](ActivityKind current) { m_view->ButtonVoltageRun->setEnabled(current == NoActivity); });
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

void VoltageSweep::LimitsChanged(double cvMax, double) {
    m_view->setVoltageMaximum(cvMax);
}

QList<QWidget*> VoltageSweep::LockableControls() const {
    return {m_panel};
}

void VoltageSweep::ReadVoltageSweepPara(const QString& fileName) {
    const IniFile ini(fileName.isEmpty() ? m_context.settings.ConfigFilePath : fileName);
    auto read = [&](const char* key, double defaultValue) {
        return ReadSettingsNumber(ini, Section, QLatin1String(key), defaultValue,
                                  m_context.settings.Separators);
    };
    SystemParaRecord& para = m_context.settings.Para;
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
        fields[i]->interpretText();
        ini.writeString(Section, QLatin1String(keys[i]), m_context.settings.formatNumber(fields[i]->value()));
    }
    return ini.save();
}

void VoltageSweep::ChangeLanguage(UiLanguage language) {
    // The caption table names the idle caption; a paused sweep keeps saying "Resume".
    m_view->ButtonVoltagePause->setText(SweepPauseCaption(m_logic.isPaused(), language));
}

void VoltageSweep::showError(const QString& text) {
    QMessageBox::critical(m_context.window, BoxTitle(), text, QMessageBox::Ok);
}

void VoltageSweep::ButtonVoltageRunClick() {
    if (m_logic.isActive() || !m_context.activity.IsIdle())
        return;
    VoltageSweepView& v = *m_view;
    for (NumericField* field : {v.iAnalogVoltageSweepStart, v.iAnalogVoltageSweepStop,
                                v.iAnalogVoltageSweepStep, v.iAnalogVoltageSweepDelay})
        field->interpretText();
    const double start = v.iAnalogVoltageSweepStart->value();
    const double stop = v.iAnalogVoltageSweepStop->value();
    const double step = v.iAnalogVoltageSweepStep->value();
    const SweepInputError error = CheckSweepInputs(start, stop, step);
    if (error != SweepInputError::None) {
        if (m_context.script.Active())
            m_context.script.Tell(SweepInputErrorText(error, EnglishLanguage));
        else
            showError(SweepInputErrorText(error, m_context.language()));
        return;
    }
    if (m_context.link.comm().MessageDlgCommFailed())
        return;
    // The box above let events in: another activity may have taken the supply meanwhile.
    m_token = m_context.activity.Begin(&VoltageSweepActivity);
    if (!m_token)
        return;

    m_logic.begin(step, SweepStepCount(start, stop, step));
    v.bsLabelVoltageSweepStepCountValue->setText(QString::number(m_logic.stepCount()));
    v.bsLabelVoltageSweepStepNowValue->setText(QStringLiteral("1"));
    v.iAnalogVoltageSweepStepNow->display(start);
    v.ButtonVoltagePause->setText(SweepPauseCaption(false, m_context.language()));
    v.showSweeping(true);
    m_context.lock.Lock(m_token, {m_panel, m_context.quickSet.controls().iPlotPower});
    m_context.polling.Postpone(TimingRow::SweepRunPollDelay);

    const double stepTime = v.iAnalogVoltageSweepDelay->value();
    // The interval is set first: a step looks at it to decide whether to hold the polling.
    v.TimerVoltageSweep->setInterval(SweepTimerInterval(stepTime));
    if (SweepRunsFirstStepAtOnce(stepTime))
        TimerVoltageSweepTimer();
    v.TimerVoltageSweep->start();
}

void VoltageSweep::TimerVoltageSweepTimer() {
    if (m_logic.state() != VoltageSweepLogic::State::Running)
        return;
    if (!m_context.activity.MayGoOn(m_token)) {
        m_view->TimerVoltageSweep->stop();
        return;
    }
    VoltageSweepView& v = *m_view;
    // Start and stop may have been edited since the start; they apply from this step.
    const VoltageSweepLogic::Step step =
        m_logic.takeStep(v.iAnalogVoltageSweepStart->value(), v.iAnalogVoltageSweepStop->value());
    v.iAnalogVoltageSweepStepNow->display(step.voltage);
    const double volts = m_context.quickSet.ShowVoltageSetPoint(step.voltage);
    v.bsLabelVoltageSweepStepNowValue->setText(QString::number(step.index));

    m_context.link.commands().SendPowerSetVoltage(volts, 0);
    if (SweepStepHoldsPolling(v.TimerVoltageSweep->interval(), m_context.link.decoder().TimingClass)) {
        // A slow supply answers late while it settles: give a pending poll a full reply time
        // again rather than dropping it, and keep new polls back until the steps pause.
        m_context.link.comm().RestartReplyTimeOut();
        m_context.polling.Postpone(HeldPollDelay);
    }
    m_context.lock.SetGaugeProgressPara(m_token, true, step.fraction);
    if (step.last) {
        emit completed();
        ButtonVoltageStopClick();
    }
}

void VoltageSweep::ButtonVoltagePauseClick() {
    if (!m_logic.isActive())
        return;
    const bool paused = m_logic.togglePause();
    m_view->ButtonVoltagePause->setText(SweepPauseCaption(paused, m_context.language()));
    if (paused)
        m_view->TimerVoltageSweep->stop();
    else
        m_view->TimerVoltageSweep->start(); // a full interval before the next step
}

void VoltageSweep::ButtonVoltageStopClick() {
    if (!m_logic.isActive())
        return;
    VoltageSweepView& v = *m_view;
    v.showSweeping(false);
    v.TimerVoltageSweep->stop();
    m_logic.stop();
    const SupplyActivity::Token token = m_token;
    m_context.activity.End(token); // unlocks the panel

    m_context.polling.RestartAtVoltage();
    m_context.polling.Postpone(SweepStopPollRow(v.TimerVoltageSweep->interval()));
    m_context.link.comm().PumpWait(StopSettleWait);
    if (m_context.link.comm().StopWaiting())
        return;
    // Hidden only while no other activity has taken the gauge meanwhile.
    m_context.lock.SetGaugeProgressPara(token, false, 0);
}

void VoltageSweep::AddScriptCommands(ScriptRuns& runs) {
    runs.AddStart("PROGram:SWEep:RUN", &VoltageSweepActivity, [this] { ButtonVoltageRunClick(); });
    runs.AddStop("PROGram:SWEep:STOP", {&VoltageSweepActivity}, [this] { ButtonVoltageStopClick(); });
    connect(this, &VoltageSweep::completed, this, [&runs] { runs.Completed(&VoltageSweepActivity); });
}

NamedTexts VoltageSweep::Captions() const {
    return PanelCaptions;
}

NamedTexts VoltageSweep::AccessibleNames() const {
    return PanelAccessibleNames;
}

} // namespace qs
