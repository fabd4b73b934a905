#pragma once

#include "link/ModelTable.h"
#include "link/SupplyActivity.h"

#include <QObject>
#include <QTimer>

namespace qs {

class InstrumentLink;
class ListPageHost;
class PollingCycle;

// Moves one file of the LIST table into the supply: checks and sets the supply's area mode,
// announces the file (number, run mode, step count), then sends one step line per tick of
// TimerProgram with the polling paused. Nothing is read back during the transfer. The supply
// is this activity's from the click to the last line; any wait in between may end it.
class ListDownload : public QObject {
    Q_OBJECT
public:
    ListDownload(InstrumentLink& link, PollingCycle& polling, SupplyActivity& activity, ListPageHost& host,
                 QObject* parent = nullptr);

    QTimer* TimerProgram() const { return m_timer; }
    bool isTransferring() const { return m_timer->isActive(); }

    void ButtonProgramSetAreaModeClick();
    void ButtonProgramDownloadFileClick();
    void TimerProgramTimer();

    qint32 ListFirstStep = 0;
    qint32 ListLastStep = 0;
    qint32 ListCurrentStep = 0;

signals:
    // Every step line of the file has gone out.
    void completed();

private:
    // "LIST:AREA?" with the polling paused; the answer lands in the decoder's ListAreaReply.
    int areaQuery(SupplyActivity::Token token);
    void areaSet(int fileCount);
    // After a wait: true (and the activity ended) when the download may not go on.
    bool abandoned(SupplyActivity::Token token);
    int timing(TimingRow row) const;

    InstrumentLink& m_link;
    PollingCycle& m_polling;
    SupplyActivity& m_activity;
    ListPageHost& m_host;
    QTimer* m_timer;
    SupplyActivity::Token m_token = 0;
};

} // namespace qs
