#pragma once

#include "link/AutomationServer.h"

#include <QObject>
#include <QString>

#include <deque>
#include <optional>

class QTimer;

namespace qs {

class InstrumentLink;
class PollingCycle;
class SupplyActivity;
struct SystemParaRecord;

// Scripts' lines in the supply's own command set, on the one serial line the window polls on.
// A query waits for a free line and its turn after a poll, and its reply goes to the script that
// asked; a setting goes at once, and the window reads back what it changed. While an activity
// drives the supply, settings are refused (queries too while a LIST download holds the line).
class SupplyPassThrough : public QObject {
    Q_OBJECT
public:
    // A query that cannot go out this long (the supply gone, a download holding the line) is
    // answered with an error instead.
    static constexpr int QueueWaitMs = 3000;

    SupplyPassThrough(AutomationServer& server, InstrumentLink& link, PollingCycle& polling,
                      const SupplyActivity& activity, const SystemParaRecord& para,
                      QObject* parent = nullptr);
    ~SupplyPassThrough() override;

    // Queries waiting for the line, and whether one is on it.
    int QueuedCount() const { return int(m_queue.size()); }
    bool QueryOnLine() const { return m_onLine.has_value(); }

signals:
    // A script switched the supply's remote state; the window's switch follows.
    void remoteStateSent(bool on);

private:
    struct Query {
        AutomationServer::Client client = 0; // 0: the window's own read-back
        QString wireLine;
        QString command; // as the script wrote it, for its errors
        quint8 replyType = 0;
        qint64 queuedAt = 0;
    };

    bool take(AutomationServer::Client client, const QString& line);
    void readBack(const QString& wireLine, quint8 replyType);
    void trySend();
    void replied(quint8 replyType, const QByteArray& reply);
    void transactionEnded(quint8 replyType, bool replied);
    void clientGone(AutomationServer::Client client);
    void expireWaiting();
    // Fails `query` for its client with an error and lets the client go on.
    void fail(const Query& query, int code, const QString& text);

    AutomationServer& m_server;
    InstrumentLink& m_link;
    PollingCycle& m_polling;
    const SupplyActivity& m_activity;
    const SystemParaRecord& m_para;
    std::deque<Query> m_queue;
    std::optional<Query> m_onLine;
    // The poll count when the last query went out: the next waits for a poll in between.
    qint32 m_pollsAtLastQuery = -1;
    QTimer* m_expiry;
};

} // namespace qs
