#include "panel/VoltageSweepRun.h"

#include "link/InstrumentLink.h"
#include "link/PollingCycle.h"
#include "settings/SystemPara.h"

#include <QTimer>

#include <algorithm>

namespace qs {

namespace {
constexpr int HeldPollDelay = 200;
constexpr int StopSettleWait = 200;
} // namespace

SweepInputError SweepRefusalInputError(SweepRefusal refusal) {
    switch (refusal) {
    case SweepRefusal::StartNotBelowStop:
        return SweepInputError::StartNotBelowStop;
    case SweepRefusal::StepNotPositive:
        return SweepInputError::StepNotPositive;
    default:
        return SweepInputError::None;
    }
}

// Without a window the set point keeps to the supply's voltage limit, as the knob would.
class VoltageSweepRun::ClampedSetPoint : public SweepRunView {
public:
    explicit ClampedSetPoint(const SystemParaRecord& para) : m_para(para) {}
    double showVoltageSetPoint(double volts) override { return std::clamp(volts, 0.0, m_para.CV_MAX); }

private:
    const SystemParaRecord& m_para;
};

VoltageSweepRun::VoltageSweepRun(InstrumentLink& link, PollingCycle& polling, SupplyActivity& activity,
                                 const SystemParaRecord& para, QObject* parent)
    : QObject(parent), m_link(link), m_polling(polling), m_activity(activity),
      m_noView(std::make_unique<ClampedSetPoint>(para)), m_view(m_noView.get()),
      m_stepTimer(new QTimer(this)) {
    m_stepTimer->setObjectName(QStringLiteral("TimerVoltageSweep"));
    connect(m_stepTimer, &QTimer::timeout, this, &VoltageSweepRun::TimerVoltageSweepTimer);
    // A trip ends the sweep as the Stop button would.
    connect(&m_activity, &SupplyActivity::stopRequested, this, [this](SupplyActivity::Token token) {
        if (token == m_token)
            Stop();
    });
}

VoltageSweepRun::~VoltageSweepRun() = default;

void VoltageSweepRun::setView(SweepRunView* view) {
    m_view = view ? view : m_noView.get();
}

SweepRefusal VoltageSweepRun::Start(const SweepRange& range) {
    if (m_logic.isActive() || !m_activity.IsIdle())
        return SweepRefusal::Busy;
    switch (CheckSweepInputs(range.start, range.stop, range.step)) {
    case SweepInputError::StartNotBelowStop:
        return SweepRefusal::StartNotBelowStop;
    case SweepInputError::StepNotPositive:
        return SweepRefusal::StepNotPositive;
    case SweepInputError::None:
        break;
    }
    if (m_link.comm().MessageDlgCommFailed())
        return SweepRefusal::NotConnected;
    // The link's message may have let events in: another activity may have taken the supply.
    m_token = m_activity.Begin(&VoltageSweepActivity);
    if (!m_token)
        return SweepRefusal::Busy;

    m_start = range.start;
    m_stop = range.stop;
    m_logic.begin(range.step, SweepStepCount(range.start, range.stop, range.step));
    emit began(m_logic.stepCount(), range.start);
    m_view->lockWindow(m_token);
    m_polling.Postpone(TimingRow::SweepRunPollDelay);

    // The interval is set first: a step looks at it to decide whether to hold the polling.
    m_stepTimer->setInterval(SweepTimerInterval(range.stepTime));
    if (SweepRunsFirstStepAtOnce(range.stepTime))
        TimerVoltageSweepTimer();
    m_stepTimer->start();
    return SweepRefusal::None;
}

void VoltageSweepRun::SetStartStop(double start, double stop) {
    m_start = start;
    m_stop = stop;
}

void VoltageSweepRun::TimerVoltageSweepTimer() {
    if (m_logic.state() != VoltageSweepLogic::State::Running)
        return;
    if (!m_activity.MayGoOn(m_token)) {
        m_stepTimer->stop();
        return;
    }
    const VoltageSweepLogic::Step step = m_logic.takeStep(m_start, m_stop);
    emit stepTaken(step.index, step.voltage, step.fraction);
    const double volts = m_view->showVoltageSetPoint(step.voltage);

    m_link.commands().SendPowerSetVoltage(volts, 0);
    if (SweepStepHoldsPolling(m_stepTimer->interval(), m_link.decoder().TimingClass)) {
        // A slow supply answers late while it settles: give a pending poll a full reply time
        // again rather than dropping it, and keep new polls back until the steps pause.
        m_link.comm().RestartReplyTimeOut();
        m_polling.Postpone(HeldPollDelay);
    }
    m_view->setGauge(m_token, true, step.fraction);
    if (step.last) {
        emit completed();
        Stop();
    }
}

bool VoltageSweepRun::TogglePause() {
    if (!m_logic.isActive())
        return false;
    const bool paused = m_logic.togglePause();
    if (paused)
        m_stepTimer->stop();
    else
        m_stepTimer->start(); // a full interval before the next step
    return paused;
}

void VoltageSweepRun::Stop() {
    if (!m_logic.isActive())
        return;
    emit ended();
    m_stepTimer->stop();
    m_logic.stop();
    const SupplyActivity::Token token = m_token;
    m_activity.End(token); // unlocks the window

    m_polling.RestartAtVoltage();
    m_polling.Postpone(SweepStopPollRow(m_stepTimer->interval()));
    m_link.comm().PumpWait(StopSettleWait);
    if (m_link.comm().StopWaiting())
        return;
    // Hidden only while no other activity has taken the gauge meanwhile.
    m_view->setGauge(token, false, 0);
}

} // namespace qs
