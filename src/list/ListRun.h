#pragma once

#include "link/SupplyActivity.h"

#include <QObject>
#include <QTimer>

namespace qs {

class InstrumentLink;
class ListPageHost;

// Plays one file of the LIST table from the PC: each row's voltage and current go out with
// the ordinary set command and are held for the row's time (at least 50 ms) by TimerProgramRun.
// Single step plays one row per start; continuous ends after the last row; loop starts over.
class ListRun : public QObject {
    Q_OBJECT
public:
    ListRun(InstrumentLink& link, SupplyActivity& activity, ListPageHost& host, QObject* parent = nullptr);

    QTimer* TimerProgramRun() const { return m_timer; }
    bool isRunning() const { return m_activity.IsCurrent(m_token); }

    void ButtonProgramRunClick();
    void TimerProgramRunTimer();
    void ButtonProgramStopClick();

    qint32 ListFirstStep = 0;
    qint32 ListLastStep = 0;
    qint32 ListCurrentStep = 0;

signals:
    // The run came to its end by itself (its last row, or the one row of a single step).
    void completed();

private:
    InstrumentLink& m_link;
    SupplyActivity& m_activity;
    ListPageHost& m_host;
    QTimer* m_timer;
    int m_runOption = 0;
    SupplyActivity::Token m_token = 0;
};

} // namespace qs
