/*
 * Plays a LIST file from the PC, one row per timer tick. Start checks that the supply is idle and
 * answers, then takes an activity token and locks the window with it. It turns the host's run
 * selection into first, last and current rows and arms the first tick 200 ms later. Each tick
 * shows the row, sends its voltage and current, moves the gauge and rearms the timer for the row's
 * hold time. Stop acts only while this run's token is current.
 */
#include "list/ListRun.h"

#include "link/InstrumentLink.h"
#include "link/TimerUtil.h"
#include "list/ListPageHost.h"

#include <QTimer>

namespace qs {

namespace {
// These numbers match ListRunSelection::runOption. Every other value, including continuous (2) and
// none (0), takes the path that ends after the last row.
constexpr int SingleStepOption = 1;
constexpr int LoopOption = 3;
// The first row goes out this long after Run.
constexpr int StartDelayMs = 200;
} // namespace

// The timer is a child of this object and is deleted with it.
ListRun::ListRun(InstrumentLink& link, SupplyActivity& activity, ListPageHost& host, QObject* parent)
    : QObject(parent), m_link(link), m_activity(activity), m_host(host), m_timer(new QTimer(this)) {
    m_timer->setObjectName(QStringLiteral("TimerProgramRun"));
    // Hold times are the point of a run: the timer must never fire early.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &ListRun::onRunTick);
    // A trip ends the run as the Stop button would.
    connect(&m_activity, &SupplyActivity::stopRequested, this, [this](SupplyActivity::Token token) {
        // stopRequested is emitted with whichever activity's token is being stopped. Only this
        // run's own token ends it.
        if (token == m_token)
            Stop();
    });
}

bool ListRun::tickPending() const {
    return m_timer->isActive();
}

ListRefusal ListRun::Start() {
    if (!m_activity.IsIdle())
        return ListRefusal::Busy;
    if (m_link.comm().MessageDlgCommFailed())
        return ListRefusal::NotConnected;
    // Begin can still refuse after the idle check; a zero token counts as Busy.
    m_token = m_activity.Begin(&ListRunActivity);
    if (!m_token)
        return ListRefusal::Busy;
    m_host.lockWindow(m_token, &ListRunActivity);

    const ListRunSelection selection = m_host.runSelection();
    m_runOption = selection.runOption;
    // For a file that starts at row r and shows 5 steps, the run covers rows r through r+4.
    ListFirstStep = ListArea::FirstRowOfFile(selection.runFileIndex, selection.fileCount);
    ListLastStep = ListFirstStep + selection.stepCount - 1;
    ListCurrentStep = ListFirstStep;
    const int current = m_host.currentRow();
    // A selected row outside the file falls back to the file's first row, which is scrolled into
    // view.
    if (m_runOption == SingleStepOption && current >= ListFirstStep && current <= ListLastStep)
        ListCurrentStep = current; // single steps go on from the selected row
    else
        m_host.showRow(ListCurrentStep);
    m_host.setGauge(m_token, &ListRunActivity, true, 0);
    ResetTimer(m_timer, true, StartDelayMs);
    return ListRefusal::None;
}

void ListRun::onRunTick() {
    // The tick stops without ending the activity; the timer stays stopped here.
    if (!m_activity.MayGoOn(m_token)) {
        m_timer->stop();
        return;
    }
    if (ListCurrentStep > ListLastStep) {
        if (m_runOption != LoopOption) {
            emit completed();
            Stop();
            return;
        }
        ListCurrentStep = ListFirstStep;
    }
    const int row = ListCurrentStep;
    m_host.showRow(row);
    const ListStepValues step = m_host.stepValues(row);
    // The hold is derived from the row's seconds, at least 50 ms.
    const int hold = RunHoldMs(step.seconds);
    m_host.showSetPoint(step.volts, step.amperes);
    m_link.commands().SendPowerSetVoltageCurrent(step.volts, step.amperes, 0);
    m_host.setGauge(m_token, &ListRunActivity, true, StepFraction(row, ListFirstStep, ListLastStep));
    // In single step the next Start reads the host's current row, so showing the next row below is
    // what moves playback along.
    ListCurrentStep = row + 1;
    if (m_runOption == SingleStepOption) {
        emit completed();
        Stop();
        m_host.showRow(NextSingleStepRow(row, ListFirstStep, ListLastStep));
    } else {
        ResetTimer(m_timer, true, static_cast<unsigned>(hold));
    }
}

void ListRun::Stop() {
    // Stops this run only; a stray Stop leaves another activity alone.
    if (!m_activity.IsCurrent(m_token))
        return;
    m_timer->stop();
    m_host.setGauge(m_token, &ListRunActivity, false, 0);
    m_activity.End(m_token);
}

} // namespace qs
