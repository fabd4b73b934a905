#include "panel/VoltageSweep.h"

#include "link/InstrumentLink.h"
#include "link/ModelTable.h"
#include "link/PollingCycle.h"
#include "link/TimerUtil.h"
#include "panel/FrontPanelContext.h"
#include "panel/QuickSetPanel.h"
#include "panel/VoltageSweepTexts.h"
#include "panel/VoltageSweepView.h"
#include "plot/StripChart.h"
#include "settings/IniFile.h"
#include "settings/SystemPara.h"
#include "widgets/Knob.h"
#include "widgets/NumericField.h"
#include "widgets/SevenSegmentDisplay.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace qs {

namespace {
const QString Section = QStringLiteral("VoltSweepPara");
constexpr int HeldPollDelay = 200;
constexpr int StopSettleWait = 200;
} // namespace

VoltageSweep::VoltageSweep(FrontPanelContext& context, QWidget* panel, QObject* parent)
    : QObject(parent), m_context(context), m_panel(panel), m_view(new VoltageSweepView(panel)) {
    connect(m_view->ButtonVoltageRun, &QPushButton::clicked, this, &VoltageSweep::ButtonVoltageRunClick);
    connect(m_view->ButtonVoltagePause, &QPushButton::clicked, this, &VoltageSweep::ButtonVoltagePauseClick);
    connect(m_view->ButtonVoltageStop, &QPushButton::clicked, this, &VoltageSweep::ButtonVoltageStopClick);
    connect(m_view->TimerVoltageSweep, &QTimer::timeout, this, &VoltageSweep::TimerVoltageSweepTimer);
    connect(&m_context.quickSet, &QuickSetPanel::voltageLimitsApplied, m_view,
            &VoltageSweepView::setVoltageMaximum);
    if (m_context.settings.Para.CV_MAX > 0)
        m_view->setVoltageMaximum(m_context.settings.Para.CV_MAX);
}

VoltageSweep::~VoltageSweep() {
    // The controls are this feature's even though the panel holds them.
    delete m_view.data();
}

VoltageSweepView* VoltageSweep::view() const {
    return m_view;
}

void VoltageSweep::ReadVoltageSweepPara() {
    const IniFile ini(m_context.settings.ConfigFilePath);
    auto read = [&](const char* key, const char* defaultText) {
        return m_context.settings.parseNumber(
            ini.readString(Section, QLatin1String(key), QLatin1String(defaultText)));
    };
    SystemParaRecord& para = m_context.settings.Para;
    para.VoltSweepStart = read("VoltSweepStart", "1");
    para.VoltSweepStop = read("VoltSweepStop", "10");
    para.VoltSweepStep = read("VoltSweepStep", "1");
    para.VoltSweepDelay = read("VoltSweepDelay", "1");
    m_view->iAnalogVoltageSweepStart->setValue(para.VoltSweepStart);
    m_view->iAnalogVoltageSweepStop->setValue(para.VoltSweepStop);
    m_view->iAnalogVoltageSweepStep->setValue(para.VoltSweepStep);
    m_view->iAnalogVoltageSweepDelay->setValue(para.VoltSweepDelay);
}

void VoltageSweep::WriteVoltageSweepPara() {
    IniFile ini(m_context.settings.ConfigFilePath);
    const char* keys[] = {"VoltSweepStart", "VoltSweepStop", "VoltSweepStep", "VoltSweepDelay"};
    NumericField* fields[] = {m_view->iAnalogVoltageSweepStart, m_view->iAnalogVoltageSweepStop,
                              m_view->iAnalogVoltageSweepStep, m_view->iAnalogVoltageSweepDelay};
    for (int i = 0; i < 4; ++i) {
        fields[i]->interpretText();
        ini.writeString(Section, QLatin1String(keys[i]), m_context.settings.formatNumber(fields[i]->value()));
    }
    ini.save();
}

void VoltageSweep::ChangeLanguage(UiLanguage language) {
    // The caption table names the idle caption; a paused sweep keeps saying "Resume".
    m_view->ButtonVoltagePause->setText(SweepPauseCaption(m_logic.isPaused(), language));
}

void VoltageSweep::showError(const QString& text) {
    QMessageBox::critical(m_context.window, SweepBoxTitle(), text, QMessageBox::Ok);
}

void VoltageSweep::ButtonVoltageRunClick() {
    if (m_logic.isActive())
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
        showError(SweepInputErrorText(error, m_context.language()));
        return;
    }
    if (m_context.link.comm().MessageDlgCommFailed())
        return;

    m_logic.begin(step, SweepStepCount(start, stop, step));
    v.bsLabelVoltageSweepStepCountValue->setText(QString::number(m_logic.stepCount()));
    v.bsLabelVoltageSweepStepNowValue->setText(QStringLiteral("1"));
    v.iAnalogVoltageSweepStepNow->display(start);
    v.ButtonVoltagePause->setText(SweepPauseCaption(false, m_context.language()));
    v.showSweeping(true);
    m_context.quickSet.LockFormControls(false,
                                        QList<QWidget*>{m_panel, m_context.quickSet.controls().iPlotPower});
    const int timingClass = m_context.link.decoder().TimingClass;
    ResetTimer(m_context.polling.TimerAutoReadVCM(), false,
               static_cast<unsigned>(TimingTable(TimingRow::SweepRunPollDelay, timingClass)));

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
    VoltageSweepView& v = *m_view;
    const QuickSetControls& c = m_context.quickSet.controls();
    // Start and stop may have been edited since the start; they apply from this step.
    const VoltageSweepLogic::Step step =
        m_logic.takeStep(v.iAnalogVoltageSweepStart->value(), v.iAnalogVoltageSweepStop->value());
    v.iAnalogVoltageSweepStepNow->display(step.voltage);
    c.iKnobVoltage->setPosition(step.voltage);
    const double volts = c.iKnobVoltage->position();
    c.iAnalogVoltageSetValue->display(volts);
    if (c.iAnalogCustomSetValue && c.RadioButtonCustomSetValueVoltage &&
        c.RadioButtonCustomSetValueVoltage->isChecked())
        c.iAnalogCustomSetValue->display(volts);
    v.bsLabelVoltageSweepStepNowValue->setText(QString::number(step.index));

    m_context.link.commands().SendPowerSetVoltage(volts, 0);
    if (SweepStepHoldsPolling(v.TimerVoltageSweep->interval(), m_context.link.decoder().TimingClass)) {
        // A slow supply answers late while it settles: give a pending poll a full reply time
        // again rather than dropping it, and keep new polls back until the steps pause.
        ResetTimer(m_context.link.comm().TimerCommTimeOut(), false, 0);
        ResetTimer(m_context.polling.TimerAutoReadVCM(), false, HeldPollDelay);
    }
    m_context.quickSet.SetGaugeProgressPara(true, step.fraction);
    if (step.last)
        ButtonVoltageStopClick();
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
    m_context.quickSet.LockFormControls(true);

    PollingCycle& polling = m_context.polling;
    polling.PollStep = 0;
    polling.PollingEnabled = false;
    const TimingRow row = SweepStopPollRow(v.TimerVoltageSweep->interval());
    ResetTimer(polling.TimerAutoReadVCM(), false,
               static_cast<unsigned>(TimingTable(row, m_context.link.decoder().TimingClass)));
    polling.PollingEnabled = true;
    m_context.link.comm().PumpWait(StopSettleWait);
    // A new sweep may have started during the wait; its gauge stays.
    if (!m_logic.isActive())
        m_context.quickSet.SetGaugeProgressPara(false, 0);
}

} // namespace qs
