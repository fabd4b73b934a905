/*
 * Carries a script's supply commands, received through the automation server's forward callback,
 * to the supply and carries replies back. A line is parsed, then checked for errors, the running
 * activity and a tripped output. Settings go out at once without a reply, followed by queued
 * read-backs. Queries wait in m_queue and go out one at a time, alternating with polls, while the
 * asking client is held until the transaction ends. A timer fails queries that wait too long, and
 * a lost client's queries are dropped.
 */
#include "link/SupplyPassThrough.h"

#include "link/InstrumentLink.h"
#include "link/PollingCycle.h"
#include "link/SupplyActivity.h"
#include "link/SupplyCommandSyntax.h"
#include "settings/SystemPara.h"

#include <QDateTime>
#include <QTimer>

namespace qs {

namespace {

constexpr int ExpiryCheckMs = 250;

qint64 now() {
    return QDateTime::currentMSecsSinceEpoch();
}

// The supply's reply line without its end (the server keeps it printable).
QString replyText(const QByteArray& reply) {
    // Without a line feed, indexOf gives -1 and left keeps the whole reply.
    QByteArray line = reply.left(reply.indexOf('\n'));
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromLatin1(line);
}

} // namespace

SupplyPassThrough::SupplyPassThrough(AutomationServer& server, InstrumentLink& link, PollingCycle& polling,
                                     const SupplyActivity& activity, const SystemParaRecord& para,
                                     QObject* parent)
    : QObject(parent), m_server(server), m_link(link), m_polling(polling), m_activity(activity), m_para(para),
      m_expiry(new QTimer(this)) {
    m_expiry->setInterval(ExpiryCheckMs);
    connect(m_expiry, &QTimer::timeout, this, &SupplyPassThrough::expireWaiting);
    CommLink& comm = m_link.comm();
    connect(&comm, &CommLink::replyLine, this,
            [this](quint8 type, const QByteArray& reply, quint32) { replied(type, reply); });
    connect(&comm, &CommLink::transactionEnded, this, &SupplyPassThrough::transactionEnded);
    connect(&m_server, &AutomationServer::clientGone, this, &SupplyPassThrough::clientGone);
    // Lines reach this object only through this callback; the destructor clears it so the server
    // keeps no call into a destroyed object.
    m_server.forward = [this](AutomationServer::Client client, const QString& line) {
        return take(client, line);
    };
}

SupplyPassThrough::~SupplyPassThrough() {
    m_server.forward = nullptr;
}

bool SupplyPassThrough::take(AutomationServer::Client client, const QString& line) {
    const SupplyCommandLimits limits{m_para.CV_MAX, m_para.CC_MAX, m_para.ModelVoltageMax};
    const SupplyCommand command = ParseSupplyCommand(line, limits);
    // A false return leaves the line unhandled here, and that includes a line of only blanks and
    // ";".
    if (!command.known)
        return false;
    if (command.errorCode != 0) {
        m_server.QueueError(client, command.errorCode, command.errorText, line);
        return true;
    }
    // A query counts as read-only, so it may go between the polls of an activity that does not own
    // the line.
    const ScriptRefusal refusal = m_activity.RefuseScriptCommand(command.query);
    if (refusal.code != 0) {
        m_server.QueueError(client, refusal.code, refusal.text, line);
        return true;
    }
    // After a trip only the user, or a script that acknowledged it, switches the output on.
    if (m_link.commands().OutputHeldOff() &&
        command.wireLine.split(QLatin1Char(';')).contains(QLatin1String("OUTP 1"))) {
        m_server.QueueError(client, -221, QStringLiteral("Settings conflict; output held off after a trip"),
                            line);
        return true;
    }
    if (command.query) {
        // The client stays held until transactionEnded or expiry releases it; trySend may not send
        // the query yet.
        m_queue.push_back(Query{client, command.wireLine, line, ReplyScript, now()});
        m_server.Hold(client);
        trySend();
        return true;
    }
    // Settings are written at once, without waiting for the queue, and the read-backs queued after
    // them follow on the line.
    m_link.comm().SendDataToCommPort(command.wireLine, CommLink::NoReply, 0);
    for (const SettingFollowUp followUp : command.followUps) {
        switch (followUp) {
        case SettingFollowUp::PresetVoltage:
            readBack(QStringLiteral("VOLT?"), ReplyPresetVoltage);
            break;
        case SettingFollowUp::PresetCurrent:
            readBack(QStringLiteral("CURR?"), ReplyPresetCurrent);
            break;
        case SettingFollowUp::OutputState:
            readBack(QStringLiteral("OUTP?"), ReplyOutputState);
            break;
        case SettingFollowUp::SenseState:
            readBack(QStringLiteral("SYST:SENS?"), ReplySenseState);
            break;
        case SettingFollowUp::VoltageLimit:
            readBack(QStringLiteral("VOLT:PROT?"), ReplyVoltageLimit);
            break;
        case SettingFollowUp::RemoteOn:
        case SettingFollowUp::RemoteOff:
            emit remoteStateSent(followUp == SettingFollowUp::RemoteOn);
            break;
        }
    }
    return true;
}

void SupplyPassThrough::readBack(const QString& wireLine, quint8 replyType) {
    // One read-back of each kind is enough however many settings wait before it.
    for (const Query& queued : m_queue)
        if (queued.client == 0 && queued.replyType == replyType)
            return;
    m_queue.push_back(Query{0, wireLine, QString(), replyType, now()});
    trySend();
}

void SupplyPassThrough::trySend() {
    if (!m_queue.empty() && !m_expiry->isActive())
        m_expiry->start();
    CommLink& comm = m_link.comm();
    // Only one query is on the line at a time; the loop continues only past queries whose client
    // has disconnected, which are dropped unsent.
    while (!m_onLine && !m_queue.empty()) {
        // The polling's own conditions: a free line nobody holds back.
        if (!m_polling.PollingEnabled() || comm.ExpectedReplyType() != 0 || !comm.IsPortOpen())
            return;
        // Turns with the polling: a poll between two queries.
        if (m_polling.PollTickCount() == m_pollsAtLastQuery)
            return;
        Query query = m_queue.front();
        m_queue.pop_front();
        if (query.client != 0 && !m_server.IsConnected(query.client))
            continue;
        m_pollsAtLastQuery = m_polling.PollTickCount();
        m_onLine = query;
        comm.SendDataToCommPort(query.wireLine, query.replyType, 0);
    }
    if (m_queue.empty())
        m_expiry->stop();
}

void SupplyPassThrough::replied(quint8 replyType, const QByteArray& reply) {
    if (replyType == ReplyScript && m_onLine && m_onLine->client != 0)
        m_server.Reply(m_onLine->client, replyText(reply));
}

void SupplyPassThrough::transactionEnded(quint8 replyType, bool replied) {
    // Matched by reply type alone; trySend runs after any transaction, since each end may have
    // freed the line.
    if (m_onLine && m_onLine->replyType == replyType) {
        const Query query = *m_onLine;
        m_onLine.reset();
        if (query.client != 0) {
            // A transaction that ended without a reply answers the client with -240 and releases
            // it through fail.
            if (replied)
                m_server.Release(query.client);
            else
                fail(query, -240, QStringLiteral("Hardware error; no reply from the supply"));
        }
        // The poll this query may have kept off the line goes now.
        m_polling.CatchUpMissedTick();
    }
    trySend();
}

void SupplyPassThrough::clientGone(AutomationServer::Client client) {
    for (auto it = m_queue.begin(); it != m_queue.end();)
        it = it->client == client ? m_queue.erase(it) : it + 1;
    // Its query on the line finishes as any other; the reply then reaches nobody.
    if (m_onLine && m_onLine->client == client)
        m_onLine->client = 0;
}

void SupplyPassThrough::expireWaiting() {
    const qint64 oldest = now() - QueueWaitMs;
    const ActivityKind busy = m_activity.Current();
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        // Entries queued at or before now minus QueueWaitMs expire; the query already on the line
        // is left alone.
        if (it->queuedAt > oldest) {
            ++it;
            continue;
        }
        const Query query = *it;
        it = m_queue.erase(it);
        // An expired read-back is dropped silently; a client's query fails with -221 when an
        // activity owns the line, and with -240 otherwise.
        if (query.client == 0)
            continue;
        if (busy && busy->ownsLine)
            fail(query, -221, ActivityConflictText(busy));
        else
            fail(query, -240, SupplyNotConnectedText());
    }
    trySend();
}

void SupplyPassThrough::fail(const Query& query, int code, const QString& text) {
    m_server.QueueError(query.client, code, text, query.command);
    // The error goes into the client's queue before its hold is released.
    m_server.Release(query.client);
}

} // namespace qs
