#pragma once

#include "link/ModelTable.h"
#include "link/SupplyActivity.h"
#include "list/ListPageHost.h"

#include <QObject>
#include <QTimer>

namespace qs {

// Nothing is read back while the lines go out: the line is the download's alone.
inline constexpr ActivityDescriptor ListDownloadActivity{
    "LIST",
    "LIST download",
    {"LIST文件正在下载到电源", "a LIST file is being downloaded to the supply"},
    true};

class InstrumentLink;
class ListPageHost;
class PollingCycle;

// Moves one file of the LIST table into the supply: checks and sets the supply's area mode,
// announces the file (number, run mode, step count), then sends one step line per tick of
// tick with the polling paused. Nothing is read back during the transfer. The supply
// is this activity's from the click to the last line; any wait in between may end it, and Stop
// ends it between two lines.
class ListDownload : public QObject {
    Q_OBJECT
public:
    ListDownload(InstrumentLink& link, PollingCycle& polling, SupplyActivity& activity, ListPageHost& host,
                 QObject* parent = nullptr);

    bool isTransferring() const { return m_timer->isActive(); }
    // From the download's click to its end, the area questions included (not an area set alone).
    bool isDownloading() const { return m_activity.IsCurrent(m_token); }

    // Sets the supply's area mode to the host's file count, after asking `prompts`.
    void SetAreaMode(ListPrompts& prompts);
    // Moves the file the host's run selection names into the supply. `prompts` answers its
    // questions and hears its problems until the download ends; it must live that long.
    ListRefusal Start(ListPrompts& prompts);
    // Ends this download, never another activity. Lines go out whole within one tick, so the
    // supply has every line sent before the stop and nothing of the rest.
    void Stop();

    qint32 ListFirstStep = 0;
    qint32 ListLastStep = 0;
    qint32 ListCurrentStep = 0;

signals:
    // A download took the supply: Stop may end it from now on.
    void began();
    // Every step line of the file has gone out.
    void completed();

private:
    void onDownloadTick();
    // "LIST:AREA?" with the polling paused; the answer lands in the decoder's ListAreaReply.
    int areaQuery(SupplyActivity::Token token);
    void areaSet(int fileCount);
    // After a wait: true (and the activity ended) when the download may not go on.
    bool abandoned(SupplyActivity::Token token);
    int timing(TimingRow row) const;
    void showGauge(bool visible, double fraction);
    void finish();

    InstrumentLink& m_link;
    PollingCycle& m_polling;
    SupplyActivity& m_activity;
    ListPageHost& m_host;
    ListPrompts* m_prompts = nullptr;
    QTimer* m_timer;
    SupplyActivity::Token m_token = 0;
    int m_fileNumber = 0; // the supply's file being written
};

} // namespace qs
