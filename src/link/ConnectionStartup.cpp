/*
 * Brings the supply under PC control in one pass of InitCommPara, run when the timer fires after
 * ScheduleStart, a retry or a lost port arms it. Each pass closes and reopens the port and clears
 * the old identity. It reads the product information, sets the link's reply timeout and state
 * intervals from the timing class, and, if the link is online, reads states, limits and presets
 * back, takes remote control and starts polling. Every wait in the pass lets events in, so a close
 * or a newer pass can intervene; an attempt counter makes the older pass return at its next check.
 * ReleaseInstrument and onPortLost share the same timer and polling cycle with it.
 */
#include "link/ConnectionStartup.h"

#include "link/InstrumentLink.h"
#include "link/LinkTexts.h"
#include "link/ModelTable.h"
#include "link/PollingCycle.h"
#include "link/ReplyParse.h"
#include "link/TimerUtil.h"
#include "settings/SystemPara.h"

#include <QTimer>

namespace qs {

namespace {
// The wait handed to each read-back command during start-up.
constexpr int StartupReplyWait = 300;
// Delay before another pass when the supply did not answer or a lost port is being retried.
constexpr int RetryInterval = 1000;
} // namespace

ConnectionStartup::ConnectionStartup(InstrumentLink& link, PollingCycle& polling, SystemSettings& settings,
                                     QObject* parent)
    : QObject(parent), m_link(link), m_polling(polling), m_settings(settings), m_timer(new QTimer(this)) {
    m_timer->setObjectName(QStringLiteral("TimerSetCommPara"));
    // The delay a start-up uses until ScheduleStart or a retry resets the timer.
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &ConnectionStartup::TimerSetCommParaTimer);
    connect(&m_link.comm(), &CommLink::portLost, this, &ConnectionStartup::onPortLost);
}

void ConnectionStartup::ScheduleStart(int delayMs) {
    // Negative delays become 0, e.g. -50 schedules with 0.
    ResetTimer(m_timer, true, static_cast<unsigned>(qMax(0, delayMs)));
}

void ConnectionStartup::CancelStart() {
    m_timer->stop();
}

bool ConnectionStartup::StartScheduled() const {
    return m_timer->isActive();
}

int ConnectionStartup::ScheduledDelayMs() const {
    return m_timer->interval();
}

void ConnectionStartup::TimerSetCommParaTimer() {
    // Stopped first so the timer cannot fire again into the blocking pass below; a pass that needs
    // a retry re-arms it itself.
    m_timer->stop();
    InitCommPara();
}

void ConnectionStartup::InitCommPara() {
    CommLink& comm = m_link.comm();
    PowerCommands& commands = m_link.commands();
    ReplyDecoder& decoder = m_link.decoder();
    SystemParaRecord& para = m_settings.Para;
    // Nothing starts once the window is closing.
    if (comm.StopWaiting())
        return;
    // Each wait lets a close, or a newer start-up (a lost port, the configuration dialog), in;
    // this one then ends without another word to the supply.
    const quint64 attempt = ++m_attempt;
    // Example: a pass takes attempt 3, and during its reply wait the timer starts another pass,
    // which makes m_attempt 4; the first pass then sees 3 != 4 and returns at its next check.
    const auto mayGoOn = [&] { return !comm.StopWaiting() && attempt == m_attempt; };

    // Read before the port is closed: a CV max change is only carried into this pass if the link
    // was up when it began, otherwise it is dropped.
    CvMaxChanged = CvMaxChanged && comm.CommOnline();
    comm.ClosePort();
    // The settings record itself is raised, so a stored 0 becomes 1200 there too.
    if (para.CommBaud < 1200)
        para.CommBaud = 1200;
    // Field 0 of the stored port text split at '(', trimmed, is the name handed to OpenPort.
    const QString portName = ExtractField(para.CommPort, QLatin1Char('('), 0).trimmed();

    // Polling must not send during the handshake, and the model and identification are cleared so
    // the status shows no supply until one answers again.
    m_polling.Stop();
    comm.SetCommOnline(false);
    comm.SetSuppressPlotGap(false);
    decoder.ModelName.clear();
    decoder.Identification.clear();
    emit statusSystemChanged(QString());

    QString openError;
    const bool opened = comm.OpenPort(portName, para.CommBaud, para.CommParity, &openError);
    // Whatever arrived before or during the open is dropped so the first reply parsed belongs to
    // the first query.
    comm.ClearRxBuffer();
    if (opened) {
        comm.PumpWait(100);
        if (!mayGoOn())
            return;
        // One read-back with its wait; false when the start-up must end after it.
        using Read = void (PowerCommands::*)(int);
        const auto readBack = [&](Read read) {
            (commands.*read)(StartupReplyWait);
            return mayGoOn();
        };
        if (!readBack(&PowerCommands::SendPowerReadProductInfomation))
            return;
        // A second product-information query only when the first left no model name.
        if (decoder.ModelName.isEmpty() && !readBack(&PowerCommands::SendPowerReadProductInfomation))
            return;
        m_link.SetStatusBarModel();
        const int timingClass = decoder.TimingClass;
        // The fast class 1 gives a 300 ms timeout and a 600 ms state interval, any other class 500
        // and 1000 ms.
        comm.TimerCommTimeOut()->setInterval(TimingTable(TimingRow::CommTimeOutInterval, timingClass));
        comm.TimerCommState()->setInterval(TimingTable(TimingRow::CommStateInterval, timingClass));

        if (comm.CommOnline()) {
            // Once the supply answers, a later open failure is reported to the user again instead
            // of being retried silently.
            m_retryingLostPort = false;
            // The changed CV max goes out before the limits are read back, so the read-back shows
            // the new value.
            if (CvMaxChanged) {
                commands.SendPowerSetCVMAX(para.CV_MAX, 0);
                CvMaxChanged = false;
            }
            for (Read read :
                 {&PowerCommands::SendPowerReadOutputState, &PowerCommands::SendPowerReadSenseState,
                  &PowerCommands::SendPowerReadCVMAX, &PowerCommands::SendPowerReadCCMAX}) {
                if (!readBack(read))
                    return;
            }
            // Settings are saved between the limit read-backs and the preset read-backs.
            m_settings.WriteSystemPara();
            for (Read read :
                 {&PowerCommands::SendPowerReadPreSetVoltage, &PowerCommands::SendPowerReadPreSetCurrent}) {
                if (!readBack(read))
                    return;
            }
            commands.SendPowerSetRemoteState(true, 0);
            RemoteState = true;
            emit controlStatesRead(RemoteState, decoder.OutputState != 0, decoder.SenseState != 0);
            m_polling.Start();
            emit statusSystemChanged(SystemWorkingText(comm.uiLanguage()));
            emit connected();
        } else {
            // The port opened but the supply is not online: try again in a second, without a
            // message.
            ResetTimer(m_timer, true, RetryInterval);
        }
    } else {
        m_polling.Stop();
        // Only a lost port keeps retrying; a start-up the user asked for ends here with openFailed
        // below.
        if (m_retryingLostPort)
            ResetTimer(m_timer, true, RetryInterval);
    }
    // Reached by every pass that was not cut short, so the comm status shows the outcome.
    comm.SetStatusBarComm();
    if (!opened && !m_retryingLostPort)
        emit openFailed(openError);
}

void ConnectionStartup::ReleaseInstrument() {
    CommLink& comm = m_link.comm();
    // Set first: it ends pending waits, and any pass started after this returns at its first
    // check.
    comm.SetStopWaiting();
    m_timer->stop();
    m_polling.Stop();
    // Sent with no wait, before the port is flushed and closed.
    m_link.commands().SendPowerSetRemoteState(false, 0);
    // The line reaches the supply even when the program ends right after; nothing follows it.
    comm.FlushAndClosePort();
}

void ConnectionStartup::onPortLost() {
    // The device went away under us: stop polling, show the waiting state, try again each second.
    m_polling.Stop();
    m_link.comm().SetCommOnline(false);
    m_link.comm().SetStatusBarComm();
    // Silences openFailed while the retries run until the port comes back.
    m_retryingLostPort = true;
    ResetTimer(m_timer, true, RetryInterval);
}

} // namespace qs
