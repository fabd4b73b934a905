#pragma once

#include "link/ModelTable.h"

#include <QObject>
#include <QSet>

class QTimer;

namespace qs {

class InstrumentLink;
struct SystemParaRecord;

// The measurement polling cycle: one short query per tick, voltage, current and now and then
// the DVM, never while a reply is pending. Knob changes steer the next polls to what was set.
// Activities that talk to the supply themselves pause it under their own name, so one's end
// never resumes polling that another still holds.
class PollingCycle : public QObject {
    Q_OBJECT
public:
    using PauseHolder = quint64;

    PollingCycle(InstrumentLink& link, const SystemParaRecord& para, QObject* parent = nullptr);

    QTimer* TimerAutoReadVCM() const { return m_timer; }
    void TimerAutoReadVCMTimer();

    // Starts the cycle afresh at the voltage; pauses held by activities stay.
    void Start();
    void Stop();
    // The cycle may send: started and nobody holds it paused.
    bool PollingEnabled() const { return m_started && m_pausedBy.isEmpty(); }
    // Sends nothing while any holder keeps it paused; the timer keeps running.
    void Pause(PauseHolder holder);
    void Resume(PauseHolder holder);

    // The next poll comes `delayMs` from now, at that interval until a tick sets its own; a
    // stopped cycle stays stopped. 0 keeps the interval.
    void Postpone(int delayMs);
    // The same by a row of the timing table, for the supply's timing class.
    void Postpone(TimingRow row);
    // The next poll reads the voltage.
    void RestartAtVoltage() { m_pollStep = 0; }
    // The next poll reads the DVM, whatever its turn (a test step judged on it).
    void ReadDvmNext() {
        m_dvmNext = true;
        m_pollStep = 2;
    }
    // The next polls read voltage (1) or current (2) `count` times.
    void SetFocusRead(int kind, int count);
    // A tick that found the line busy sends its poll now, if the line is free: a script's query
    // that took the tick's turn must not cost the polling a whole interval.
    void CatchUpMissedTick();
    // Counters back to their start values (for measuring a cycle from its beginning).
    void ResetCounters();

    qint32 PollStep() const { return m_pollStep; }
    void SetPollStep(qint32 step) { m_pollStep = step; }
    qint32 PollTickCount() const { return m_pollTickCount; }
    qint32 DvmPollCount() const { return m_dvmPollCount; }
    qint32 FocusReadKind() const { return m_focusReadKind; }
    qint32 FocusReadCount() const { return m_focusReadCount; }

private:
    InstrumentLink& m_link;
    const SystemParaRecord& m_para;
    QTimer* m_timer;
    bool m_started = false;
    QSet<PauseHolder> m_pausedBy;
    qint32 m_pollStep = 0;
    qint32 m_pollTickCount = 0;
    qint32 m_dvmPollCount = 0;
    bool m_dvmNext = false;
    qint32 m_focusReadKind = 0;
    qint32 m_focusReadCount = 0;
    bool m_missedTick = false;
};

} // namespace qs
