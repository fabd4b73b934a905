/*
 * Runs the LIST download as a SupplyActivity. Start claims a token, settles the supply's area mode
 * through areaQuery and areaSet, and sends the file's header commands. It then hands off to
 * m_timer, whose onDownloadTick sends one step per tick until finish. Each wait and question pumps
 * the event loop, so after every one abandoned checks the token and ends the activity if a close
 * or Stop took it there. Stop tells the area phase from the transfer by whether the timer is
 * running. SetAreaMode uses the same area helpers under its own activity.
 */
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
} // namespace

ListDownload::ListDownload(InstrumentLink& link, PollingCycle& polling, SupplyActivity& activity,
                           ListPageHost& host, QObject* parent)
    : QObject(parent), m_link(link), m_polling(polling), m_activity(activity), m_host(host),
      m_timer(new QTimer(this)) {
    m_timer->setObjectName(QStringLiteral("TimerProgram"));
    connect(m_timer, &QTimer::timeout, this, &ListDownload::onDownloadTick);
}

// Waits and intervals come from the shared timing table, by the row asked for and the timing class
// the decoder reports for the connected model.
int ListDownload::timing(TimingRow row) const {
    return TimingTable(row, m_link.decoder().TimingClass);
}

int ListDownload::areaQuery(SupplyActivity::Token token) {
    ReplyDecoder& decoder = m_link.decoder();
    // Resetting to -1 first makes a missing or late answer read as -1 instead of a value left from
    // an earlier query.
    decoder.ListAreaReply = -1;
    m_polling.Pause(token);
    // A poll still waiting for its answer finishes first, so the next line is ours.
    m_link.comm().PumpWaitIdle(IdleWait);
    // The idle wait pumps events, so the token is checked again before the query goes out; a pause
    // and resume are paired around it either way.
    if (m_activity.MayGoOn(token))
        m_link.commands().SendPowerReadListArea(timing(TimingRow::ListAreaReplyWait));
    m_polling.Resume(token);
    return decoder.ListAreaReply;
}

// No answer is awaited; the fixed pumped wait gives the supply time to take the new area before
// anything else is sent.
void ListDownload::areaSet(int fileCount) {
    m_link.commands().SendPowerSetListArea(fileCount, 0);
    m_link.comm().PumpWait(AreaSetWait);
}

bool ListDownload::abandoned(SupplyActivity::Token token) {
    if (m_activity.MayGoOn(token))
        return false;
    // Ending the token here means every caller can simply return once this reports true.
    m_activity.End(token); // also resumes its polling pause
    return true;
}

void ListDownload::SetAreaMode(ListPrompts& prompts) {
    if (!m_activity.IsIdle())
        return;
    if (m_link.comm().MessageDlgCommFailed())
        return;
    if (prompts.ask(ListMessage::AreaChangeQuestion) == ListAnswer::No)
        return;
    // Begin can still refuse with a zero token although IsIdle held just before.
    const SupplyActivity::Token token = m_activity.Begin(&ListDownloadActivity);
    if (!token)
        return;
    const int fileCount = m_host.runSelection().fileCount;
    // Holds the polling back while the area is set; the area query resumes it.
    m_polling.Pause(token);
    areaSet(fileCount);
    if (abandoned(token))
        return;
    const int reply = areaQuery(token);
    if (abandoned(token))
        return;
    // The activity ends before any message box, so the supply is free again while the user reads
    // it.
    m_activity.End(token);
    switch (JudgeAreaSetting(reply, fileCount)) {
    case AreaSetResult::Done:
        break;
    case AreaSetResult::SettingError:
        prompts.tell(ListMessage::SettingError);
        break;
    case AreaSetResult::NoAnswer:
        prompts.tell(ListMessage::NoAnswerError);
        break;
    }
}

ListRefusal ListDownload::Start(ListPrompts& prompts) {
    if (!m_activity.IsIdle())
        return ListRefusal::Busy;
    if (m_link.comm().MessageDlgCommFailed())
        return ListRefusal::NotConnected;
    const SupplyActivity::Token token = m_activity.Begin(&ListDownloadActivity);
    if (!token)
        return ListRefusal::Busy;
    m_token = token;
    m_prompts = &prompts;
    emit began();
    // Every wait and question below pumps events: a close or Stop may end the download there.
    const ListRunSelection selection = m_host.runSelection();
    const int fileCount = selection.fileCount;
    // The supply's area is read first: 0 asks whether to set it, a negative reply means no answer,
    // and a reply other than the file count asks whether to change it.
    int reply = areaQuery(token);
    if (abandoned(token))
        return ListRefusal::Declined;
    if (reply == 0) {
        const ListAnswer answer = prompts.ask(ListMessage::AreaNotSetQuestion);
        if (abandoned(token))
            return ListRefusal::Declined;
        if (answer == ListAnswer::No) {
            m_activity.End(token);
            return ListRefusal::Declined;
        }
        areaSet(fileCount);
        if (abandoned(token))
            return ListRefusal::Declined;
        reply = areaQuery(token);
        if (abandoned(token))
            return ListRefusal::Declined;
    }
    // This is reached with -1 for no answer, or with 0 when the area still reads as unset after
    // setting it.
    if (reply <= 0) {
        m_activity.End(token);
        prompts.tell(ListMessage::NoAnswerError);
        return ListRefusal::Declined;
    }
    if (reply != fileCount) {
        const ListAnswer answer = prompts.ask(ListMessage::AreaDiffersQuestion);
        if (abandoned(token))
            return ListRefusal::Declined;
        // Anything but an explicit Yes, including a closed box, declines.
        if (answer != ListAnswer::Yes) {
            m_activity.End(token);
            return ListRefusal::Declined;
        }
        areaSet(fileCount);
        if (abandoned(token))
            return ListRefusal::Declined;
    }

    PowerCommands& commands = m_link.commands();
    // The file number, run mode and step count go out before any step line.
    commands.SendPowerSetListRCL(selection.runFileNumber, 0);
    commands.SendPowerSetListMode(RunModeWord(selection.runOption), 0);
    commands.SendPowerSetListStepCount(selection.stepCount, 0);

    m_fileNumber = selection.runFileNumber;
    // The grid rows of the run file; for example, first row 11 with 10 steps gives a last row of
    // 20.
    ListFirstStep = ListArea::FirstRowOfFile(selection.runFileIndex, fileCount);
    ListLastStep = ListFirstStep + selection.stepCount - 1;
    ListCurrentStep = ListFirstStep;
    showGauge(true, 0);
    // The window is locked and polling paused only now, once the area questions are over; End
    // later releases both.
    m_host.lockWindow(token, &ListDownloadActivity);
    m_polling.Pause(token);
    // A forced reset starts the stopped timer with the model's download interval, and from now on
    // isTransferring is true.
    ResetTimer(m_timer, true, static_cast<unsigned>(timing(TimingRow::ListDownloadInterval)));
    return ListRefusal::None;
}

void ListDownload::onDownloadTick() {
    // A download ended elsewhere, by a close or another End, stops the timer on its next tick.
    if (!m_activity.MayGoOn(m_token)) {
        m_timer->stop();
        return;
    }
    // The tick after the last line finishes, so completion comes one interval after that line went
    // out.
    if (ListCurrentStep > ListLastStep)
        return finish();
    const int row = ListCurrentStep;
    m_host.showRow(row);
    const ListStepValues step = m_host.stepValues(row);
    // The supply numbers steps within the file from 1, so row 11 of a file starting at row 11 is
    // step 1.
    m_link.commands().SendPowerSetListVoltageCurrentWidth(row - ListFirstStep + 1, step.volts, step.amperes,
                                                          DownloadWidthMs(step.seconds), 0);
    showGauge(true, StepFraction(row, ListFirstStep, ListLastStep));
    ListCurrentStep = row + 1;
}

// The gauge is hidden and completed emitted while the token is still current, since setGauge and
// listeners may rely on it; End comes last.
void ListDownload::finish() {
    m_timer->stop();
    showGauge(false, 0);
    emit completed();
    m_activity.End(m_token);
}

void ListDownload::Stop() {
    if (!isDownloading())
        return;
    // A stopped timer means Start is still inside one of its area waits or questions; ending the
    // token makes its next abandoned check return.
    if (!m_timer->isActive()) {
        // Still at the area: nothing of the file has been sent. The wait it is in sees the end.
        m_activity.End(m_token);
        return;
    }
    if (ListCurrentStep > ListLastStep)
        return finish(); // the last line went out before the stop: the file is whole
    m_timer->stop();
    showGauge(false, 0);
    m_activity.End(m_token); // resumes the polling and releases the window
    if (m_prompts)
        m_prompts->tellDownloadStopped(m_fileNumber);
}

void ListDownload::showGauge(bool visible, double fraction) {
    m_host.setGauge(m_token, &ListDownloadActivity, visible, fraction);
}

} // namespace qs
