#pragma once

#include "link/SupplyActivity.h"
#include "list/ListPageHost.h"

#include <QObject>
#include <QTimer>

namespace qs {

inline constexpr ActivityDescriptor ListRunActivity{
    "LIST", "LIST run", {"LIST程序正在运行", "a LIST program is running"}, false};

class InstrumentLink;
class ListPageHost;

// Plays one file of the LIST table from the PC: each row's voltage and current go out with
// the ordinary set command and are held for the row's time (at least 50 ms) by the run's tick.
// Single step plays one row per start; continuous ends after the last row; loop starts over.
class ListRun : public QObject {
    Q_OBJECT
public:
    ListRun(InstrumentLink& link, SupplyActivity& activity, ListPageHost& host, QObject* parent = nullptr);

    bool isRunning() const { return m_activity.IsCurrent(m_token); }

    // Plays the file the host's run selection names. Nothing starts while another activity
    // holds the supply or the supply does not answer.
    ListRefusal Start();
    // Ends this run, never another activity.
    void Stop();
    // Whether the next row is due (a run between two rows).
    bool tickPending() const;

    qint32 ListFirstStep = 0;
    qint32 ListLastStep = 0;
    qint32 ListCurrentStep = 0;

signals:
    // The run came to its end by itself (its last row, or the one row of a single step).
    void completed();

private:
    void onRunTick();

    InstrumentLink& m_link;
    SupplyActivity& m_activity;
    ListPageHost& m_host;
    QTimer* m_timer;
    int m_runOption = 0;
    SupplyActivity::Token m_token = 0;
};

} // namespace qs
