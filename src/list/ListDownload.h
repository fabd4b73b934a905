#pragma once

#include <QObject>

#include <QTimer>

namespace qs {

class InstrumentLink;
class ListPageHost;
class PollingCycle;

// Moves one file of the LIST table into the supply: checks and sets the supply's area mode,
// announces the file (number, run mode, step count), then sends one step line per tick of
// TimerProgram with the polling paused. Nothing is read back during the transfer.
class ListDownload : public QObject {
    Q_OBJECT
public:
    ListDownload(InstrumentLink& link, PollingCycle& polling, ListPageHost& host, QObject* parent = nullptr);

    QTimer* TimerProgram() const { return m_timer; }
    bool isTransferring() const { return m_timer->isActive(); }

    void ButtonProgramSetAreaModeClick();
    void ButtonProgramDownloadFileClick();
    void TimerProgramTimer();

    qint32 ListFirstStep = 0;
    qint32 ListLastStep = 0;
    qint32 ListCurrentStep = 0;

private:
    // "LIST:AREA?" with the polling paused; the answer lands in the decoder's ListAreaReply.
    int areaQuery();
    void areaSet(int fileCount);
    int timing(int row) const;

    InstrumentLink& m_link;
    PollingCycle& m_polling;
    ListPageHost& m_host;
    QTimer* m_timer;
    // A conversation with the supply is under way (its waits let clicks through).
    bool m_talking = false;
};

} // namespace qs
