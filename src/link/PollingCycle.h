#pragma once

#include <QObject>

class QTimer;

namespace qs {

class InstrumentLink;
struct SystemParaRecord;

// The measurement polling cycle: one short query per tick, voltage, current and now and then
// the DVM, never while a reply is pending. Knob changes steer the next polls to what was set.
class PollingCycle : public QObject {
    Q_OBJECT
public:
    PollingCycle(InstrumentLink& link, const SystemParaRecord& para, QObject* parent = nullptr);

    QTimer* TimerAutoReadVCM() const { return m_timer; }
    void TimerAutoReadVCMTimer();

    // The next polls read voltage (1) or current (2) `count` times.
    void SetFocusRead(int kind, int count);
    // Stops sending without stopping the timer.
    void SetPollingEnabled(bool enabled) { PollingEnabled = enabled; }
    // Starts the cycle afresh at the voltage.
    void Start();
    void Stop();

    bool PollingEnabled = false;
    qint32 PollStep = 0;
    qint32 PollTickCount = 0;
    qint32 DvmPollCount = 0;
    qint32 FocusReadKind = 0;
    qint32 FocusReadCount = 0;

private:
    InstrumentLink& m_link;
    const SystemParaRecord& m_para;
    QTimer* m_timer;
};

} // namespace qs
