#pragma once

#include <QObject>

class QTimer;

namespace qs {

class InstrumentLink;
class PollingCycle;
class SystemSettings;

// Brings the link up: opens the port with the user's settings, identifies the supply, reads its
// state and limits back, takes it under PC control and starts the polling; retries every second
// while the supply does not answer or the port has gone away.
class ConnectionStartup : public QObject {
    Q_OBJECT
public:
    ConnectionStartup(InstrumentLink& link, PollingCycle& polling, SystemSettings& settings,
                      QObject* parent = nullptr);

    // The start-up runs in `delayMs` (again, if one was due: the new delay counts).
    void ScheduleStart(int delayMs);
    void CancelStart();
    bool StartScheduled() const;
    // The delay of the start-up last scheduled.
    int ScheduledDelayMs() const;
    void TimerSetCommParaTimer();
    void InitCommPara();
    // The supply goes back to its front panel and the port closes; pending waits end and no
    // start-up follows. For the main window's close.
    void ReleaseInstrument();

    bool CvMaxChanged = false;
    bool RemoteState = false;

signals:
    void statusSystemChanged(const QString& text);
    // The supply answered, is under PC control and is being polled.
    void connected();
    // Draw the three switch pictures from the states just read.
    void controlStatesRead(bool remote, bool output, bool sense);
    // A port that cannot be opened at a start-up the user asked for: shown in an "Error" box.
    void openFailed(const QString& text);

private:
    void onPortLost();

    InstrumentLink& m_link;
    PollingCycle& m_polling;
    SystemSettings& m_settings;
    QTimer* m_timer;
    // After a lost port the start-up keeps retrying silently until the port is back.
    bool m_retryingLostPort = false;
    // Counts start-ups, so one that resumes after a wait knows whether a newer one replaced it.
    quint64 m_attempt = 0;
};

} // namespace qs
