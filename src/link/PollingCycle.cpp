/*
 * Polls the supply's measurements on a timer, one query per tick: voltage, then current, then at
 * times the DVM. A tick sends nothing when the cycle is stopped, a holder keeps it paused, or a
 * reply is still expected. Focus reads, ReadDvmNext and SetPollStep steer which query goes next.
 * The tick also resets the timer's interval from the timing table.
 */
#include "link/PollingCycle.h"

#include "link/InstrumentLink.h"
#include "link/ModelTable.h"
#include "link/TimerUtil.h"
#include "settings/SystemPara.h"

#include <QTimer>

namespace qs {

PollingCycle::PollingCycle(InstrumentLink& link, const SystemParaRecord& para, QObject* parent)
    : QObject(parent), m_link(link), m_para(para), m_timer(new QTimer(this)) {
    m_timer->setObjectName(QStringLiteral("TimerAutoReadVCM"));
    // Only the start interval; the first tick replaces it from the timing table.
    m_timer->setInterval(10);
    // A coarse timer may fire up to 5 % late on every tick: the polling rate would fall short.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &PollingCycle::TimerAutoReadVCMTimer);
}

void PollingCycle::SetFocusRead(int kind, int count) {
    m_focusReadKind = kind;
    m_focusReadCount = count;
}

void PollingCycle::ResetCounters() {
    m_pollStep = 0;
    m_pollTickCount = 0;
    m_dvmPollCount = 0;
    SetFocusRead(0, 0);
}

void PollingCycle::Start() {
    m_pollStep = 0;
    m_timer->start();
    m_started = true;
}

void PollingCycle::Stop() {
    m_started = false;
    m_timer->stop();
}

void PollingCycle::Pause(PauseHolder holder) {
    m_pausedBy.insert(holder);
}

void PollingCycle::Resume(PauseHolder holder) {
    m_pausedBy.remove(holder);
}

void PollingCycle::Postpone(int delayMs) {
    ResetTimer(m_timer, false, static_cast<unsigned>(qMax(0, delayMs)));
}

void PollingCycle::Postpone(TimingRow row) {
    // Uses the timing class the decoder holds now.
    Postpone(TimingTable(row, m_link.decoder().TimingClass));
}

void PollingCycle::CatchUpMissedTick() {
    // Only a tick skipped because a reply was pending is sent again here.
    if (m_missedTick)
        TimerAutoReadVCMTimer();
}

void PollingCycle::TimerAutoReadVCMTimer() {
    if (!PollingEnabled())
        return;
    // A pending reply means this tick's turn is lost; the flag lets CatchUpMissedTick send it once
    // the line is free.
    m_missedTick = m_link.comm().ExpectedReplyType() != 0;
    if (m_missedTick)
        return;
    const int timingClass = m_link.decoder().TimingClass;
    ++m_pollTickCount;
    // Ticks 5, 25, 45 and so on use the long interval, 50 ms in class 1 and 300 ms otherwise; the
    // others use 10 or 20 ms.
    const int interval = TimingTable(
        m_pollTickCount % 20 == 5 ? TimingRow::PollIntervalLong : TimingRow::PollInterval, timingClass);
    if (m_timer->interval() != interval)
        m_timer->setInterval(interval);

    // The last steered poll also ends the steering.
    for (int kind = 1; kind <= 2; ++kind) {
        // Kind 1 forces step 0 (voltage), kind 2 step 1 (current). Example: SetFocusRead(2, 1)
        // makes this tick read the current, drops the count to 0 and clears the kind.
        if (m_focusReadKind == kind && m_focusReadCount > 0) {
            m_pollStep = kind - 1;
            --m_focusReadCount;
        }
        if (m_focusReadKind == kind && m_focusReadCount == 0)
            m_focusReadKind = 0;
    }

    PowerCommands& commands = m_link.commands();
    switch (m_pollStep) {
    case 0:
        commands.SendPowerReadMeasVoltage(0);
        m_pollStep = 1;
        break;
    case 1:
        commands.SendPowerReadMeasCurrent(0);
        m_pollStep = 2;
        break;
    case 2:
        ++m_dvmPollCount;
        // With DVM tracking allowed, every third poll reads the DVM. Otherwise it does so only
        // when asked, or on the 1st, 11th, 21st and so on visit of step 2; the other visits read
        // the voltage instead and go on to current.
        if (m_para.AllowTrackDVMCurve || m_dvmNext || m_dvmPollCount % 10 == 1) {
            m_dvmNext = false;
            commands.SendPowerReadMeasDVM(0);
            m_pollStep = 0;
        } else {
            commands.SendPowerReadMeasVoltage(0);
            m_pollStep = 1;
        }
        break;
    default:
        // A step outside 0 to 2 sends nothing this tick and restarts the cycle at the voltage.
        m_pollStep = 0;
        break;
    }
}

} // namespace qs
