#pragma once

#include "settings/AutomationSettings.h"
#include "settings/UiLanguage.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <vector>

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
    // Bytes read ahead of a client that waits; beyond, the kernel holds the rest.
    static constexpr qint64 ReadBufferBytes = 64 * 1024;
    static constexpr int MaxClients = 16;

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

    // A command of the program's own, `pattern` as "PROGram:LIST:RUN". The handler gets the
    // arguments and the whole line as written (to name it in an error). A command that takes no
    // arguments and is given some is refused before its handler runs.
    using Handler = std::function<void(Client client, const QString& arguments, const QString& line)>;
    enum class Arguments { None, Taken };
    void AddCommand(const QString& pattern, Arguments arguments, Handler handler);
    // A command line that is neither; true when it was taken. The line is printable ASCII
    // without its terminator.
    std::function<bool(Client client, const QString& line)> forward;

    // A client whose query waits (for the supply, for the end of a run) is held: its later lines
    // wait too, so its replies keep their order. Release lets them go on.
    void Hold(Client client);
    void Release(Client client);
    bool IsConnected(Client client) const { return m_clients.count(client) != 0; }

    // A reply to `client`, if it is still there.
    void Reply(Client client, const QString& text);
    // An error for `client`'s queue; `command` is the line it answers, named on the status line.
    void QueueError(Client client, int code, const QString& text, const QString& command);
    // An error for every connected client's queue: something that happened to the supply,
    // not an answer to one client's command (a trip).
    void QueueErrorToAll(int code, const QString& text);

    // IEEE 488.2 status, kept per client: the standard event status register and its enable,
    // the service request enable. Errors set ESR's bits by their class as SCPI defines them.
    enum EventBit : quint8 {
        OperationComplete = 0x01,
        QueryError = 0x04,
        DeviceError = 0x08,
        ExecutionErrorBit = 0x10,
        CommandErrorBit = 0x20,
    };
    void SetEvent(Client client, quint8 bits);
    // Whether operations `client` started are still going; when they are, `done` runs once they
    // have ended. Without it nothing is ever pending (*OPC, *OPC? and *WAI answer at once).
    std::function<bool(Client client, std::function<void()> done)> whenOperationsDone;
    // *RST: each handler undoes what it keeps for `client` (its runs) or for the supply.
    void AddResetHandler(std::function<void(Client client)> handler) { m_resetHandlers.push_back(std::move(handler)); }
    // *TST?: true when the supply answers.
    std::function<bool()> selfTest;

signals:
    void clientsChanged(int count);
    // `client` has gone; whatever waited on its behalf is dropped.
    void clientGone(qs::AutomationServer::Client client);
    // A command was answered with an error.
    void commandRefused(const QString& command, const QString& error);

private:
    struct Connection {
        QIODevice* device = nullptr;
        QByteArray line;
        bool discarding = false; // an overlong line is skipped up to its line feed
        bool held = false;
        std::deque<QString> errors;
        quint8 esr = 0, ese = 0, sre = 0;
    };

    void addClient(QIODevice* device);
    void dropClient(Client client);
    void readClient(Client client);
    void handleLine(Client client, const QByteArray& line);
    // The commands answered here without the wire: errors, identity, activity, measurements.
    void addOwnQueries();
    // The IEEE 488.2 common commands.
    void addCommonCommands();
    // A register's new value from "*ESE <n>" / "*SRE <n>": 0..255; false (the client told) else.
    bool registerValue(Client client, const QString& arguments, const QString& line, quint8* value);
    quint8 statusByte(const Connection& c) const;
    QString nextError(Client client);
    static void pushError(Connection& c, int code, const QString& text);
    QString busyText() const;

    const ReplyDecoder& m_decoder;
    const SupplyActivity& m_activity;
    QTcpServer* m_tcp = nullptr;
    QLocalServer* m_local = nullptr;
    std::map<Client, Connection> m_clients;
    struct Command {
        QString pattern;
        Arguments arguments;
        Handler handler;
    };
    std::vector<Command> m_commands;
    std::vector<std::function<void(Client)>> m_resetHandlers;
    Client m_nextClient = 1;
    QString m_errorText;
};

} // namespace qs
