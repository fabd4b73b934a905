/*
 * Serves a line-based SCPI-style protocol to local clients on a loopback TCP port and, optionally,
 * on a local socket only the user can reach. Each accepted socket becomes a numbered Client, whose
 * Connection holds its partial line, a held flag, an error queue and the ESR/ESE/SRE registers.
 * Bytes flow from readClient to handleLine and then to the first registered Command whose pattern
 * matches the header; failing that, the forward hook, and failing that, error -113. Handlers
 * answer through Reply and report errors through QueueError. Hold stops reading a client's later
 * lines until Release, which *OPC? and *WAI use through whenOperationsDone.
 */
#include "link/AutomationServer.h"

#include "link/LinkTexts.h"
#include "link/ReplyDecoder.h"
#include "link/ReplyParse.h"
#include "link/ScpiHeader.h"
#include "link/SupplyActivity.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/stat.h>

namespace qs {

namespace {

// SCPI's queue-overflow code, stored in the queue's last place instead of the error that would not
// fit.
constexpr int ErrorQueueOverflow = -350;
// Long enough to name a refused command on the status line, short enough for garbage.
constexpr int RefusedTextLength = 60;

// Bytes a command line may hold: printable ASCII and the tab (the "\r" before the line feed is
// gone already; one inside the line is blank space to the parser).
bool printableLine(const QByteArray& line) {
    for (const char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t' && u != '\r') || u > 0x7e)
            return false;
    }
    return true;
}

// abort closes at once and drops unsent data, unlike disconnectFromHost. A device of any other
// kind is left as it is.
void abortDevice(QIODevice* device) {
    if (auto* tcp = qobject_cast<QTcpSocket*>(device))
        tcp->abort();
    else if (auto* local = qobject_cast<QLocalSocket*>(device))
        local->abort();
}

} // namespace

AutomationServer::AutomationServer(const ReplyDecoder& decoder, const SupplyActivity& activity,
                                   QObject* parent)
    : QObject(parent), m_decoder(decoder), m_activity(activity) {
    // The own queries are registered first, so they are tried before the common commands and
    // before anything added later with AddCommand.
    addOwnQueries();
    addCommonCommands();
}

AutomationServer::~AutomationServer() {
    // No signals to a window that is going away.
    blockSignals(true);
    Close();
}

bool AutomationServer::Start(const AutomationSettings& settings, UiLanguage language) {
    // Start may be called again with new settings, since everything from the last start is closed
    // first. A disabled server ends up with nothing open and no error text.
    Close();
    m_errorText.clear();
    if (!settings.Enabled)
        return true;
    QStringList errors;
    m_tcp = new QTcpServer(this);
    connect(m_tcp, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_tcp->nextPendingConnection()) {
            // Only the loopback is ever listened on; this is the second lock on that door.
            if (!socket->peerAddress().isLoopback()) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            addClient(socket);
        }
    });
    // A failed TCP listen is reported but does not stop the local socket from being tried. The
    // result is false if either one failed.
    if (!m_tcp->listen(QHostAddress::LocalHost, quint16(settings.TcpPort))) {
        errors << AutomationListenErrorText(QStringLiteral("127.0.0.1:%1").arg(settings.TcpPort),
                                            m_tcp->errorString(), language);
        delete m_tcp;
        m_tcp = nullptr;
    }
    if (settings.UnixSocket) {
        const QString path = AutomationSettings::UnixSocketPath();
        // A socket file nobody answers on is left over from a crash; one that answers belongs to
        // another running copy and stays.
        if (QFile::exists(path)) {
            QLocalSocket probe;
            probe.connectToServer(path);
            // A live server answers well within 200 ms. removeServer deletes the stale file so
            // that listen below can take the path.
            if (!probe.waitForConnected(200))
                QLocalServer::removeServer(path);
        }
        m_local = new QLocalServer(this);
        m_local->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_local, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = m_local->nextPendingConnection())
                addClient(socket);
        });
        QString why;
        if (!m_local->listen(path)) {
            why = m_local->errorString();
        } else {
            // Qt's user-only access leaves 0700; a socket needs no execute bit.
            const QString file = m_local->fullServerName();
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            struct stat info {};
            // Example: a file left at 0700 fails the check and is reported as "mode 700". If stat
            // fails, info is still zeroed and the text reads "mode 000".
            if (::stat(QFile::encodeName(file).constData(), &info) != 0 || (info.st_mode & 0777) != 0600)
                why = QStringLiteral("mode %1").arg(info.st_mode & 0777, 3, 8, QLatin1Char('0'));
        }
        if (!why.isEmpty()) {
            errors << AutomationListenErrorText(path, why, language);
            delete m_local;
            m_local = nullptr;
        }
    }
    // The errors of both listeners are joined one per line. IsListening still tells whether one of
    // them came up.
    m_errorText = errors.join(QLatin1Char('\n'));
    return errors.isEmpty();
}

void AutomationServer::Close() {
    const bool hadClients = !m_clients.empty();
    while (!m_clients.empty()) {
        const Client client = m_clients.begin()->first;
        QIODevice* device = m_clients.begin()->second.device;
        // The client is erased before clientGone is emitted, so a slot that asks about it finds it
        // gone. disconnect(this) then keeps its readyRead and disconnected lambdas from reaching
        // this object.
        m_clients.erase(m_clients.begin());
        emit clientGone(client);
        device->disconnect(this);
        // Replies already written still go out; the socket goes once they have.
        if (auto* tcp = qobject_cast<QTcpSocket*>(device)) {
            connect(tcp, &QTcpSocket::disconnected, tcp, &QObject::deleteLater);
            tcp->disconnectFromHost();
            // A socket that is already unconnected will not emit disconnected, so it is scheduled
            // for deletion here.
            if (tcp->state() == QAbstractSocket::UnconnectedState)
                tcp->deleteLater();
        } else if (auto* local = qobject_cast<QLocalSocket*>(device)) {
            connect(local, &QLocalSocket::disconnected, local, &QObject::deleteLater);
            local->disconnectFromServer();
            if (local->state() == QLocalSocket::UnconnectedState)
                local->deleteLater();
        }
    }
    delete m_tcp;
    m_tcp = nullptr;
    delete m_local; // removes its socket file
    m_local = nullptr;
    // clientsChanged fires only if there were clients to lose.
    if (hadClients)
        emit clientsChanged(0);
}

bool AutomationServer::IsListening() const {
    return (m_tcp && m_tcp->isListening()) || (m_local && m_local->isListening());
}

quint16 AutomationServer::TcpPort() const {
    return m_tcp ? m_tcp->serverPort() : 0;
}

QString AutomationServer::UnixSocketPath() const {
    return m_local ? m_local->fullServerName() : QString();
}

// The bytes queued in every client's socket and not yet sent.
qint64 AutomationServer::PendingOutputBytes() const {
    qint64 bytes = 0;
    for (const auto& entry : m_clients)
        bytes += entry.second.device->bytesToWrite();
    return bytes;
}

void AutomationServer::addClient(QIODevice* device) {
    // Past MaxClients the connection is refused outright, with no reply, and clientsChanged is not
    // emitted.
    if (ClientCount() >= MaxClients) {
        abortDevice(device);
        device->deleteLater();
        return;
    }
    // Numbers come from a counter, not from the map, so a dropped client's number is not given to
    // the next connection.
    const Client client = m_nextClient++;
    // Parented to the server, so a socket still alive is deleted along with it.
    device->setParent(this);
    m_clients[client].device = device;
    connect(device, &QIODevice::readyRead, this, [this, client] { readClient(client); });
    auto gone = [this, client] { dropClient(client); };
    // Lines of a held client wait in the read buffer, no more than this; the kernel keeps the rest.
    if (auto* tcp = qobject_cast<QTcpSocket*>(device)) {
        tcp->setReadBufferSize(ReadBufferBytes);
        connect(tcp, &QTcpSocket::disconnected, this, gone);
    } else if (auto* local = qobject_cast<QLocalSocket*>(device)) {
        local->setReadBufferSize(ReadBufferBytes);
        connect(local, &QLocalSocket::disconnected, this, gone);
    }
    emit clientsChanged(ClientCount());
    // Bytes that came with the connection.
    if (device->bytesAvailable() > 0)
        readClient(client);
}

// An unknown client is ignored, so a second disconnect, or a drop from inside a command, does
// nothing.
void AutomationServer::dropClient(Client client) {
    const auto it = m_clients.find(client);
    if (it == m_clients.end())
        return;
    QIODevice* device = it->second.device;
    m_clients.erase(it);
    device->disconnect(this);
    abortDevice(device);
    // deleteLater rather than delete, since this often runs inside the device's own signal or
    // inside a handler still using it.
    device->deleteLater();
    emit clientGone(client);
    emit clientsChanged(ClientCount());
}

// Holding only stops readClient; replies can still be sent to a held client.
void AutomationServer::Hold(Client client) {
    const auto it = m_clients.find(client);
    if (it != m_clients.end())
        it->second.held = true;
}

void AutomationServer::Release(Client client) {
    const auto it = m_clients.find(client);
    if (it == m_clients.end() || !it->second.held)
        return;
    it->second.held = false;
    // Later, not from inside whoever answered: the lines may hold many commands.
    QMetaObject::invokeMethod(
        this, [this, client] { readClient(client); }, Qt::QueuedConnection);
}

// Commands are tried in the order they were added, so a later pattern matching the same headers as
// an earlier one is never reached.
void AutomationServer::AddCommand(const QString& pattern, Arguments arguments, Handler handler) {
    m_commands.push_back(Command{pattern, arguments, std::move(handler)});
}

void AutomationServer::readClient(Client client) {
    // Room for MaxLineBytes + 1 bytes plus readLine's terminating zero.
    char buffer[MaxLineBytes + 2];
    for (;;) {
        // Looked up again each time: a command may have dropped the client.
        const auto it = m_clients.find(client);
        if (it == m_clients.end())
            return;
        Connection& c = it->second;
        if (c.held)
            return;
        // At most one byte beyond the longest line: enough to tell it is too long.
        const qint64 room = c.discarding ? qint64(sizeof buffer) - 1 : MaxLineBytes + 1 - c.line.size();
        // readLine reads at most room bytes, since its size counts the zero, and stops after a
        // line feed. So c.line never holds more than MaxLineBytes + 1 bytes.
        const qint64 got = c.device->readLine(buffer, room + 1);
        if (got <= 0)
            return;
        const bool complete = buffer[got - 1] == '\n';
        // A too-long line is thrown away chunk by chunk until its line feed arrives; reading then
        // resumes with the next line.
        if (c.discarding) {
            c.discarding = !complete;
            continue;
        }
        c.line.append(buffer, complete ? got - 1 : got);
        // Example: with c.line already MaxLineBytes long, room is 1. A line feed completes the
        // line; any other byte makes it too long and starts discarding.
        if (c.line.size() > MaxLineBytes) {
            c.line.clear();
            c.line.squeeze();
            c.discarding = !complete;
            // -223 is queued once per too-long line, not once per chunk.
            QueueError(client, -223, QStringLiteral("Too much data"), QString());
            continue;
        }
        if (!complete)
            continue;
        // swap leaves c.line empty before the handler runs, because the handler may drop this
        // client.
        QByteArray line;
        line.swap(c.line);
        handleLine(client, line);
    }
}

void AutomationServer::handleLine(Client client, const QByteArray& bytes) {
    QByteArray line = bytes;
    if (line.endsWith('\r'))
        line.chop(1);
    if (!printableLine(line)) {
        QueueError(client, -101, QStringLiteral("Invalid character"), QString());
        return;
    }
    // Latin-1 is exact here: after the check, every byte is printable ASCII, a tab or a carriage
    // return.
    const QString text = QString::fromLatin1(line).trimmed();
    if (text.isEmpty())
        return;
    // The header runs to the first blank, and the rest, trimmed, is the arguments. Example: "*ESE
    // 32" gives header "*ESE" and arguments "32".
    qsizetype blank = 0;
    while (blank < text.size() && !text.at(blank).isSpace())
        ++blank;
    const QString header = text.left(blank);
    const QString arguments = text.mid(blank).trimmed();
    // The program's commands take no ";" chains: each is a whole line.
    for (const Command& command : m_commands) {
        if (!ScpiHeaderMatches(header, command.pattern))
            continue;
        // -108 is queued for arguments given to a command that takes none. A command that takes
        // arguments receives even an empty argument text and checks it itself, as registerValue
        // does.
        if (command.arguments == Arguments::None && !arguments.isEmpty())
            QueueError(client, -108, QStringLiteral("Parameter not allowed"), text);
        else
            command.handler(client, arguments, text);
        return;
    }
    // forward returns true when it handled a line no own command matched.
    if (forward && forward(client, text))
        return;
    QueueError(client, -113, QStringLiteral("Undefined header"), text);
}

void AutomationServer::addOwnQueries() {
    // Registers a query that takes no arguments and whose only work is to Reply with text(client).
    auto answer = [this](const char* pattern, std::function<QString(Client)> text) {
        AddCommand(
            QLatin1String(pattern), Arguments::None,
            [this, text](Client client, const QString&, const QString&) { Reply(client, text(client)); });
    };
    answer("SYSTem:ERRor?", [this](Client client) { return nextError(client); });
    answer("SYSTem:PROGram:IDN?", [](Client) { return QStringLiteral("QS500 program," QS500_VERSION); });
    answer("SYSTem:PROGram:BUSY?", [this](Client) { return busyText(); });
    // The decoder's values are read at the moment of the query.
    answer("FETCh:VOLTage?", [this](Client) { return FormatCommandNumber(m_decoder.MeasuredVoltage); });
    answer("FETCh:CURRent?", [this](Client) { return FormatCommandNumber(m_decoder.MeasuredCurrent); });
    answer("FETCh:POWer?", [this](Client) { return FormatCommandNumber(m_decoder.MeasuredPower); });
    answer("FETCh:DVM?", [this](Client) { return FormatCommandNumber(m_decoder.MeasuredDvm); });
}

void AutomationServer::addCommonCommands() {
    using Args = Arguments;
    AddCommand(QStringLiteral("*CLS"), Args::None, [this](Client client, const QString&, const QString&) {
        // at() is used because a handler runs only for a client readClient has just found in the
        // map.
        Connection& c = m_clients.at(client);
        c.errors.clear();
        c.esr = 0;
    });
    AddCommand(QStringLiteral("*ESE"), Args::Taken, [this](Client client, const QString& arguments, const QString& line) {
        registerValue(client, arguments, line, &m_clients.at(client).ese);
    });
    AddCommand(QStringLiteral("*ESE?"), Args::None, [this](Client client, const QString&, const QString&) {
        Reply(client, QString::number(m_clients.at(client).ese));
    });
    AddCommand(QStringLiteral("*ESR?"), Args::None, [this](Client client, const QString&, const QString&) {
        Connection& c = m_clients.at(client);
        const quint8 esr = c.esr;
        c.esr = 0; // reading clears it
        Reply(client, QString::number(esr));
    });
    AddCommand(QStringLiteral("*SRE"), Args::Taken, [this](Client client, const QString& arguments, const QString& line) {
        quint8 value = 0;
        // Bit 6 (MSS) cannot be enabled.
        if (registerValue(client, arguments, line, &value))
            m_clients.at(client).sre = value & ~0x40;
    });
    AddCommand(QStringLiteral("*SRE?"), Args::None, [this](Client client, const QString&, const QString&) {
        Reply(client, QString::number(m_clients.at(client).sre));
    });
    AddCommand(QStringLiteral("*STB?"), Args::None, [this](Client client, const QString&, const QString&) {
        Reply(client, QString::number(statusByte(m_clients.at(client))));
    });
    AddCommand(QStringLiteral("*OPC"), Args::None, [this](Client client, const QString&, const QString&) {
        // whenOperationsDone returns true when it will run the callback later. Without the hook,
        // or when it returns false, the bit is set at once.
        if (!whenOperationsDone || !whenOperationsDone(client, [this, client] { SetEvent(client, OperationComplete); }))
            SetEvent(client, OperationComplete);
    });
    // Later lines wait for the answer, so "1" means all the client sent before is done.
    AddCommand(QStringLiteral("*OPC?"), Args::None, [this](Client client, const QString&, const QString&) {
        // While work is pending the client is held, so its later lines wait. The callback replies
        // "1" and then releases the client.
        if (whenOperationsDone && whenOperationsDone(client, [this, client] {
                Reply(client, QStringLiteral("1"));
                Release(client);
            })) {
            Hold(client);
            return;
        }
        Reply(client, QStringLiteral("1"));
    });
    AddCommand(QStringLiteral("*WAI"), Args::None, [this](Client client, const QString&, const QString&) {
        // *WAI sends no reply; it only holds the client until the callback releases it.
        if (whenOperationsDone && whenOperationsDone(client, [this, client] { Release(client); }))
            Hold(client);
    });
    AddCommand(QStringLiteral("*RST"), Args::None, [this](Client client, const QString&, const QString&) {
        // Each handler in m_resetHandlers gets the client, in order; with none, *RST does nothing.
        for (const auto& handler : m_resetHandlers)
            handler(client);
    });
    AddCommand(QStringLiteral("*TST?"), Args::None, [this](Client client, const QString&, const QString&) {
        // 0 means the test passed; without a selfTest hook the answer is 1.
        Reply(client, QLatin1String(selfTest && selfTest() ? "0" : "1"));
    });
}

bool AutomationServer::registerValue(Client client, const QString& arguments, const QString& line, quint8* value) {
    bool number = false;
    // Examples: "" gives -109, "abc" and "32.5" give -104, "300" gives -222, and "32" stores 32.
    const int n = arguments.trimmed().toInt(&number);
    if (!number) {
        QueueError(client, arguments.trimmed().isEmpty() ? -109 : -104,
                   arguments.trimmed().isEmpty() ? QStringLiteral("Missing parameter") : QStringLiteral("Data type error"),
                   line);
        return false;
    }
    if (n < 0 || n > 255) {
        QueueError(client, -222, QStringLiteral("Data out of range"), line);
        return false;
    }
    *value = quint8(n);
    return true;
}

// Example: esr 0x20, ese 0x20 and sre 0x20 set ESB (0x20) and then MSS, giving 0x60, that is 96.
quint8 AutomationServer::statusByte(const Connection& c) const {
    quint8 stb = 0;
    if (!c.errors.empty())
        stb |= 0x04; // an error or event is in the queue
    if (c.esr & c.ese)
        stb |= 0x20; // ESB
    if (stb & c.sre)
        stb |= 0x40; // MSS
    return stb;
}

void AutomationServer::SetEvent(Client client, quint8 bits) {
    const auto it = m_clients.find(client);
    if (it != m_clients.end())
        it->second.esr |= bits;
}

QString AutomationServer::nextError(Client client) {
    // Oldest first. Each query removes the error it returns, and an empty queue answers code 0.
    std::deque<QString>& errors = m_clients.at(client).errors;
    if (errors.empty())
        return ScpiErrorText(0, QStringLiteral("No error"));
    const QString error = errors.front();
    errors.pop_front();
    return error;
}

QString AutomationServer::busyText() const {
    const ActivityKind current = m_activity.Current();
    // An activity in progress is named by its busyWord.
    return QLatin1String(current ? current->busyWord : "NONE");
}

void AutomationServer::Reply(Client client, const QString& text) {
    const auto it = m_clients.find(client);
    if (it == m_clients.end())
        return;
    QIODevice* device = it->second.device;
    // A reply is one line of printable ASCII whatever it holds (a supply's garbled answer, say).
    QByteArray line = text.toLatin1();
    for (char& c : line) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n' || c == '\r')
            c = ' ';
        else if (u < 0x20 || u > 0x7e)
            c = '?';
    }
    device->write(line + '\n');
    // A client that never reads would otherwise grow this without end.
    if (device->bytesToWrite() > MaxPendingOutput)
        dropClient(client);
}

void AutomationServer::QueueErrorToAll(int code, const QString& text) {
    // Every client gets the error and its event bit; no commandRefused is emitted for these.
    for (auto& entry : m_clients)
        pushError(entry.second, code, text);
}

void AutomationServer::pushError(Connection& c, int code, const QString& text) {
    // The error's class sets its event bit: -1xx command, -2xx execution, -3xx device, -4xx query.
    if (code <= -100 && code > -200)
        c.esr |= CommandErrorBit;
    else if (code <= -200 && code > -300)
        c.esr |= ExecutionErrorBit;
    else if (code <= -300 && code > -400)
        c.esr |= DeviceError;
    else if (code <= -400 && code > -500)
        c.esr |= QueryError;
    std::deque<QString>& errors = c.errors;
    // The queue holds at most MaxErrors entries: MaxErrors - 1 errors, then one overflow entry.
    // Later errors are lost until SYSTem:ERRor? or *CLS makes room, but their ESR bits are still
    // set.
    if (int(errors.size()) < MaxErrors - 1) {
        errors.push_back(ScpiErrorText(code, text));
    } else if (int(errors.size()) == MaxErrors - 1) {
        // The last place tells that errors were lost, as SCPI wants.
        errors.push_back(ScpiErrorText(ErrorQueueOverflow, QStringLiteral("Queue overflow")));
    }
}

void AutomationServer::QueueError(Client client, int code, const QString& text, const QString& command) {
    const auto it = m_clients.find(client);
    if (it == m_clients.end())
        return;
    // The command is cut to RefusedTextLength characters. It is empty for errors not tied to a
    // command, such as a too-long line.
    emit commandRefused(command.left(RefusedTextLength), ScpiErrorText(code, text));
    pushError(it->second, code, text);
}

} // namespace qs
