#pragma once

#include "settings/AutomationSettings.h"
#include "settings/UiLanguage.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <map>

class QIODevice;
class QLocalServer;
class QTcpServer;

namespace qs {

class ReplyDecoder;
class SupplyActivity;

// The local socket scripts talk SCPI to, one line per command. The program's own commands are
// answered here without touching the wire; anything else goes to `forward`, or is an undefined
// header while nothing takes it. Each client has its own replies and its own error queue.
class AutomationServer : public QObject {
    Q_OBJECT
public:
    // A client's handle: stays unique after the client has gone, so a late reply finds nobody.
    using Client = quint64;

    static constexpr int MaxLineBytes = 4096;
    // Replies a client leaves unread beyond this drop the client.
    static constexpr qint64 MaxPendingOutput = 64 * 1024;
    static constexpr int MaxErrors = 16;

    AutomationServer(const ReplyDecoder& decoder, const SupplyActivity& activity, QObject* parent = nullptr);
    ~AutomationServer() override;

    // Listens as `settings` say (nothing while not enabled). False when a listener could not
    // start; ErrorText() says why and any listener that did start keeps running.
    bool Start(const AutomationSettings& settings, UiLanguage language);
    QString ErrorText() const { return m_errorText; }
    // Closes every client, their unread replies sent first if the kernel takes them, and the
    // listeners.
    void Close();

    bool IsListening() const;
    quint16 TcpPort() const;
    QString UnixSocketPath() const;
    int ClientCount() const { return int(m_clients.size()); }
    // Replies written but not yet taken by the clients, all together.
    qint64 PendingOutputBytes() const;

    // A command line that is not the program's own; true when it was taken. The line is
    // printable ASCII without its terminator.
    std::function<bool(Client client, const QString& line)> forward;
    // A reply to `client`, if it is still there.
    void Reply(Client client, const QString& text);
    void QueueError(Client client, int code, const QString& text);

signals:
    void clientsChanged(int count);
    // A command was answered with an error; `text` names it.
    void commandRefused(const QString& text);

private:
    struct Connection {
        QIODevice* device = nullptr;
        QByteArray line;
        bool discarding = false; // an overlong line is skipped up to its line feed
        std::deque<QString> errors;
    };

    void addClient(QIODevice* device);
    void dropClient(Client client);
    void readClient(Client client);
    void handleLine(Client client, const QByteArray& line);
    bool answerProgramCommand(Client client, const QString& header, const QString& arguments);
    QString busyText() const;

    const ReplyDecoder& m_decoder;
    const SupplyActivity& m_activity;
    QTcpServer* m_tcp = nullptr;
    QLocalServer* m_local = nullptr;
    std::map<Client, Connection> m_clients;
    Client m_nextClient = 1;
    QString m_errorText;
};

} // namespace qs
