#include "link/PollingCycle.h"

#include "link/InstrumentLink.h"
#include "link/ModelTable.h"
#include "settings/SystemPara.h"

#include <QTimer>

namespace qs {

PollingCycle::PollingCycle(InstrumentLink& link, const SystemParaRecord& para, QObject* parent)
    : QObject(parent), m_link(link), m_para(para), m_timer(new QTimer(this)) {
    m_timer->setObjectName(QStringLiteral("TimerAutoReadVCM"));
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, &PollingCycle::TimerAutoReadVCMTimer);
}

void PollingCycle::SetFocusRead(int kind, int count) {
    FocusReadKind = kind;
    FocusReadCount = count;
}

void PollingCycle::Start() {
    PollStep = 0;
    m_timer->start();
    PollingEnabled = true;
}

void PollingCycle::Stop() {
    PollingEnabled = false;
    m_timer->stop();
}

void PollingCycle::TimerAutoReadVCMTimer() {
    if (!PollingEnabled || m_link.comm().ExpectedReplyType() != 0)
        return;
    const int timingClass = m_link.decoder().TimingClass;
    ++PollTickCount;
    const int interval = TimingTable(
        PollTickCount % 20 == 5 ? TimingRow::PollIntervalLong : TimingRow::PollInterval, timingClass);
    if (m_timer->interval() != interval)
        m_timer->setInterval(interval);

    // The last steered poll also ends the steering.
    for (int kind = 1; kind <= 2; ++kind) {
        if (FocusReadKind == kind && FocusReadCount > 0) {
            PollStep = kind - 1;
            --FocusReadCount;
        }
        if (FocusReadKind == kind && FocusReadCount == 0)
            FocusReadKind = 0;
    }

    PowerCommands& commands = m_link.commands();
    switch (PollStep) {
    case 0:
        commands.SendPowerReadMeasVoltage(0);
        PollStep = 1;
        break;
    case 1:
        commands.SendPowerReadMeasCurrent(0);
        PollStep = 2;
        break;
    case 2:
        ++DvmPollCount;
        if (m_para.AllowTrackDVMCurve || DvmPollCount % 10 == 1) {
            commands.SendPowerReadMeasDVM(0);
            PollStep = 0;
        } else {
            commands.SendPowerReadMeasVoltage(0);
            PollStep = 1;
        }
        break;
    default:
        PollStep = 0;
        break;
    }
}

} // namespace qs
