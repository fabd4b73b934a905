#include "list/ListDownload.h"

#include "link/InstrumentLink.h"
#include "link/ModelTable.h"
#include "link/PollingCycle.h"
#include "link/TimerUtil.h"
#include "list/ListPageHost.h"

#include <QTimer>

namespace qs {

namespace {
constexpr int AreaSetWait = 500;
constexpr int IdleWait = 200;

// Clears a flag however the scope is left (a wait may end in the middle of a close).
struct TalkGuard {
    bool& flag;
    explicit TalkGuard(bool& f) : flag(f) { flag = true; }
    ~TalkGuard() { flag = false; }
};
} // namespace

ListDownload::ListDownload(InstrumentLink& link, PollingCycle& polling, ListPageHost& host, QObject* parent)
    : QObject(parent), m_link(link), m_polling(polling), m_host(host), m_timer(new QTimer(this)) {
    m_timer->setObjectName(QStringLiteral("TimerProgram"));
    connect(m_timer, &QTimer::timeout, this, &ListDownload::TimerProgramTimer);
}

int ListDownload::timing(int row) const {
    return TimingTable(static_cast<TimingRow>(row), m_link.decoder().TimingClass);
}

int ListDownload::areaQuery() {
    ReplyDecoder& decoder = m_link.decoder();
    decoder.ListAreaReply = -1;
    m_polling.SetPollingEnabled(false);
    // A poll still waiting for its answer finishes first, so the next line is ours.
    m_link.comm().PumpWaitIdle(IdleWait);
    m_link.commands().SendPowerReadListArea(timing(int(TimingRow::ListAreaReplyWait)));
    m_polling.SetPollingEnabled(true);
    return decoder.ListAreaReply;
}

void ListDownload::areaSet(int fileCount) {
    m_link.commands().SendPowerSetListArea(fileCount, 0);
    m_link.comm().PumpWait(AreaSetWait);
}

void ListDownload::ButtonProgramSetAreaModeClick() {
    if (m_talking || isTransferring())
        return;
    if (m_link.comm().MessageDlgCommFailed())
        return;
    if (m_host.ask(ListMessage::AreaChangeQuestion) == ListAnswer::No)
        return;
    TalkGuard guard(m_talking);
    const int fileCount = m_host.runSelection().fileCount;
    m_polling.SetPollingEnabled(false);
    areaSet(fileCount);
    switch (JudgeAreaSetting(areaQuery(), fileCount)) {
    case AreaSetResult::Done:
        break;
    case AreaSetResult::SettingError:
        m_host.showError(ListMessage::SettingError);
        break;
    case AreaSetResult::NoAnswer:
        m_host.showError(ListMessage::NoAnswerError);
        break;
    }
}

void ListDownload::ButtonProgramDownloadFileClick() {
    if (m_talking || isTransferring())
        return;
    if (m_link.comm().MessageDlgCommFailed())
        return;
    TalkGuard guard(m_talking);
    const ListRunSelection selection = m_host.runSelection();
    const int fileCount = selection.fileCount;
    int reply = areaQuery();
    if (reply == 0) {
        if (m_host.ask(ListMessage::AreaNotSetQuestion) == ListAnswer::No)
            return;
        areaSet(fileCount);
        reply = areaQuery();
    }
    if (reply <= 0) {
        m_host.showError(ListMessage::NoAnswerError);
        return;
    }
    if (reply != fileCount) {
        if (m_host.ask(ListMessage::AreaDiffersQuestion) != ListAnswer::Yes)
            return;
        areaSet(fileCount);
    }

    PowerCommands& commands = m_link.commands();
    commands.SendPowerSetListRCL(selection.runFileNumber, 0);
    commands.SendPowerSetListMode(RunModeWord(selection.runOption), 0);
    commands.SendPowerSetListStepCount(selection.stepCount, 0);

    ListFirstStep = ListArea::FirstRowOfFile(selection.runFileIndex, fileCount);
    ListLastStep = ListFirstStep + selection.stepCount - 1;
    ListCurrentStep = ListFirstStep;
    m_host.setGauge(true, 0);
    m_host.setActivity(ListActivity::Downloading);
    m_polling.SetPollingEnabled(false);
    ResetTimer(m_timer, true, static_cast<unsigned>(timing(int(TimingRow::ListDownloadInterval))));
}

void ListDownload::TimerProgramTimer() {
    if (ListCurrentStep > ListLastStep) {
        m_timer->stop();
        m_host.setGauge(false, 0);
        m_host.setActivity(ListActivity::Idle);
        m_polling.SetPollingEnabled(true);
        return;
    }
    const int row = ListCurrentStep;
    m_host.showRow(row);
    const ListStepValues step = m_host.stepValues(row);
    m_link.commands().SendPowerSetListVoltageCurrentWidth(row - ListFirstStep + 1, step.volts, step.amperes,
                                                          DownloadWidthMs(step.seconds), 0);
    m_host.setGauge(true, double(row - ListFirstStep + 1) / double(ListLastStep - ListFirstStep + 1));
    ListCurrentStep = row + 1;
}

} // namespace qs
